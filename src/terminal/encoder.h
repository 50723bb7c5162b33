// The cell-difference encoder: turns the 80x25 cells the program wants shown
// into the bytes that make the terminal show them, given the terminal's
// strings. Only the cells that changed since the last frame are sent, each
// change in the shortest form the strings offer. Pure: cells and strings in,
// bytes out. Terminal rows and columns here are 0-based; the program's cursor
// is 1-based, as the console gives it.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/cell.h"
#include "terminal/colours.h"

inline constexpr size_t cap_size = 64;

// One of the terminal's strings, with the padding its entry asks for: the
// marks are taken out of the text, and the delays they ask the terminal for
// are sent after it as pad characters, or waited for where the terminal has
// none. An empty text is a capability the terminal does not have.
struct CapString {
    char text[cap_size];
    uint16_t pad_bytes = 0;
    uint16_t wait_ms = 0;
};

// The strings of one terminal.
struct TerminalStrings {
    CapString sgr0;
    CapString bold;
    CapString blink;
    CapString rev;
    CapString civis;
    CapString cnorm;
    CapString smacs;
    CapString rmacs;
    CapString clear;
    CapString cup; // parameterised: row, column
    CapString cuf; // parameterised: columns
    // The other cursor moves, the erases and the repeat, where the terminal
    // has them; the parameterised ones take a count, a row or a column.
    CapString home, cr, cuf1, cub1, cub, cud1, cud, cuu1, cuu, hpa, vpa;
    CapString ech; // erases a count of cells from the cursor on
    CapString el;  // erases to the end of the line
    CapString rep; // a character, then a count of repeats: parameters character, count
    char foreground[16][cap_size]; // the pen's colour strings by PC colour
    char background[16][cap_size];
    char acs_map[128]; // line-drawing characters by letter, 0 none
    ColourMode colours;
    Palette palette = Palette::xterm;
    bool utf8;              // glyphs are sent as UTF-8, else as ASCII and line drawing
    bool last_cell_scrolls; // automatic margins without the newline glitch
    bool clears_in_pen;     // a clear fills the screen with the pen's background
    // Formats a parameterised string; returns its length or -1.
    int (*format)(const char* cap, const int* params, int count, char* out, size_t size);
    char padding_byte;              // what padding is sent as
    void (*wait)(int ms);       // waits for padding where there is no pad character
};

// Where the bytes go: a buffer that is handed to `drain` when it is full and
// at the end of every frame.
struct ByteSink {
    char bytes[16384];
    size_t used = 0;
    void (*drain)(const char* bytes, size_t length, void* context) = nullptr;
    void* context = nullptr;
};

void sink_put(ByteSink& out, const char* bytes, size_t length);
void sink_put(ByteSink& out, const char* text);
void sink_flush(ByteSink& out);
// A capability's text and its padding.
void sink_put(ByteSink& out, const TerminalStrings& s, const CapString& cap);
// The padding of `cap` alone, after a text formatted from it.
void sink_pad(ByteSink& out, const TerminalStrings& s, const CapString& cap);

// The length of a parameterised string for its numbers, worked out without
// formatting it, where the string is of the usual shape (text, %i, %p1%d,
// %p2%d); `simple` is false for any other.
struct CapCost {
    bool simple = false;
    int fixed = 0;     // bytes of text, padding included
    int increment = 0; // 1 with %i
    bool uses[2] = {false, false};
};

CapCost cap_cost_of(const CapString& cap);

// What the encoder knows of the terminal's state.
struct Encoder {
    const TerminalStrings* strings = nullptr;
    ByteSink* out = nullptr;
    bool pen_known = false;
    Pen pen;
    int row = -1; // where the terminal's cursor is; -1 unknown
    int col = -1;
    int cursor_shown = -1; // unknown
    bool shown_valid = false;
    Cell shown[screen_cells];
    // The cell was drawn with its own pen, foreground and all: a blank may be
    // drawn in another one, where its foreground cannot be seen, but not
    // the one the cursor stands on, which shows in that colour.
    bool exact[screen_cells];
    // The pens met so far, by number (0 the unknown pen), and what changing
    // from one to another costs, worked out once each.
    static constexpr int pen_room = 128;
    Pen pens[pen_room];
    int pen_count = 0;
    uint8_t pen_change_cost[pen_room][pen_room];
    CapCost cup_cost, cuf_cost, cub_cost, cud_cost, cuu_cost, hpa_cost, vpa_cost, ech_cost;
    Pen attr_pen[256];           // the pen of each PC attribute
    int16_t attr_blank[256];     // the colour a blank of each attribute shows
    int16_t attr_pen_id[256];    // the pen number of each attribute; -1 not yet known
    int16_t repeat_tail[81];     // the repeat's bytes after its character, by count; -1 not yet known
    int16_t pen_index[17 * 9 * 32]; // a pen's number by its parts; -1 none yet
    int off_x = 0; // where the 80x25 cells stand on a larger terminal
    int off_y = 0;
    bool too_small = false; // the size notice is shown, for notice_width x notice_height
    int notice_width = 0;
    int notice_height = 0;
};

void encoder_start(Encoder& e, const TerminalStrings& strings, ByteSink& out);

// After a resize or a resume the terminal shows nothing of ours any more:
// the pen, the charset, the cursor and the cells are all unknown, so the next
// frame clears it and draws everything.
void forget_terminal(Encoder& e);

// The bytes that make a `width` x `height` terminal show `cells` with the
// cursor at (cursor_col, cursor_row), 1-based; the sink is flushed. On a
// terminal smaller than 80x25 the size notice is shown instead.
void encode_frame(Encoder& e, const Cell* cells, int cursor_col, int cursor_row, int width, int height);

// The pen and the cursor as the user's: plain text, cursor shown.
void encode_leave(Encoder& e);

// The notice for a `width` x `height` terminal, too small for the window:
// the longest of its sentences whose words fit the terminal, a line of it
// on each row, into `out` with "\n" between the lines.
void size_notice(int width, int height, char* out, size_t size);

// Pieces of the encoder, for its tests.
void set_pen(Encoder& e, const Pen& want);
void move_to(Encoder& e, int row, int col);
// Two "\e[...m" strings as one sequence; other strings one after the other.
void put_colours(ByteSink& out, const char* fg, const char* bg);
