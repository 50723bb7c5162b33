/*
 * Plans the cheapest way to bring the cursor from one place to another and sends it. plan_move
 * sets a single cup or home against a vertical plus a horizontal step, each the cheapest that
 * along finds on its axis; put_move then turns the plan into bytes. A Move holds no coordinates,
 * so put_move must get the same places the plan was made for.
 */
#include "terminal/cursor_moves.h"

namespace {

void consider(Step& best, Along kind, int cost)
{
    if (cost < best.cost) best = {kind, cost};
}

// The strings that move the cursor along one axis: forwards and backwards
// one cell at a time or by a count, to an absolute place, and (across only)
// to the first column.
struct Axis {
    const CapString &one, &count, &back_one, &back_count, &absolute, &to_start;
    const CapCost &count_cost, &back_cost, &absolute_cost;
};

Axis across(const TerminalStrings& s, const MoveCosts& c)
{
    return {s.cuf1, s.cuf, s.cub1, s.cub, s.hpa, s.cr, c.cuf, c.cub, c.hpa};
}

Axis down(const TerminalStrings& s, const MoveCosts& c)
{
    // Static because Axis keeps references, which must outlive this call.
    static const CapString none{};
    return {s.cud1, s.cud, s.cuu1, s.cuu, s.vpa, none, c.cud, c.cuu, c.vpa};
}

// The cheapest way along an axis from `from` to `to`.
Step along(const TerminalStrings& s, const Axis& a, int from, int to)
{
    // Starting at unreachable lets the first usable string win; later ones must be strictly
    // cheaper.
    Step best{Along::none, from == to ? 0 : unreachable};
    if (from == to) return best;
    int k = to > from ? to - from : from - to;
    if (to > from) {
        // Single steps are weighed only up to 8 cells; beyond that a count or an absolute move
        // must do it.
        if (k <= 8) consider(best, Along::one, repeated_length(a.one, k));
        consider(best, Along::count, param_length(s, a.count, a.count_cost, k));
    } else {
        if (k <= 8) consider(best, Along::back_one, repeated_length(a.back_one, k));
        consider(best, Along::back_count, param_length(s, a.back_count, a.back_cost, k));
        if (to == 0) consider(best, Along::home_column, cap_length(a.to_start));
    }
    // Takes the destination itself, not the distance, and so serves both directions.
    consider(best, Along::absolute, param_length(s, a.absolute, a.absolute_cost, to));
    return best;
}

void put_step(ByteSink& out, const TerminalStrings& s, const Step& st, const Axis& a, int from, int to)
{
    int k = to > from ? to - from : from - to;
    switch (st.kind) {
    case Along::none:
        break;
    case Along::one:
        put_times(out, s, a.one, k);
        break;
    case Along::count:
        put_param(out, s, a.count, k);
        break;
    case Along::back_one:
        put_times(out, s, a.back_one, k);
        break;
    case Along::back_count:
        put_param(out, s, a.back_count, k);
        break;
    case Along::absolute:
        put_param(out, s, a.absolute, to);
        break;
    case Along::home_column:
        sink_put(out, s, a.to_start);
        break;
    }
}

} // namespace

MoveCosts move_costs_of(const TerminalStrings& s)
{
    return {cap_cost_of(s.cup), cap_cost_of(s.cuf), cap_cost_of(s.cub), cap_cost_of(s.cud),
            cap_cost_of(s.cuu), cap_cost_of(s.hpa), cap_cost_of(s.vpa)};
}

Move plan_move(const TerminalStrings& s, const MoveCosts& c, int row, int col, int to_row, int to_col)
{
    Move m;
    if (row == to_row && col == to_col) {
        // Two empty steps: put_move sends nothing for this plan.
        m.whole = false;
        return m;
    }
    m.cost = param_length(s, s.cup, c.cup, to_row, to_col);
    if (to_row == 0 && to_col == 0 && cap_length(s.home) < m.cost) m.home = true, m.cost = cap_length(s.home);
    // Relative steps need a known start, so with either coordinate at -1 only the absolute move
    // remains.
    if (row < 0 || col < 0) return m;
    Step v = along(s, down(s, c), row, to_row), h = along(s, across(s, c), col, to_col);
    // A tie keeps the single absolute move.
    if (v.cost < unreachable && h.cost < unreachable && v.cost + h.cost < m.cost) {
        m.whole = false;
        m.v = v, m.h = h;
        m.cost = v.cost + h.cost;
    }
    return m;
}

void put_move(ByteSink& out, const TerminalStrings& s, const Move& m, int row, int col, int to_row, int to_col)
{
    // put_step reads just the strings of an Axis, so the costs needed to build one can be empty
    // here.
    static const MoveCosts unused{};
    if (m.whole && m.home)
        sink_put(out, s, s.home);
    else if (m.whole)
        put_param(out, s, s.cup, to_row, to_col);
    else {
        put_step(out, s, m.v, down(s, unused), row, to_row);
        put_step(out, s, m.h, across(s, unused), col, to_col);
    }
}

Move park_move(const TerminalStrings& s, const MoveCosts& c, int row, int col, int& to_row, int& to_col)
{
    to_row = row, to_col = col;
    // A zero-cost plan with no steps, even when the column is unknown.
    if (row >= 0 && row < hidden_cursor_rows) return Move{false, false, {}, {}, 0};
    Move best = plan_move(s, c, row, col, 0, 0);
    to_row = 0, to_col = 0;
    // From row 24, column 30 the choice is between (0, 0) and (9, 30); from an unknown place only
    // the first is left.
    if (row >= 0 && col >= 0) {
        Move up = plan_move(s, c, row, col, hidden_cursor_rows - 1, col);
        if (up.cost < best.cost) best = up, to_row = hidden_cursor_rows - 1, to_col = col;
    }
    return best;
}
