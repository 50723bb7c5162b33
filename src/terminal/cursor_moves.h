// The cheapest cursor moves a terminal's strings offer: along a row or a
// column by one cell at a time, by a count, to an absolute place, to the
// first column, or to a place at once. Terminal rows and columns, 0-based;
// -1 an unknown place. Pure.
#pragma once

#include "terminal/terminal_strings.h"

// What the parameterised moves cost, worked out once for a terminal.
struct MoveCosts {
    CapCost cup, cuf, cub, cud, cuu, hpa, vpa;
};

MoveCosts move_costs_of(const TerminalStrings& s);

// A way along one axis, by its kind, and what it costs.
enum class Along { none, one, count, absolute, back_one, back_count, home_column };

struct Step {
    Along kind = Along::none;
    int cost = 0;
};

struct Move {
    bool whole = true; // one cup (or home), else a vertical and a horizontal step
    bool home = false;
    Step v, h;
    int cost = 0;
};

// The cheapest move from (row, col) to (to_row, to_col); from an unknown
// place only an absolute one.
Move plan_move(const TerminalStrings& s, const MoveCosts& c, int row, int col, int to_row, int to_col);
// Sends the move planned from (row, col).
void put_move(ByteSink& out, const TerminalStrings& s, const Move& m, int row, int col, int to_row, int to_col);

// A hidden cursor is kept in the terminal's top rows: a terminal made
// smaller moves its screen to keep the cursor's row in sight, and moves the
// user's own screen, kept behind ours, with it.
inline constexpr int hidden_cursor_rows = 10;

// Where a hidden cursor at (row, col) goes, into (to_row, to_col): nowhere
// when it is in the top rows already, else home or straight up to their
// last, whichever is cheaper.
Move park_move(const TerminalStrings& s, const MoveCosts& c, int row, int col, int& to_row, int& to_col);
