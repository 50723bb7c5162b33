// The cell-difference encoder: turns the 80x25 cells the program wants shown
// into the bytes that make the terminal show them, given the terminal's
// strings. Only the cells that changed since the last frame are sent, each
// change in the shortest form the strings offer, as the frame planner finds
// it. Pure: cells and strings in, bytes out. Terminal rows and columns here
// are 0-based; the program's cursor is 1-based, as the console gives it.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/cell.h"
#include "terminal/colours.h"
#include "terminal/cursor_moves.h"
#include "terminal/terminal_strings.h"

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
    MoveCosts moves; // what the parameterised strings cost
    CapCost ech_cost;
    Pen attr_pen[256];       // the pen of each PC attribute
    int16_t attr_blank[256]; // the colour a blank of each attribute shows
    int off_x = 0;           // where the 80x25 cells stand on a larger terminal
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
// The frame drawn without a plan, each changed cell in its shortest form,
// as where a frame does not fit the planner's room.
void encode_frame_cell_by_cell(Encoder& e, const Cell* cells, int cursor_col, int cursor_row);

// What a cell looks like on the terminal, for the planner.
bool is_blank(uint8_t ch);
// The colour a blank cell shows: its background, or its foreground in
// reverse video; the terminal's own colours stand apart from the PC's.
int blank_colour(const Pen& p);
// The pen a cell is drawn with, the line-drawing set included.
Pen cell_pen(const Encoder& e, Cell c);
int glyph_length(const TerminalStrings& s, uint8_t ch);
// Two cells look alike on the terminal: the same glyph, and the same pen,
// where for a blank only the colour it shows counts.
bool look_alike(const Encoder& e, Cell a, Cell b);
// A blank drawn with pen `p` looks like the blank `c`.
bool blank_fits(const Encoder& e, const Pen& p, Cell c);
// An erase with pen `p` leaves blanks that look like `c`: with the pen's
// background where the terminal erases in it, in its own colours elsewhere.
bool erase_fits(const Encoder& e, const Pen& p, Cell c);
// The terminal's row and column of a cell.
int term_row(const Encoder& e, int i);
int term_col(const Encoder& e, int i);
