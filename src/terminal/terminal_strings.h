// The terminal's strings as the output code uses them: each capability with
// its padding, the colour strings by PC colour, what a string costs to send
// and the byte sink everything is written to. Pure: no terminal library.
#pragma once

#include <climits>
#include <cstddef>
#include <cstdint>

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
    CapString ech;                 // erases a count of cells from the cursor on
    CapString el;                  // erases to the end of the line
    CapString rep;                 // a character, then a count of repeats: parameters character, count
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
    char padding_byte;    // what padding is sent as
    void (*wait)(int ms); // waits for padding where there is no pad character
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

// Two "\e[...m" strings as one sequence; other strings one after the other.
void put_colours(ByteSink& out, const char* fg, const char* bg);

// The length no string has: the string the terminal lacks.
inline constexpr int unreachable = INT_MAX / 4;

bool present(const CapString& cap);
// Its length with padding; `unreachable` where the terminal has no such string.
int cap_length(const CapString& cap);
// The length of a string sent `times` times.
int repeated_length(const CapString& cap, int times);
// The length of `cap` with its numbers, padding included.
int param_length(const TerminalStrings& s, const CapString& cap, const CapCost& cost, int p1, int p2 = 0);
// Writes a parameterised string and its padding.
void put_param(ByteSink& out, const TerminalStrings& s, const CapString& cap, int p1, int p2 = 0);
void put_times(ByteSink& out, const TerminalStrings& s, const CapString& cap, int times);

// Switches to the line-drawing set, or back, as pen `p` has it.
void apply_charset(const TerminalStrings& s, Pen& p, bool acs, ByteSink& out);
// The bytes that turn pen `p` (`known` or not) into `want`; a colour of -1
// in `want` asks for no change, as for the foreground of a blank.
void apply_pen(const TerminalStrings& s, Pen& p, bool& known, const Pen& want, ByteSink& out);
