// The frame planner: the cheapest bytes that take the terminal from what
// it shows to the cells wanted, found by a shortest path over the cells in
// screen order. A state is: every cell before it is as wanted, the cursor
// stands at some cell (or its place is not known), and the pen is a pen.
// From a state the next wrong cell is reached by a move, or by printing the
// right cells before it again; a cell is printed alone, or with the cells
// like it by a repeat, or a run of blanks is erased. Cells are 0-based
// indexes into the 80x25 screen; the cursor of the program is 1-based.
#pragma once

#include <cstdint>

#include "platform/cell.h"
#include "terminal/colours.h"

struct Encoder;

enum class Op : uint8_t { start, skip, move, print, repeat, erase, erase_line };

// One step of a plan, at cell `at`: a move there, a print of it (with
// `cells` - 1 more of it by the repeat), or an erase of `cells` blanks from
// it, in pen `pen`, a number of the planner's.
struct PlanStep {
    Op op;
    int16_t at;
    int16_t cells;
    uint8_t pen;
};

// Forgets the pens met so far: the strings they are sent with may change.
void reset_planner();

// The cheapest plan for `cells` with the program's cursor at (cursor_col,
// cursor_row), 1-based; `exact_cell` the blank under a shown cursor, which
// only its own pen may draw (-1 none); `spare_last`: the last cell is left
// alone. Its steps are valid until the next plan. False when the frame does
// not fit the planner's room.
bool find_plan(Encoder& e, const Cell* cells, int cursor_col, int cursor_row, bool spare_last, int exact_cell,
               const PlanStep*& steps, int& count);

// A pen of the plan by its number, and the number of a cell's own pen.
const Pen& planned_pen(int number);
int own_pen_of(int cell);

// The cell index of a 1-based cursor place.
int cursor_index(int col, int row);
// The PC cursor takes the cell's foreground colour, so it cannot be seen on
// a cell whose colours are equal.
bool cursor_seen_on(Cell under);
