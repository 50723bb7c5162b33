#include "terminal/encoder.h"

#include <climits>
#include <cstdio>
#include <cstring>

#include "platform/cp437.h"
#include "terminal/line_drawing.h"

void sink_flush(ByteSink& out)
{
    if (out.used > 0 && out.drain) out.drain(out.bytes, out.used, out.context);
    out.used = 0;
}

void sink_put(ByteSink& out, const char* bytes, size_t length)
{
    while (length > 0) {
        if (out.used == sizeof out.bytes) sink_flush(out);
        size_t n = sizeof out.bytes - out.used;
        if (n > length) n = length;
        std::memcpy(out.bytes + out.used, bytes, n);
        out.used += n;
        bytes += n;
        length -= n;
    }
}

void sink_put(ByteSink& out, const char* text)
{
    if (text) sink_put(out, text, std::strlen(text));
}

void sink_pad(ByteSink& out, const TerminalStrings& s, const CapString& cap)
{
    for (int i = 0; i < cap.pad_bytes; ++i) sink_put(out, &s.padding_byte, 1);
    if (cap.wait_ms > 0 && s.wait) {
        sink_flush(out);
        s.wait(cap.wait_ms);
    }
}

void sink_put(ByteSink& out, const TerminalStrings& s, const CapString& cap)
{
    sink_put(out, cap.text);
    sink_pad(out, s, cap);
}

CapCost cap_cost_of(const CapString& cap)
{
    CapCost c;
    if (!cap.text[0]) return c;
    for (const char* p = cap.text; *p;) {
        if (*p != '%') {
            ++c.fixed, ++p;
        } else if (p[1] == '%') {
            ++c.fixed, p += 2;
        } else if (p[1] == 'i') {
            c.increment = 1, p += 2;
        } else if (p[1] == 'p' && (p[2] == '1' || p[2] == '2') && p[3] == '%' && p[4] == 'd') {
            c.uses[p[2] - '1'] = true;
            p += 5;
        } else {
            return CapCost{};
        }
    }
    c.fixed += cap.pad_bytes;
    c.simple = true;
    return c;
}

namespace {

constexpr int unreachable = INT_MAX / 4;

int digits(int n)
{
    int d = 1;
    for (n = n < 0 ? -n : n; n >= 10; n /= 10) ++d;
    return d;
}

bool present(const CapString& cap) { return cap.text[0] != '\0'; }

int cap_length(const CapString& cap) { return present(cap) ? static_cast<int>(std::strlen(cap.text)) + cap.pad_bytes : unreachable; }

// The length of a string sent `times` times.
int repeated_length(const CapString& cap, int times) { return present(cap) ? times * cap_length(cap) : unreachable; }

// The length of `cap` with its numbers, padding included; `unreachable`
// when the terminal has no such string.
int param_length(const TerminalStrings& s, const CapString& cap, const CapCost& cost, int p1, int p2 = 0)
{
    if (!present(cap)) return unreachable;
    if (cost.simple)
        return cost.fixed + (cost.uses[0] ? digits(p1 + cost.increment) : 0) + (cost.uses[1] ? digits(p2 + cost.increment) : 0);
    char out[cap_size];
    int params[2] = {p1, p2};
    int n = s.format(cap.text, params, 2, out, sizeof out);
    return n < 0 ? unreachable : n + cap.pad_bytes;
}

// Writes a parameterised string and its padding.
void put_param(Encoder& e, const CapString& cap, int p1, int p2 = 0)
{
    char out[cap_size];
    int params[2] = {p1, p2};
    int n = e.strings->format(cap.text, params, 2, out, sizeof out);
    if (n <= 0) return;
    sink_put(*e.out, out, static_cast<size_t>(n));
    sink_pad(*e.out, *e.strings, cap);
}

void put_times(Encoder& e, const CapString& cap, int times)
{
    for (int i = 0; i < times; ++i) sink_put(*e.out, *e.strings, cap);
}

bool is_sgr(const char* s, size_t n)
{
    return n > 3 && s[0] == '\033' && s[1] == '[' && s[n - 1] == 'm' && std::strspn(s + 2, "0123456789;") == n - 3;
}

void apply_charset(const TerminalStrings& s, Pen& p, bool acs, ByteSink& out)
{
    if (p.acs == acs) return;
    sink_put(out, s, acs ? s.smacs : s.rmacs);
    p.acs = acs;
}

// The bytes that turn pen `p` (`known` or not) into `want`; a colour of -1
// in `want` asks for no change, as for the foreground of a blank.
void apply_pen(const TerminalStrings& s, Pen& p, bool& known, const Pen& want, ByteSink& out)
{
    if (!known || (p.bold && !want.bold) || (p.blink && !want.blink) || (p.reverse && !want.reverse)) {
        // Every terminal's sgr0 also leaves the line-drawing set.
        sink_put(out, s, s.sgr0);
        p = Pen{};
        known = true;
    }
    if (want.bold && !p.bold) sink_put(out, s, s.bold);
    if (want.blink && !p.blink) sink_put(out, s, s.blink);
    if (want.reverse && !p.reverse) sink_put(out, s, s.rev);
    p.bold = want.bold, p.blink = want.blink, p.reverse = want.reverse;
    if (s.colours == ColourMode::mono) return;
    bool fg = want.fg >= 0 && want.fg != p.fg, bg = want.bg >= 0 && want.bg != p.bg;
    put_colours(out, fg ? s.foreground[want.fg] : nullptr, bg ? s.background[want.bg] : nullptr);
    if (fg) p.fg = want.fg;
    if (bg) p.bg = want.bg;
}

void set_charset(Encoder& e, bool acs) { apply_charset(*e.strings, e.pen, acs, *e.out); }

// ---- what a cell looks like ----

bool is_blank(uint8_t ch) { return ch == 0x20 || ch == 0x00; }

// The colour a blank cell shows: its background, or its foreground in
// reverse video; the terminal's own colours stand apart from the PC's.
int blank_colour(const Pen& p) { return p.reverse ? (p.fg >= 0 ? p.fg : 1000) : (p.bg >= 0 ? p.bg : 1001); }

// The character the terminal is sent for `ch`, and whether it is in the
// line-drawing set.
char ascii_glyph(const TerminalStrings& s, uint8_t ch, bool& acs)
{
    char letter = acs_letter(ch);
    char drawn = letter ? s.acs_map[static_cast<unsigned char>(letter)] : 0;
    acs = drawn != 0 && present(s.smacs);
    return acs ? drawn : letter ? acs_fallback(letter) : cp437_ascii_substitute(ch);
}

// The pen a cell is drawn with, the line-drawing set included.
Pen cell_pen(const Encoder& e, Cell c)
{
    Pen p = e.attr_pen[c.attr];
    if (!e.strings->utf8) ascii_glyph(*e.strings, c.ch, p.acs);
    return p;
}

int glyph_length(const TerminalStrings& s, uint8_t ch)
{
    if (!s.utf8) return 1;
    char utf8[4];
    return cp437_to_utf8(ch, utf8);
}

void put_glyph(Encoder& e, uint8_t ch)
{
    if (e.strings->utf8) {
        char utf8[4];
        sink_put(*e.out, utf8, static_cast<size_t>(cp437_to_utf8(ch, utf8)));
    } else {
        bool acs;
        char c = ascii_glyph(*e.strings, ch, acs);
        set_charset(e, acs);
        sink_put(*e.out, &c, 1);
    }
}

// Two cells look alike on the terminal: the same glyph, and the same pen,
// where for a blank only the colour it shows counts.
bool look_alike(const Encoder& e, Cell a, Cell b)
{
    if (a == b) return true;
    if (is_blank(a.ch) && is_blank(b.ch)) return e.attr_blank[a.attr] == e.attr_blank[b.attr];
    return a.ch == b.ch && e.attr_pen[a.attr] == e.attr_pen[b.attr];
}

// A blank drawn with pen `p` looks like the blank `c`.
bool blank_fits(const Encoder& e, const Pen& p, Cell c) { return is_blank(c.ch) && blank_colour(p) == e.attr_blank[c.attr]; }

// An erase with pen `p` leaves blanks that look like `c`: with the pen's
// background where the terminal erases in it, in its own colours elsewhere.
bool erase_fits(const Encoder& e, const Pen& p, Cell c)
{
    if (!is_blank(c.ch) || p.reverse) return false;
    int erased = e.strings->clears_in_pen && p.bg >= 0 ? p.bg : 1001;
    return erased == e.attr_blank[c.attr];
}

// ---- pens ----

int pen_key(const Pen& p)
{
    return ((p.fg + 1) * 9 + (p.bg + 1)) * 32 + (p.bold ? 1 : 0) + (p.blink ? 2 : 0) + (p.reverse ? 4 : 0) + (p.acs ? 8 : 0);
}

int pen_id(Encoder& e, const Pen& p)
{
    int key = pen_key(p);
    if (e.pen_index[key] >= 0) return e.pen_index[key];
    if (e.pen_count == Encoder::pen_room) return -1;
    e.pen_index[key] = static_cast<int16_t>(e.pen_count);
    e.pens[e.pen_count] = p; // its costs are unknown since the table was last cleared
    return e.pen_count++;
}

// What going from pen `from` to `to` costs, worked out once.
int pen_cost(Encoder& e, int from, int to)
{
    if (from == to && from != 0) return 0;
    uint8_t& cached = e.pen_change_cost[from][to];
    if (cached == 0xFF) {
        static ByteSink counter;
        counter.used = 0;
        counter.drain = nullptr;
        Pen p = e.pens[from];
        bool known = from != 0;
        apply_pen(*e.strings, p, known, e.pens[to], counter);
        apply_charset(*e.strings, p, e.pens[to].acs, counter);
        cached = static_cast<uint8_t>(counter.used < 0xFE ? counter.used : 0xFE);
    }
    return cached;
}

// ---- cursor moves ----

// The cheapest way along a row (`from` to `to` columns) or down and up a
// column, as a kind and its cost.
enum class Along { none, one, count, absolute, back_one, back_count, home_column };

struct Step {
    Along kind = Along::none;
    int cost = 0;
};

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

Axis across(const Encoder& e)
{
    const TerminalStrings& s = *e.strings;
    return {s.cuf1, s.cuf, s.cub1, s.cub, s.hpa, s.cr, e.cuf_cost, e.cub_cost, e.hpa_cost};
}

Axis down(const Encoder& e)
{
    const TerminalStrings& s = *e.strings;
    static const CapString none{};
    return {s.cud1, s.cud, s.cuu1, s.cuu, s.vpa, none, e.cud_cost, e.cuu_cost, e.vpa_cost};
}

// The cheapest way along an axis from `from` to `to`.
Step along(const Encoder& e, const Axis& a, int from, int to)
{
    const TerminalStrings& s = *e.strings;
    Step best{Along::none, from == to ? 0 : unreachable};
    if (from == to) return best;
    int k = to > from ? to - from : from - to;
    if (to > from) {
        if (k <= 8) consider(best, Along::one, repeated_length(a.one, k));
        consider(best, Along::count, param_length(s, a.count, a.count_cost, k));
    } else {
        if (k <= 8) consider(best, Along::back_one, repeated_length(a.back_one, k));
        consider(best, Along::back_count, param_length(s, a.back_count, a.back_cost, k));
        if (to == 0) consider(best, Along::home_column, cap_length(a.to_start));
    }
    consider(best, Along::absolute, param_length(s, a.absolute, a.absolute_cost, to));
    return best;
}

struct Move {
    bool whole = true; // one cup (or home), else a vertical and a horizontal step
    bool home = false;
    Step v, h;
    int cost = 0;
};

// The cheapest move from (row, col) to (to_row, to_col), terminal cells;
// from an unknown place only an absolute one.
Move plan_move(const Encoder& e, int row, int col, int to_row, int to_col)
{
    const TerminalStrings& s = *e.strings;
    Move m;
    if (row == to_row && col == to_col) {
        m.whole = false;
        return m;
    }
    m.cost = param_length(s, s.cup, e.cup_cost, to_row, to_col);
    if (to_row == 0 && to_col == 0 && cap_length(s.home) < m.cost) m.home = true, m.cost = cap_length(s.home);
    if (row < 0 || col < 0) return m;
    Step v = along(e, down(e), row, to_row), h = along(e, across(e), col, to_col);
    if (v.cost < unreachable && h.cost < unreachable && v.cost + h.cost < m.cost) {
        m.whole = false;
        m.v = v, m.h = h;
        m.cost = v.cost + h.cost;
    }
    return m;
}

void put_step(Encoder& e, const Step& st, const Axis& a, int from, int to)
{
    int k = to > from ? to - from : from - to;
    switch (st.kind) {
    case Along::none: break;
    case Along::one: put_times(e, a.one, k); break;
    case Along::count: put_param(e, a.count, k); break;
    case Along::back_one: put_times(e, a.back_one, k); break;
    case Along::back_count: put_param(e, a.back_count, k); break;
    case Along::absolute: put_param(e, a.absolute, to); break;
    case Along::home_column: sink_put(*e.out, *e.strings, a.to_start); break;
    }
}

void put_move(Encoder& e, const Move& m, int to_row, int to_col)
{
    if (m.whole && m.home)
        sink_put(*e.out, *e.strings, e.strings->home);
    else if (m.whole)
        put_param(e, e.strings->cup, to_row, to_col);
    else {
        put_step(e, m.v, down(e), e.row, to_row);
        put_step(e, m.h, across(e), e.col, to_col);
    }
    e.row = to_row;
    e.col = to_col;
}

// A hidden cursor is kept in the terminal's top rows: a terminal made
// smaller moves its screen to keep the cursor's row in sight, and moves the
// user's own screen, kept behind ours, with it.
constexpr int hidden_cursor_rows = 10;

// Where a hidden cursor at (row, col), terminal cells (-1 unknown), goes:
// nowhere when it is in the top rows already, else home or straight up to
// their last, whichever is cheaper.
Move park_move(const Encoder& e, int row, int col, int& to_row, int& to_col)
{
    to_row = row, to_col = col;
    if (row >= 0 && row < hidden_cursor_rows) return Move{false, false, {}, {}, 0};
    Move best = plan_move(e, row, col, 0, 0);
    to_row = 0, to_col = 0;
    if (row >= 0 && col >= 0) {
        Move up = plan_move(e, row, col, hidden_cursor_rows - 1, col);
        if (up.cost < best.cost) best = up, to_row = hidden_cursor_rows - 1, to_col = col;
    }
    return best;
}

void park_hidden_cursor(Encoder& e)
{
    int to_row, to_col;
    Move m = park_move(e, e.row, e.col, to_row, to_col);
    if (m.cost > 0) put_move(e, m, to_row, to_col);
}

void set_cursor_shown(Encoder& e, bool shown)
{
    if (e.cursor_shown == static_cast<int>(shown)) return;
    sink_put(*e.out, *e.strings, shown ? e.strings->cnorm : e.strings->civis);
    e.cursor_shown = shown;
}

// Blanks the terminal's screen. Where a clear fills it in the pen's
// background (or there are no colours), it stands for a screen of blank
// cells, and only the background of the blank cell is set for it: the
// foreground of a blank cannot be seen.
void clear_terminal(Encoder& e)
{
    set_charset(e, false);
    e.pen_known = false;
    bool fills = e.strings->colours == ColourMode::mono || e.strings->clears_in_pen;
    Pen blank = fills ? pen_for(e.strings->colours, e.strings->palette, blank_cell.attr) : Pen{};
    set_pen(e, {-1, blank.bg, blank.bold, blank.blink, blank.reverse, false});
    sink_put(*e.out, *e.strings, e.strings->clear);
    e.row = e.col = -1;
    for (Cell& c : e.shown) c = blank_cell;
    for (bool& x : e.exact) x = false;
    e.shown_valid = fills;
}

void show_size_notice(Encoder& e, int width, int height)
{
    char notice[160];
    size_notice(width, height, notice, sizeof notice);
    clear_terminal(e);
    int row = 0;
    for (const char* line = notice; row < height; ++row) {
        const char* end = std::strchr(line, '\n');
        size_t n = end ? static_cast<size_t>(end - line) : std::strlen(line);
        move_to(e, row, 0);
        sink_put(*e.out, line, n);
        e.row = e.col = -1;
        if (!end) break;
        line = end + 1;
    }
}

// `sentence` broken at its blanks into lines of at most `width`, into
// `out`; false where a word is wider than the terminal or the lines more
// than its rows.
bool wrap(const char* sentence, int width, int height, char* out, size_t size)
{
    size_t used = 0;
    int lines = 1, column = 0;
    for (const char* word = sentence; *word;) {
        size_t n = std::strcspn(word, " ");
        if (static_cast<int>(n) > width) return false;
        if (column > 0 && column + 1 + static_cast<int>(n) > width) {
            if (++lines > height) return false;
            out[used++] = '\n';
            column = 0;
        } else if (column > 0) {
            out[used++] = ' ';
            ++column;
        }
        if (used + n + 2 > size) return false;
        std::memcpy(out + used, word, n);
        used += n;
        column += static_cast<int>(n);
        word += n;
        while (*word == ' ') ++word;
    }
    out[used] = '\0';
    return true;
}

// ---- the plan of a frame ----
//
// The cheapest bytes for a frame are found by a shortest path over the
// cells in screen order. A state is: every cell before `at` is as wanted,
// the cursor stands at cell `cur` (-1 unknown), and the pen is `pen`.
// From a state the next wanted cell is reached by a move, or by printing
// the cells before it again; a cell is printed alone, or with the cells
// like it by a repeat, or a run of blanks is erased.

enum class Op : uint8_t { start, skip, move, print, repeat, erase, erase_line };

struct PlanState {
    int16_t at;  // the cell where the step that led here began
    int16_t cur; // the cursor afterwards; -1 unknown
    uint8_t pen;
    Op op;
    int16_t count; // cells covered by a repeat or an erase
    int32_t cost;
    int32_t prev;
    int32_t next; // in its cell's list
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
    int exact_cell; // the blank under the shown cursor, drawn only in its own pen; -1 none
    int32_t path[plan_capacity];
};

Plan plan;

// Adds a state at cell `i`, or improves the one of its cursor and pen. A
// cell keeps the cheapest few states whose cursor is on it, and apart from
// them the cheapest few whose cursor is elsewhere.
bool add_state(int i, int cur, int pen, int cost, int prev, Op op, int at, int count)
{
    int same_kind = 0;
    int32_t worst = -1;
    for (int32_t k = plan.head[i]; k >= 0; k = plan.states[k].next) {
        PlanState& s = plan.states[k];
        if ((s.cur == i) != (cur == i)) continue;
        if (s.cur == cur && s.pen == pen) {
            if (cost < s.cost) s = {static_cast<int16_t>(at), s.cur, s.pen, op, static_cast<int16_t>(count), cost, prev, s.next};
            return true;
        }
        ++same_kind;
        if (worst < 0 || s.cost > plan.states[worst].cost) worst = k;
    }
    if (same_kind >= per_cell / 2) {
        // Full: the new state takes the place of the dearest if cheaper.
        if (plan.states[worst].cost <= cost) return true;
        int32_t next = plan.states[worst].next;
        plan.states[worst] = {static_cast<int16_t>(at), static_cast<int16_t>(cur), static_cast<uint8_t>(pen), op,
                              static_cast<int16_t>(count), cost, prev, next};
        return true;
    }
    if (plan.used == plan_capacity) return false;
    int32_t k = plan.used++;
    plan.states[k] = {static_cast<int16_t>(at), static_cast<int16_t>(cur), static_cast<uint8_t>(pen), op,
                      static_cast<int16_t>(count), cost, prev, plan.head[i]};
    plan.head[i] = k;
    return true;
}

int term_row(const Encoder& e, int i) { return e.off_y + i / screen_cols; }
int term_col(const Encoder& e, int i) { return e.off_x + i % screen_cols; }

int move_cost(const Encoder& e, int cur, int i)
{
    if (cur == i) return 0;
    if (cur < 0) return plan_move(e, -1, -1, term_row(e, i), term_col(e, i)).cost;
    return plan_move(e, term_row(e, cur), term_col(e, cur), term_row(e, i), term_col(e, i)).cost;
}

// The cursor after cells up to `end` (exclusive) have been written: the
// next cell, or unknown past the row (beyond the cells, or at the
// terminal's edge waiting to wrap).
int cursor_after(int end) { return end % screen_cols == 0 ? -1 : end; }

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
    int16_t* cached = times >= 0 && times <= screen_cols ? &e.repeat_tail[times] : nullptr;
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
        int id = pen_id(e, p);
        if (id < 0) return;
        for (int k = 0; k < n; ++k)
            if (out[k] == id) return;
        out[n++] = id;
    };
    Pen own = e.pens[plan.cell_pen[i]];
    Pen now = e.pens[pen];
    if (pen != 0) offer(now);
    offer(own);
    if (pen != 0) offer({now.fg, own.bg, now.bold, now.blink, now.reverse, now.acs});
    int g = plan.next_glyph[i + 1];
    if (g < screen_cells) {
        Pen next = e.pens[plan.cell_pen[g]];
        offer({next.fg, own.bg, next.bold, next.blink, own.reverse, now.acs});
    }
    return n;
}

void move_into(Encoder& e, const PlanState& st, int32_t k, int j)
{
    int cost = move_cost(e, st.cur, j);
    if (cost < unreachable) add_state(j, j, st.pen, st.cost + cost, k, Op::move, j, 0);
}

// Past the right cells from `i` to the next wrong one; a right cell before
// that one, at the start of its row or just before it, may be moved to and
// printed again on the way, where that is cheaper than the move.
void pass_right_cells(Encoder& e, const PlanState& st, int32_t k, int i)
{
    int w = plan.next_wrong[i];
    add_state(w, st.cur, st.pen, st.cost, k, Op::skip, i, 0);
    if (w == screen_cells) return;
    int row_start = w - w % screen_cols;
    if (row_start >= i && row_start < w - 8) move_into(e, st, k, row_start);
    for (int j = w - 8 > i ? w - 8 : i; j < w; ++j)
        if (j >= row_start && j != st.cur) move_into(e, st, k, j);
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
    int run = c.ch >= 0x20 && c.ch < 0x7F && !e.pens[plan.cell_pen[i]].acs ? plan.same_run[i] : 1;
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
        if (i + blanks == row_end && present(s.el)) add_state(row_end, i, pens[p], base + cap_length(s.el), k, Op::erase_line, i, blanks);
        if (!present(s.ech)) continue;
        int lengths[2] = {blanks, last_blank > i && last_blank - i != blanks ? last_blank - i : 0};
        for (int len : lengths)
            if (len >= 1) add_state(i + len, i, pens[p], base + param_length(s, s.ech, e.ech_cost, len), k, Op::erase, i, len);
    }
}

// The cell index of a 1-based cursor place.
int cursor_index(int col, int row) { return (row - 1) * screen_cols + col - 1; }

// The PC cursor takes the cell's foreground colour, so it cannot be seen on
// a cell whose colours are equal.
bool cursor_seen_on(Cell under) { return foreground_of(under.attr) != background_of(under.attr); }

// The cursor's last place: shown where the program's cursor is, unless it
// stands on a cell whose colours are equal, where the PC's cursor cannot be
// seen either; a hidden cursor is not moved at all.
int final_cost(Encoder& e, const Cell* cells, int cur, int cursor_col, int cursor_row)
{
    int target = cursor_index(cursor_col, cursor_row);
    if (!cursor_seen_on(cells[target])) {
        int to_row, to_col;
        int park = cur < 0 ? park_move(e, -1, -1, to_row, to_col).cost : park_move(e, term_row(e, cur), term_col(e, cur), to_row, to_col).cost;
        return park + (e.cursor_shown == 0 ? 0 : cap_length(e.strings->civis));
    }
    int cost = move_cost(e, cur, target);
    return cost + (e.cursor_shown == 1 ? 0 : cap_length(e.strings->cnorm));
}

void prepare_plan(Encoder& e, const Cell* cells, bool spare_last, int exact_cell)
{
    // A frame meets a few dozen pens; the table starts afresh before it
    // can fill up.
    if (e.pen_count > Encoder::pen_room / 2) {
        e.pen_count = 1;
        std::memset(e.pen_change_cost, 0xFF, sizeof e.pen_change_cost);
        std::memset(e.pen_index, 0xFF, sizeof e.pen_index);
        std::memset(e.attr_pen_id, 0xFF, sizeof e.attr_pen_id);
    }
    plan.used = 0;
    plan.exact_cell = exact_cell;
    for (int i = 0; i <= screen_cells; ++i) plan.head[i] = -1;
    for (int i = 0; i < screen_cells; ++i) {
        plan.wrong[i] = !(e.shown_valid && look_alike(e, e.shown[i], cells[i]));
        if (i == exact_cell && !(e.exact[i] && e.shown[i].attr == cells[i].attr)) plan.wrong[i] = true;
        if (i == screen_cells - 1 && spare_last) plan.wrong[i] = false;
        // In UTF-8 a cell's pen is its attribute's; else the line-drawing
        // set may be part of it.
        int id;
        if (e.strings->utf8) {
            int16_t& cached = e.attr_pen_id[cells[i].attr];
            if (cached < 0) cached = static_cast<int16_t>(pen_id(e, e.attr_pen[cells[i].attr]));
            id = cached;
        } else {
            id = pen_id(e, cell_pen(e, cells[i]));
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

// Finds the cheapest plan; false when it does not fit the planner's room.
bool find_plan(Encoder& e, const Cell* cells, int cursor_col, int cursor_row, bool spare_last, int exact_cell, int32_t& best)
{
    prepare_plan(e, cells, spare_last, exact_cell);
    int start_pen = e.pen_known ? pen_id(e, e.pen) : 0;
    if (start_pen < 0) return false;
    int start_cur = e.row >= 0 && e.col >= 0 ? (e.row - e.off_y) * screen_cols + (e.col - e.off_x) : -1;
    if (start_cur < 0 || start_cur >= screen_cells || e.col - e.off_x < 0 || e.col - e.off_x >= screen_cols) start_cur = -1;
    if (!add_state(0, start_cur, start_pen, 0, -1, Op::start, 0, 0)) return false;
    for (int i = 0; i < screen_cells; ++i) {
        if (plan.used >= plan_capacity - 256) return false;
        // First the states whose cursor is elsewhere, which make the ones
        // whose cursor is here; then those, which lead only further on.
        for (int32_t k = plan.head[i]; k >= 0; k = plan.states[k].next)
            if (plan.states[k].cur != i) reach(e, i, k);
        for (int32_t k = plan.head[i]; k >= 0; k = plan.states[k].next)
            if (plan.states[k].cur == i) write_from(e, cells, i, k);
    }
    best = -1;
    int best_cost = unreachable;
    for (int32_t k = plan.head[screen_cells]; k >= 0; k = plan.states[k].next) {
        int cost = plan.states[k].cost + final_cost(e, cells, plan.states[k].cur, cursor_col, cursor_row);
        if (cost < best_cost) best_cost = cost, best = k;
    }
    return best >= 0;
}

void switch_pen(Encoder& e, int id)
{
    set_pen(e, e.pens[id]);
    set_charset(e, e.pens[id].acs);
}

void put_repeat_tail(Encoder& e, int times)
{
    char tail[cap_size];
    int n = repeat_tail(*e.strings, times, tail);
    if (n >= unreachable) return;
    sink_put(*e.out, tail, static_cast<size_t>(n));
    sink_pad(*e.out, *e.strings, e.strings->rep);
}

void place(Encoder& e, int i)
{
    if (e.row == term_row(e, i) && e.col == term_col(e, i)) return;
    Move m = plan_move(e, e.row, e.col, term_row(e, i), term_col(e, i));
    put_move(e, m, term_row(e, i), term_col(e, i));
}

void after_writing(Encoder& e, int end, int width)
{
    e.row = term_row(e, end - 1);
    e.col = term_col(e, end - 1) + 1;
    if (e.col >= width) e.row = e.col = -1;
}

void carry_out(Encoder& e, const Cell* cells, int32_t best, int width)
{
    int n = 0;
    for (int32_t k = best; k >= 0; k = plan.states[k].prev) plan.path[n++] = k;
    for (int j = n - 1; j >= 0; --j) {
        const PlanState& st = plan.states[plan.path[j]];
        int i = st.at;
        switch (st.op) {
        case Op::start:
        case Op::skip: break;
        case Op::move: place(e, i); break;
        case Op::print:
            switch_pen(e, st.pen);
            put_glyph(e, cells[i].ch);
            after_writing(e, i + 1, width);
            e.exact[i] = st.pen == plan.cell_pen[i];
            break;
        case Op::repeat:
            switch_pen(e, st.pen);
            put_glyph(e, cells[i].ch);
            put_repeat_tail(e, st.count - 1);
            after_writing(e, i + st.count, width);
            for (int j = i; j < i + st.count; ++j) e.exact[j] = st.pen == plan.cell_pen[j];
            break;
        case Op::erase:
            switch_pen(e, st.pen);
            put_param(e, e.strings->ech, st.count);
            for (int j = i; j < i + st.count; ++j) e.exact[j] = false;
            break;
        case Op::erase_line:
            switch_pen(e, st.pen);
            sink_put(*e.out, *e.strings, e.strings->el);
            for (int j = i; j < i + st.count; ++j) e.exact[j] = false;
            break;
        }
    }
}

// Without room to plan, each changed cell in its shortest form, one by one.
void draw_cell_by_cell(Encoder& e, const Cell* cells, int width, bool spare_last, int exact_cell)
{
    for (int i = 0; i < screen_cells - (spare_last ? 1 : 0); ++i) {
        bool exact_now = i != exact_cell || (e.exact[i] && e.shown[i].attr == cells[i].attr);
        if (e.shown_valid && look_alike(e, e.shown[i], cells[i]) && exact_now) continue;
        place(e, i);
        set_pen(e, cell_pen(e, cells[i]));
        put_glyph(e, cells[i].ch);
        after_writing(e, i + 1, width);
        e.exact[i] = true;
    }
}

void place_cursor(Encoder& e, const Cell* cells, int cursor_col, int cursor_row)
{
    int target = cursor_index(cursor_col, cursor_row);
    bool shown = cursor_seen_on(cells[target]);
    if (shown) place(e, target);
    set_cursor_shown(e, shown);
    if (!shown) park_hidden_cursor(e);
}

} // namespace

void size_notice(int width, int height, char* out, size_t size)
{
    char sentences[3][96];
    std::snprintf(sentences[0], sizeof sentences[0], "Battlebroker needs an 80x25 terminal; this one is %dx%d.", width, height);
    std::snprintf(sentences[1], sizeof sentences[1], "Battlebroker needs 80x25, not %dx%d.", width, height);
    std::snprintf(sentences[2], sizeof sentences[2], "Needs 80x25.");
    for (const char* s : sentences)
        if (wrap(s, width, height, out, size)) return;
    // Narrower than any sentence: as much of the shortest as fits.
    std::snprintf(out, size, "%.*s", width > 0 ? width : 0, sentences[2]);
}

void encoder_start(Encoder& e, const TerminalStrings& strings, ByteSink& out)
{
    e = Encoder{};
    e.strings = &strings;
    e.out = &out;
    e.pen_count = 1; // the unknown pen
    std::memset(e.pen_change_cost, 0xFF, sizeof e.pen_change_cost);
    e.cup_cost = cap_cost_of(strings.cup);
    e.cuf_cost = cap_cost_of(strings.cuf);
    e.cub_cost = cap_cost_of(strings.cub);
    e.cud_cost = cap_cost_of(strings.cud);
    e.cuu_cost = cap_cost_of(strings.cuu);
    e.hpa_cost = cap_cost_of(strings.hpa);
    e.vpa_cost = cap_cost_of(strings.vpa);
    e.ech_cost = cap_cost_of(strings.ech);
    for (int a = 0; a < 256; ++a) {
        e.attr_pen[a] = pen_for(strings.colours, strings.palette, static_cast<uint8_t>(a));
        e.attr_blank[a] = static_cast<int16_t>(blank_colour(e.attr_pen[a]));
    }
    std::memset(e.attr_pen_id, 0xFF, sizeof e.attr_pen_id);
    std::memset(e.repeat_tail, 0xFF, sizeof e.repeat_tail);
    std::memset(e.pen_index, 0xFF, sizeof e.pen_index);
}

void forget_terminal(Encoder& e)
{
    e.pen_known = false;
    e.pen.acs = true; // unknown: the next character switches back for sure
    e.cursor_shown = -1;
    e.row = e.col = -1;
    e.shown_valid = false;
    e.too_small = false;
}

void put_colours(ByteSink& out, const char* fg, const char* bg)
{
    if (!fg || !bg) {
        sink_put(out, fg);
        sink_put(out, bg);
        return;
    }
    size_t nf = std::strlen(fg), nb = std::strlen(bg);
    if (!is_sgr(fg, nf) || !is_sgr(bg, nb)) {
        sink_put(out, fg);
        sink_put(out, bg);
        return;
    }
    sink_put(out, fg, nf - 1);
    sink_put(out, ";", 1);
    sink_put(out, bg + 2);
}

void set_pen(Encoder& e, const Pen& want) { apply_pen(*e.strings, e.pen, e.pen_known, want, *e.out); }

void move_to(Encoder& e, int row, int col)
{
    if (row == e.row && col == e.col) return;
    put_move(e, plan_move(e, e.row, e.col, row, col), row, col);
}

void encode_frame(Encoder& e, const Cell* cells, int cursor_col, int cursor_row, int width, int height)
{
    if (width < screen_cols || height < screen_rows) {
        if (e.too_small && width == e.notice_width && height == e.notice_height) return;
        set_cursor_shown(e, false);
        show_size_notice(e, width, height);
        e.too_small = true;
        e.notice_width = width;
        e.notice_height = height;
        sink_flush(*e.out);
        return;
    }
    int off_x = (width - screen_cols) / 2;
    int off_y = (height - screen_rows) / 2;
    if (e.too_small || !e.shown_valid || off_x != e.off_x || off_y != e.off_y) {
        e.off_x = off_x;
        e.off_y = off_y;
        clear_terminal(e);
    }
    e.too_small = false;
    // The last cell of a terminal that scrolls when it is written is left
    // as it is.
    bool spare_last = e.strings->last_cell_scrolls && width == screen_cols && height == screen_rows;
    // A blank under the shown cursor is drawn in its own pen: the cursor
    // takes that cell's foreground on some terminals.
    int target = cursor_index(cursor_col, cursor_row);
    int exact_cell = cursor_seen_on(cells[target]) && is_blank(cells[target].ch) ? target : -1;
    int32_t best;
    if (find_plan(e, cells, cursor_col, cursor_row, spare_last, exact_cell, best))
        carry_out(e, cells, best, width);
    else
        draw_cell_by_cell(e, cells, width, spare_last, exact_cell);
    for (int i = 0; i < screen_cells; ++i) e.shown[i] = cells[i];
    e.shown_valid = true;
    place_cursor(e, cells, cursor_col, cursor_row);
    sink_flush(*e.out);
}

void encode_leave(Encoder& e)
{
    set_charset(e, false);
    sink_put(*e.out, *e.strings, e.strings->sgr0);
    sink_put(*e.out, *e.strings, e.strings->cnorm);
    sink_flush(*e.out);
}
