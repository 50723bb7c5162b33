// A model of an xterm-256color terminal, written from the terminal's own
// conventions and nothing of the launcher's output code: it applies bytes to
// a screen of cells, and it finds the fewest bytes that turn one screen
// into another with the sequences xterm-256color's terminfo entry offers.
// Rows and columns are 0-based.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace model {

constexpr int cols = 80;
constexpr int rows = 25;

struct Cell {
    char32_t glyph = U' ';
    int fg = -1; // a palette entry, -1 the terminal's own colour
    int bg = -1;
    bool bold = false;
    friend bool operator==(const Cell&, const Cell&) = default;
};

// Two cells a person cannot tell apart: the same glyph and colours, where a
// blank shows only its background.
bool look_alike(const Cell& a, const Cell& b);

using Screen = std::array<Cell, cols * rows>;

struct Terminal {
    Screen screen;
    int row = 0, col = 0;
    bool wrap_pending = false; // written to the last column, not yet wrapped
    int fg = -1, bg = -1;
    bool bold = false;
    bool pen_known = false; // false until the first SGR reset
    bool cursor_visible = true;
    char32_t last = 0; // the last character printed, for REP
    bool position_known = false;
};

// Applies the bytes to the terminal. Unknown sequences are ignored.
void apply(Terminal& t, const std::string& bytes);

// The screen of the launcher's cells: a code page 437 character and a PC
// attribute each, as the terminal shows them on xterm-256color.
Cell from_pc(uint8_t ch, uint8_t attr);

struct Goal {
    Screen cells;
    int cursor_row, cursor_col; // where the cursor must be, when shown; hidden, in the top ten rows
    bool cursor_shown;
    // The colour of the cell under a shown cursor, which some terminals give
    // the cursor: a blank there must be drawn in it. -1: free.
    int cursor_fg = -1;
};

// The goal of a screen of the launcher's cells (a code page 437 character
// and a PC attribute each) with the PC's cursor at 1-based (col, row): it
// shows where the cell's colours differ, in the cell's foreground.
Goal goal_of_pc(const uint8_t* chars, const uint8_t* attrs, int cursor_col, int cursor_row);

// The fewest bytes that take terminal `t` to the goal, with xterm's cursor
// moves (cup, home, cr, cuf1, cuf, cub1, cub, cud1, cud, cuu1, cuu, hpa,
// vpa, and a vertical with a horizontal one), colours (setaf, setab, both in
// one sequence), the repeat (rep, of an ASCII character: tmux and others
// that answer to xterm's name repeat no other), the erases (ech, el, clear) and the
// cursor's visibility (civis, cnorm). Cells are written in screen order;
// a cell may be written again on the way; the foreground of a blank is
// free, but under a shown cursor. `clear_first`: the screen's cells are unknown and a clear is allowed.
// With `explain`, the steps of the cheapest way are written there.
long fewest_bytes(const Terminal& t, const Goal& goal, bool screen_known, std::string* explain = nullptr);

} // namespace model
