#include "terminal/frame_planner.h"

#include <cstring>

#include "terminal/cursor_moves.h"
#include "terminal/encoder.h"

namespace {

constexpr int16_t unknown_place = -1; // a cursor whose place is not known
constexpr int32_t no_state = -1;

// ---- pens ----

// The pens met so far, by number (0 the unknown pen), what changing from
// one to another costs, each worked out once, and the repeat's bytes by count.
constexpr int pen_room = 128;

struct PenTables {
    Pen pens[pen_room];
    int pen_count;
    uint8_t pen_change_cost[pen_room][pen_room];
    int16_t attr_pen_id[256];       // the pen number of each attribute; -1 not yet known
    int16_t pen_index[17 * 9 * 32]; // a pen's number by its parts; -1 none yet
    int16_t repeat_tails[81];       // the repeat's bytes after its character, by count; -1 not yet known
};

PenTables tables;

void forget_pens()
{
    tables.pen_count = 1; // the unknown pen
    std::memset(tables.pen_change_cost, 0xFF, sizeof tables.pen_change_cost);
    std::memset(tables.pen_index, 0xFF, sizeof tables.pen_index);
    std::memset(tables.attr_pen_id, 0xFF, sizeof tables.attr_pen_id);
}

int pen_key(const Pen& p)
{
    return ((p.fg + 1) * 9 + (p.bg + 1)) * 32 + (p.bold ? 1 : 0) + (p.blink ? 2 : 0) + (p.reverse ? 4 : 0) + (p.acs ? 8 : 0);
}

int pen_id(const Pen& p)
{
    int key = pen_key(p);
    if (tables.pen_index[key] >= 0) return tables.pen_index[key];
    if (tables.pen_count == pen_room) return -1;
    tables.pen_index[key] = static_cast<int16_t>(tables.pen_count);
    tables.pens[tables.pen_count] = p; // its costs are unknown since the table was last cleared
    return tables.pen_count++;
}

// What going from pen `from` to `to` costs, worked out once.
int pen_cost(Encoder& e, int from, int to)
{
    if (from == to && from != 0) return 0;
    uint8_t& cached = tables.pen_change_cost[from][to];
    if (cached == 0xFF) {
        static ByteSink counter;
        counter.used = 0;
        counter.drain = nullptr;
        Pen p = tables.pens[from];
        bool known = from != 0;
        apply_pen(*e.strings, p, known, tables.pens[to], counter);
        apply_charset(*e.strings, p, tables.pens[to].acs, counter);
        cached = static_cast<uint8_t>(counter.used < 0xFE ? counter.used : 0xFE);
    }
    return cached;
}

// ---- the search ----

struct PlanState {
    int16_t from;   // the cell where the step that led here began
    int16_t cursor; // the cursor afterwards; unknown_place where it is not known
    uint8_t pen;
    Op op;
    int16_t cells; // covered by a repeat or an erase
    int32_t cost;
    int32_t previous;  // the state before it; no_state for the start
    int32_t next_here; // the next state at the same cell; no_state for none
};

constexpr int plan_capacity = 1 << 15;
constexpr int per_cell = 8; // states kept at one cell, the cheapest

struct Plan {
    PlanState states[plan_capacity];
    int used;
    int32_t head[screen_cells + 1];
    bool wrong[screen_cells];
    int16_t next_wrong[screen_cells + 1];
    int16_t same_run[screen_cells];  // cells from here on that look like this one, in its row
    int16_t blank_run[screen_cells]; // blanks from here on of this one's colour, in its row
    int16_t last_wrong_in[screen_cells + 1];
    uint8_t cell_pen[screen_cells];
    int16_t next_glyph[screen_cells + 1]; // the next cell that is not blank
    int exact_cell;                       // the blank under the shown cursor, drawn only in its own pen; -1 none
    PlanStep steps[plan_capacity];        // the cheapest plan found, in order
};

Plan plan;

// Adds a state at cell `i`, or improves the one of its cursor and pen. A
// cell keeps the cheapest few states whose cursor is on it, and apart from
// them the cheapest few whose cursor is elsewhere.
bool add_state(int i, int cursor, int pen, int cost, int previous, Op op, int from, int cells)
{
    auto state = [&](int32_t next_here) {
        return PlanState{static_cast<int16_t>(from),
                         static_cast<int16_t>(cursor),
                         static_cast<uint8_t>(pen),
                         op,
                         static_cast<int16_t>(cells),
                         cost,
                         previous,
                         next_here};
    };
    int same_kind = 0;
    int32_t worst = no_state;
    for (int32_t k = plan.head[i]; k != no_state; k = plan.states[k].next_here) {
        PlanState& s = plan.states[k];
        if ((s.cursor == i) != (cursor == i)) continue;
        if (s.cursor == cursor && s.pen == pen) {
            if (cost < s.cost) s = state(s.next_here);
            return true;
        }
        ++same_kind;
        if (worst == no_state || s.cost > plan.states[worst].cost) worst = k;
    }
    if (same_kind >= per_cell / 2) {
        // Full: the new state takes the place of the dearest if cheaper.
        if (plan.states[worst].cost <= cost) return true;
        plan.states[worst] = state(plan.states[worst].next_here);
        return true;
    }
    if (plan.used == plan_capacity) return false;
    int32_t k = plan.used++;
    plan.states[k] = state(plan.head[i]);
    plan.head[i] = k;
    return true;
}

int move_cost(const Encoder& e, int cur, int i)
{
    if (cur == i) return 0;
    if (cur == unknown_place)
        return plan_move(*e.strings, e.moves, unknown_place, unknown_place, term_row(e, i), term_col(e, i)).cost;
    return plan_move(*e.strings, e.moves, term_row(e, cur), term_col(e, cur), term_row(e, i), term_col(e, i)).cost;
}

// The cursor after cells up to `end` (exclusive) have been written: the
// next cell, or unknown past the row (beyond the cells, or at the
// terminal's edge waiting to wrap).
int cursor_after(int end)
{
    return end % screen_cols == 0 ? unknown_place : end;
}

// The repeat's bytes after its character, for `times` more of it, into
// `tail` (without padding); their length, or `unreachable` where the
// terminal's repeat does not begin with the character itself.
int repeat_tail(const TerminalStrings& s, int times, char* tail)
{
    if (!present(s.rep)) return unreachable;
    char out[cap_size];
    int params[2] = {'x', times + 1};
    int n = s.format(s.rep.text, params, 2, out, sizeof out);
    if (n < 1 || out[0] != 'x') return unreachable;
    std::memcpy(tail, out + 1, static_cast<size_t>(n - 1));
    return n - 1;
}

// Its length with padding, worked out once for each count of a row.
int cached_repeat_tail(Encoder& e, int times)
{
    char tail[cap_size];
    int16_t* cached = times >= 0 && times <= screen_cols ? &tables.repeat_tails[times] : nullptr;
    if (cached && *cached >= 0) return *cached >= 30000 ? unreachable : *cached;
    int n = repeat_tail(*e.strings, times, tail);
    n = n < unreachable ? n + e.strings->rep.pad_bytes : unreachable;
    if (cached) *cached = static_cast<int16_t>(n < 30000 ? n : 30000);
    return n;
}

// The pens a blank may be drawn with: the one in use, the cell's own, and
// the next glyph's, each with the colour the blank must show.
int blank_pens(Encoder& e, int pen, int i, const Cell* cells, int* out, bool erase)
{
    int n = 0;
    auto offer = [&](Pen p) {
        if (erase ? !erase_fits(e, p, cells[i]) : !blank_fits(e, p, cells[i])) return;
        int id = pen_id(p);
        if (id < 0) return;
        for (int k = 0; k < n; ++k)
            if (out[k] == id) return;
        out[n++] = id;
    };
    Pen own = tables.pens[plan.cell_pen[i]];
    Pen now = tables.pens[pen];
    if (pen != 0) offer(now);
    offer(own);
    if (pen != 0) offer({now.fg, own.bg, now.bold, now.blink, now.reverse, now.acs});
    int g = plan.next_glyph[i + 1];
    if (g < screen_cells) {
        Pen next = tables.pens[plan.cell_pen[g]];
        offer({next.fg, own.bg, next.bold, next.blink, own.reverse, now.acs});
    }
    return n;
}

void move_into(Encoder& e, const PlanState& st, int32_t k, int j)
{
    int cost = move_cost(e, st.cursor, j);
    if (cost < unreachable) add_state(j, j, st.pen, st.cost + cost, k, Op::move, j, 0);
}

// Past the right cells from `i` to the next wrong one; a right cell before
// that one, at the start of its row or just before it, may be moved to and
// printed again on the way, where that is cheaper than the move.
void pass_right_cells(Encoder& e, const PlanState& st, int32_t k, int i)
{
    int w = plan.next_wrong[i];
    add_state(w, st.cursor, st.pen, st.cost, k, Op::skip, i, 0);
    if (w == screen_cells) return;
    int row_start = w - w % screen_cols;
    if (row_start >= i && row_start < w - 8) move_into(e, st, k, row_start);
    for (int j = w - 8 > i ? w - 8 : i; j < w; ++j)
        if (j >= row_start && j != st.cursor) move_into(e, st, k, j);
}

// From a state whose cursor is elsewhere: to the cell if it is wrong, else
// past it.
void reach(Encoder& e, int i, int32_t k)
{
    PlanState st = plan.states[k];
    if (plan.wrong[i]) return move_into(e, st, k, i);
    pass_right_cells(e, st, k, i);
}

// From a state whose cursor is at the cell: past it if it is right, or
// print it, alone or with the cells like it, or erase a run of blanks.
void write_from(Encoder& e, const Cell* cells, int i, int32_t k)
{
    const TerminalStrings& s = *e.strings;
    PlanState st = plan.states[k];
    Cell c = cells[i];
    int row_end = (i / screen_cols + 1) * screen_cols;
    // A right cell is printed again only on the way to a wrong one close by
    // in its row: further on, a move is always as cheap.
    bool reprint = plan.wrong[i] || (plan.next_wrong[i] < row_end && plan.next_wrong[i] - i <= 8);
    if (!plan.wrong[i]) pass_right_cells(e, st, k, i);
    bool exact = i == plan.exact_cell;
    int pens[4];
    int n = is_blank(c.ch) && !exact ? blank_pens(e, st.pen, i, cells, pens, false) : 0;
    if (!is_blank(c.ch) || exact) pens[n++] = plan.cell_pen[i];
    int glyph = glyph_length(s, c.ch);
    // The repeat only after a plain ASCII character: terminals that offer it
    // under another's name (tmux as xterm) repeat nothing else.
    int run = c.ch >= 0x20 && c.ch < 0x7F && !tables.pens[plan.cell_pen[i]].acs ? plan.same_run[i] : 1;
    int last = plan.last_wrong_in[i + run];
    // Runs that hold no wrong cell are not worth writing.
    bool useful_run = run >= 2 && last > i;
    for (int p = 0; p < n && (reprint || useful_run); ++p) {
        int base = st.cost + pen_cost(e, st.pen, pens[p]) + glyph;
        if (reprint) add_state(i + 1, cursor_after(i + 1), pens[p], base, k, Op::print, i, 1);
        if (!useful_run) continue;
        int lengths[2] = {run, last > i && last - i != run ? last - i : 0};
        for (int len : lengths) {
            if (len < 2) continue;
            int tail = cached_repeat_tail(e, len - 1);
            if (tail < unreachable) add_state(i + len, cursor_after(i + len), pens[p], base + tail, k, Op::repeat, i, len);
        }
    }
    if (!is_blank(c.ch) || !s.clears_in_pen || exact) return;
    int blanks = plan.blank_run[i];
    int last_blank = plan.last_wrong_in[i + blanks];
    if (last_blank <= i) return;
    n = blank_pens(e, st.pen, i, cells, pens, true);
    for (int p = 0; p < n; ++p) {
        int base = st.cost + pen_cost(e, st.pen, pens[p]);
        if (i + blanks == row_end && present(s.el))
            add_state(row_end, i, pens[p], base + cap_length(s.el), k, Op::erase_line, i, blanks);
        if (!present(s.ech)) continue;
        int lengths[2] = {blanks, last_blank > i && last_blank - i != blanks ? last_blank - i : 0};
        for (int len : lengths)
            if (len >= 1) add_state(i + len, i, pens[p], base + param_length(s, s.ech, e.ech_cost, len), k, Op::erase, i, len);
    }
}

// The cursor's last place: shown where the program's cursor is, unless it
// stands on a cell whose colours are equal, where the PC's cursor cannot be
// seen either; a hidden cursor is kept in the terminal's top rows.
int final_cost(Encoder& e, const Cell* cells, int cur, int cursor_col, int cursor_row)
{
    int target = cursor_index(cursor_col, cursor_row);
    if (!cursor_seen_on(cells[target])) {
        int to_row, to_col;
        int row = cur == unknown_place ? unknown_place : term_row(e, cur),
            col = cur == unknown_place ? unknown_place : term_col(e, cur);
        int park = park_move(*e.strings, e.moves, row, col, to_row, to_col).cost;
        return park + (e.cursor_shown == 0 ? 0 : cap_length(e.strings->civis));
    }
    int cost = move_cost(e, cur, target);
    return cost + (e.cursor_shown == 1 ? 0 : cap_length(e.strings->cnorm));
}

void prepare_plan(Encoder& e, const Cell* cells, bool spare_last, int exact_cell)
{
    // A frame meets a few dozen pens; the table starts afresh before it
    // can fill up.
    if (tables.pen_count > pen_room / 2) forget_pens();
    plan.used = 0;
    plan.exact_cell = exact_cell;
    for (int i = 0; i <= screen_cells; ++i) plan.head[i] = no_state;
    for (int i = 0; i < screen_cells; ++i) {
        plan.wrong[i] = !(e.shown_valid && look_alike(e, e.shown[i], cells[i]));
        if (i == exact_cell && !(e.exact[i] && e.shown[i].attr == cells[i].attr)) plan.wrong[i] = true;
        if (i == screen_cells - 1 && spare_last) plan.wrong[i] = false;
        // In UTF-8 a cell's pen is its attribute's; else the line-drawing
        // set may be part of it.
        int id;
        if (e.strings->utf8) {
            int16_t& cached = tables.attr_pen_id[cells[i].attr];
            if (cached < 0) cached = static_cast<int16_t>(pen_id(e.attr_pen[cells[i].attr]));
            id = cached;
        } else {
            id = pen_id(cell_pen(e, cells[i]));
        }
        plan.cell_pen[i] = static_cast<uint8_t>(id < 0 ? 0 : id);
    }
    plan.next_wrong[screen_cells] = screen_cells;
    plan.next_glyph[screen_cells] = screen_cells;
    plan.last_wrong_in[screen_cells] = -1;
    for (int i = screen_cells - 1; i >= 0; --i) {
        plan.next_wrong[i] = plan.wrong[i] ? i : plan.next_wrong[i + 1];
        plan.next_glyph[i] = is_blank(cells[i].ch) ? plan.next_glyph[i + 1] : i;
        // A run stops before the cursor's cell, which has a pen of its own.
        bool row_end = (i + 1) % screen_cols == 0 || i + 1 == exact_cell;
        plan.same_run[i] = !row_end && look_alike(e, cells[i], cells[i + 1]) && cells[i].ch == cells[i + 1].ch
                               ? static_cast<int16_t>(plan.same_run[i + 1] + 1)
                               : 1;
        if (is_blank(cells[i].ch))
            plan.blank_run[i] = !row_end && is_blank(cells[i + 1].ch) && look_alike(e, cells[i], cells[i + 1])
                                    ? static_cast<int16_t>(plan.blank_run[i + 1] + 1)
                                    : 1;
        else
            plan.blank_run[i] = 0;
    }
    // last_wrong_in[j]: the last wrong cell before j, for runs ending at j.
    int last = -1;
    for (int i = 0; i < screen_cells; ++i) {
        plan.last_wrong_in[i] = static_cast<int16_t>(last);
        if (plan.wrong[i]) last = i + 1;
    }
    plan.last_wrong_in[screen_cells] = static_cast<int16_t>(last);
}

// The cheapest way through the cells, as its last state; false when it
// does not fit the planner's room.
bool search(Encoder& e, const Cell* cells, int cursor_col, int cursor_row, bool spare_last, int exact_cell, int32_t& best)
{
    prepare_plan(e, cells, spare_last, exact_cell);
    int start_pen = e.pen_known ? pen_id(e.pen) : 0;
    if (start_pen < 0) return false;
    int start_cur = e.row >= 0 && e.col >= 0 ? (e.row - e.off_y) * screen_cols + (e.col - e.off_x) : unknown_place;
    if (start_cur < 0 || start_cur >= screen_cells || e.col - e.off_x < 0 || e.col - e.off_x >= screen_cols)
        start_cur = unknown_place;
    if (!add_state(0, start_cur, start_pen, 0, no_state, Op::start, 0, 0)) return false;
    for (int i = 0; i < screen_cells; ++i) {
        if (plan.used >= plan_capacity - 256) return false;
        // First the states whose cursor is elsewhere, which make the ones
        // whose cursor is here; then those, which lead only further on.
        for (int32_t k = plan.head[i]; k != no_state; k = plan.states[k].next_here)
            if (plan.states[k].cursor != i) reach(e, i, k);
        for (int32_t k = plan.head[i]; k != no_state; k = plan.states[k].next_here)
            if (plan.states[k].cursor == i) write_from(e, cells, i, k);
    }
    best = no_state;
    int best_cost = unreachable;
    for (int32_t k = plan.head[screen_cells]; k != no_state; k = plan.states[k].next_here) {
        int cost = plan.states[k].cost + final_cost(e, cells, plan.states[k].cursor, cursor_col, cursor_row);
        if (cost < best_cost) best_cost = cost, best = k;
    }
    return best != no_state;
}

} // namespace

void reset_planner()
{
    forget_pens();
    std::memset(tables.repeat_tails, 0xFF, sizeof tables.repeat_tails);
}

bool find_plan(Encoder& e, const Cell* cells, int cursor_col, int cursor_row, bool spare_last, int exact_cell,
               const PlanStep*& steps, int& count)
{
    int32_t best;
    if (!search(e, cells, cursor_col, cursor_row, spare_last, exact_cell, best)) return false;
    int n = 0;
    for (int32_t k = best; k != no_state; k = plan.states[k].previous) ++n;
    count = n;
    for (int32_t k = best; k != no_state; k = plan.states[k].previous) {
        const PlanState& st = plan.states[k];
        plan.steps[--n] = {st.op, st.from, st.cells, st.pen};
    }
    steps = plan.steps;
    return true;
}

const Pen& planned_pen(int number)
{
    return tables.pens[number];
}

int own_pen_of(int cell)
{
    return plan.cell_pen[cell];
}

int cursor_index(int col, int row)
{
    return (row - 1) * screen_cols + col - 1;
}

bool cursor_seen_on(Cell under)
{
    return foreground_of(under.attr) != background_of(under.attr);
}
