/*
 * Models a terminal as a grid of cells and works out how few bytes could bring it to a wanted
 * screen. apply() carries out a byte string on a Terminal, and goal_of_pc() turns PC characters
 * and attributes into the cells and cursor wanted. fewest_bytes() takes both and searches for the
 * cheapest mix of moves, pen changes, prints, repeats and erases, adding up byte counts without
 * building the sequences. look_alike() tells it which cells already show what is wanted.
 */
#include "support/terminal_model.h"

#include <algorithm>
#include <climits>
#include <queue>
#include <set>
#include <unordered_map>
#include <vector>

#include "platform/cp437.h"

namespace model {

namespace {

bool blank(char32_t g)
{
    return g == U' ';
}

constexpr int hidden_rows = 10; // the rows a hidden cursor is kept in

// ---- the terminal ----

void put_char(Terminal& t, char32_t g)
{
    // A character in the last column leaves the cursor there, and only the next one moves it on.
    // On the last row that one starts the same row again, as the model does not scroll.
    if (t.wrap_pending) {
        t.col = 0;
        if (t.row < rows - 1) ++t.row;
        t.wrap_pending = false;
    }
    t.screen[t.row * cols + t.col] = {g, t.fg, t.bg, t.bold};
    t.last = g;
    if (t.col == cols - 1)
        t.wrap_pending = true;
    else
        ++t.col;
}

void erase(Terminal& t, int from, int n)
{
    for (int k = 0; k < n && from + k < cols * rows; ++k) t.screen[from + k] = {U' ', -1, t.bg, false};
}

void sgr(Terminal& t, const std::vector<int>& p)
{
    if (p.empty()) {
        t.fg = t.bg = -1, t.bold = false, t.pen_known = true;
        return;
    }
    for (size_t k = 0; k < p.size(); ++k) {
        int v = p[k];
        if (v == 0)
            t.fg = t.bg = -1, t.bold = false, t.pen_known = true;
        else if (v == 1)
            t.bold = true;
        else if (v == 22)
            t.bold = false;
        else if (v >= 30 && v <= 37)
            t.fg = v - 30;
        else if (v == 39)
            t.fg = -1;
        else if (v >= 40 && v <= 47)
            t.bg = v - 40;
        else if (v == 49)
            t.bg = -1;
        else if (v >= 90 && v <= 97)
            t.fg = v - 90 + 8;
        else if (v >= 100 && v <= 107)
            t.bg = v - 100 + 8;
        else if ((v == 38 || v == 48) && k + 2 < p.size() && p[k + 1] == 5) {
            (v == 38 ? t.fg : t.bg) = p[k + 2];
            // Passes over the 5 and the colour number, which would otherwise be read as codes of
            // their own: in 38;5;34 the 34 would set colour 4.
            k += 2;
        }
    }
}

void csi(Terminal& t, bool private_mode, const std::vector<int>& p, char final)
{
    // A missing parameter and a zero both give the default, so "\E[;5H" goes to row 0, column 4,
    // counted from 0.
    auto arg = [&](size_t k, int def) { return k < p.size() && p[k] > 0 ? p[k] : def; };
    if (private_mode) {
        for (int v : p)
            if (v == 25) t.cursor_visible = final == 'h';
        return;
    }
    int r = t.row, c = t.col;
    switch (final) {
    case 'H':
    case 'f':
        r = arg(0, 1) - 1, c = arg(1, 1) - 1, t.position_known = true;
        break;
    case 'A':
        r -= arg(0, 1);
        break;
    case 'B':
        r += arg(0, 1);
        break;
    case 'C':
        c += arg(0, 1);
        break;
    case 'D':
        c -= arg(0, 1);
        break;
    case 'G':
        c = arg(0, 1) - 1;
        break;
    case 'd':
        r = arg(0, 1) - 1;
        break;
    case 'J':
        if (arg(0, 0) == 2) erase(t, 0, cols * rows);
        return;
    case 'K':
        erase(t, t.row * cols + t.col, cols - t.col);
        return;
    case 'X':
        erase(t, t.row * cols + t.col, std::min(arg(0, 1), cols - t.col));
        return;
    case 'b':
        for (int k = 0; k < arg(0, 1); ++k) put_char(t, t.last);
        return;
    case 'm':
        sgr(t, p);
        return;
    default:
        return;
    }
    // Cursor moves end here; erases and pen changes return above and so leave a pending wrap
    // standing.
    t.row = std::clamp(r, 0, rows - 1);
    t.col = std::clamp(c, 0, cols - 1);
    t.wrap_pending = false;
}

} // namespace

bool look_alike(const Cell& a, const Cell& b)
{
    // The foreground of a blank shows nowhere, so two blanks need only the same background.
    if (blank(a.glyph) && blank(b.glyph)) return a.bg == b.bg;
    return a == b;
}

// No parser state is carried from one call to the next, so each call needs whole sequences and
// whole characters.
void apply(Terminal& t, const std::string& bytes)
{
    size_t i = 0;
    while (i < bytes.size()) {
        auto b = static_cast<unsigned char>(bytes[i]);
        if (b == 0x1B && i + 1 < bytes.size() && bytes[i + 1] == '[') {
            size_t k = i + 2;
            bool private_mode = k < bytes.size() && bytes[k] == '?';
            if (private_mode) ++k;
            std::vector<int> p;
            int v = -1;
            for (; k < bytes.size() && ((bytes[k] >= '0' && bytes[k] <= '9') || bytes[k] == ';'); ++k) {
                if (bytes[k] == ';')
                    p.push_back(v < 0 ? 0 : v), v = -1;
                else
                    v = (v < 0 ? 0 : v) * 10 + (bytes[k] - '0');
            }
            // Adds the parameter still open, or the empty one after a last semicolon: "5;" gives 5
            // and 0. With neither digit nor semicolon the list stays empty, which sgr() takes as a
            // reset.
            if (v >= 0 || (!p.empty())) p.push_back(v < 0 ? 0 : v);
            if (k < bytes.size()) csi(t, private_mode, p, bytes[k]);
            i = k + 1;
        } else if (b == 0x1B) {
            // ESC ( B, ESC 7, ESC 8, ESC = and the like: nothing the cells show.
            i += i + 1 < bytes.size() && (bytes[i + 1] == '(' || bytes[i + 1] == ')') ? 3 : 2;
        } else if (b == '\r') {
            t.col = 0, t.wrap_pending = false, ++i;
        } else if (b == '\n') {
            if (t.row < rows - 1) ++t.row;
            t.wrap_pending = false, ++i;
        } else if (b == '\b') {
            if (t.col > 0) --t.col;
            t.wrap_pending = false, ++i;
        } else if (b < 0x20) {
            ++i;
        } else {
            // One UTF-8 character.
            int extra = b >= 0xF0 ? 3 : b >= 0xE0 ? 2 : b >= 0xC0 ? 1 : 0;
            char32_t g = extra ? b & (0x3F >> extra) : b;
            for (int k = 1; k <= extra && i + k < bytes.size(); ++k) g = g << 6 | (bytes[i + k] & 0x3F);
            put_char(t, g);
            i += 1 + extra;
        }
    }
}

Cell from_pc(uint8_t ch, uint8_t attr)
{
    // The entries of xterm's 256-colour palette nearest to the PC's colours.
    static constexpr int palette[16] = {16, 19, 34, 37, 124, 127, 130, 248, 240, 63, 83, 87, 203, 207, 227, 231};
    char32_t g = cp437_unicode[ch];
    // Bit 7 of the attribute is dropped, so a letter in 1F or in 9F gets foreground 231 on
    // background 19.
    return {g, blank(g) ? -1 : palette[attr & 15], palette[(attr >> 4) & 7], false};
}

Goal goal_of_pc(const uint8_t* chars, const uint8_t* attrs, int cursor_col, int cursor_row)
{
    static constexpr int palette[16] = {16, 19, 34, 37, 124, 127, 130, 248, 240, 63, 83, 87, 203, 207, 227, 231};
    Goal g;
    for (int i = 0; i < cols * rows; ++i) g.cells[i] = from_pc(chars[i], attrs[i]);
    g.cursor_col = cursor_col - 1;
    g.cursor_row = cursor_row - 1;
    uint8_t under = attrs[g.cursor_row * cols + g.cursor_col];
    // A cursor in the colour of its background could not be seen and counts as hidden: over
    // attribute 11 it is hidden, over 70 it is shown in entry 16.
    g.cursor_shown = (under & 15) != ((under >> 4) & 7);
    g.cursor_fg = g.cursor_shown ? palette[under & 15] : -1;
    return g;
}

namespace {

// ---- the fewest bytes ----

int digits(int n)
{
    return n >= 100 ? 3 : n >= 10 ? 2 : 1;
}

// xterm's cursor moves, from (r, c) to (tr, tc); r < 0 an unknown place.
int move_bytes(int r, int c, int tr, int tc)
{
    if (r == tr && c == tc) return 0;
    int best = 4 + digits(tr + 1) + digits(tc + 1);   // cup
    if (tr == 0 && tc == 0) best = std::min(best, 3); // home
    if (r < 0) return best;
    // Otherwise row and column are reached separately, each by single steps, a counted move or an
    // absolute one. From (5, 20) to (6, 0) a newline and a carriage return take 2 bytes, the full
    // address 6. The limit of 8 steps loses nothing, as a counted move takes at most 6 bytes.
    int v = INT_MAX, h = INT_MAX;
    int dv = tr - r, dh = tc - c;
    if (dv == 0)
        v = 0;
    else if (dv > 0)
        v = std::min({dv <= 8 ? dv : INT_MAX, 3 + digits(dv), 3 + digits(tr + 1)}); // cud1 is \n
    else
        v = std::min({-dv <= 8 ? 3 * -dv : INT_MAX, 3 + digits(-dv), 3 + digits(tr + 1)});
    if (dh == 0)
        h = 0;
    else if (dh > 0)
        h = std::min({dh <= 8 ? 3 * dh : INT_MAX, 3 + digits(dh), 3 + digits(tc + 1)});
    else
        h = std::min({-dh <= 8 ? -dh : INT_MAX, 3 + digits(-dh), 3 + digits(tc + 1), tc == 0 ? 1 : INT_MAX});
    if (v != INT_MAX && h != INT_MAX) best = std::min(best, v + h);
    return best;
}

struct Pen {
    int fg, bg;
    bool known;
};

// setaf and setab of the 256-colour entry, merged into one sequence when
// both change; sgr0 ("\E(B\E[m") first while the pen is unknown.
int pen_bytes(const Pen& from, int fg, int bg)
{
    // A foreground of -1 means that any will do and costs nothing. From a known pen of 231 on 19,
    // going to 227 on 16 takes 14 + 3 + 2 = 19 bytes; from an unknown pen it takes 6 more.
    int cost = from.known ? 0 : 6;
    int f = from.known ? from.fg : -1, b = from.known ? from.bg : -1;
    bool cf = fg >= 0 && fg != f, cb = bg != b;
    // "\E[38;5;Nm", "\E[48;5;Nm", "\E[38;5;N;48;5;Mm"
    if (cf && cb)
        cost += 14 + digits(fg) + digits(bg);
    else if (cf)
        cost += 8 + digits(fg);
    else if (cb)
        cost += 8 + digits(bg);
    return cost;
}

int utf8_length(char32_t g)
{
    return g < 0x80 ? 1 : g < 0x800 ? 2 : g < 0x10000 ? 3 : 4;
}

// A node of the search: the cells before i are settled, the cursor stands at cell cur (-1 when
// that is unknown), and the pen is fg on bg.
struct State {
    int i, cur, fg, bg;
    bool known;
    uint64_t key() const
    {
        // Packs the fields side by side, with one added so that -1 becomes 0. cur + 1 has 12 bits
        // and fg + 1 has 10; a larger value would run into its neighbour and could make two states
        // one.
        return static_cast<uint64_t>(i) << 40 | static_cast<uint64_t>(cur + 1) << 28 | static_cast<uint64_t>(fg + 1) << 18 |
               static_cast<uint64_t>(bg + 1) << 2 | (known ? 1 : 0);
    }
};

} // namespace

// Dijkstra's search over State: a step skips, moves, prints, repeats or erases, its bytes are the
// length of the edge, and i never goes back.
long fewest_bytes(const Terminal& t, const Goal& goal, bool screen_known, std::string* explain)
{
    constexpr int n = cols * rows;
    std::vector<char> right(n + 1, 0);
    std::set<int> fg_set;
    if (t.pen_known && t.fg >= 0) fg_set.insert(t.fg);
    for (int i = 0; i < n; ++i)
        if (goal.cells[i].fg >= 0) fg_set.insert(goal.cells[i].fg);
    std::vector<int> fgs(fg_set.begin(), fg_set.end());
    // The blank under a shown cursor, which only its own colour may draw.
    int under = goal.cursor_row * cols + goal.cursor_col;
    int exact = goal.cursor_shown && goal.cursor_fg >= 0 && blank(goal.cells[under].glyph) ? under : -1;

    using Entry = std::pair<long, uint64_t>;
    std::priority_queue<Entry, std::vector<Entry>, std::greater<>> queue;
    std::unordered_map<uint64_t, long> best;
    std::unordered_map<uint64_t, State> states;
    std::unordered_map<uint64_t, std::pair<uint64_t, std::string>> came_from;
    uint64_t from_key = 0;
    std::string step;
    auto push = [&](const State& s, long cost) {
        uint64_t k = s.key();
        auto it = best.find(k);
        if (it != best.end() && it->second <= cost) return;
        best[k] = cost;
        states[k] = s;
        if (explain) came_from[k] = {from_key, step};
        queue.push({cost, k});
    };

    // Where the screen is unknown, it is cleared first ("\E[H\E[2J", 7
    // bytes) in some background, and every cell counts as wrong otherwise.
    Screen start = t.screen;
    std::vector<std::pair<Screen, State>> starts;
    // With a wrap pending the place counts as unknown, the same as after a print in the last
    // column below.
    int cur0 = t.position_known && !t.wrap_pending ? t.row * cols + t.col : -1;
    Pen pen0{t.fg, t.bg, t.pen_known};
    std::vector<long> start_costs;
    if (screen_known) {
        starts.push_back({start, {0, cur0, pen0.known ? t.fg : -1, pen0.known ? t.bg : -1, pen0.known}});
        start_costs.push_back(0);
    } else {
        std::set<int> bgs;
        for (const Cell& c : goal.cells) bgs.insert(c.bg);
        // Each background of the goal is tried for the clear, as it makes the blanks of that
        // colour right at once.
        for (int bg : bgs) {
            Screen cleared;
            for (Cell& c : cleared) c = {U' ', -1, bg, false};
            long cost = pen_bytes(pen0, -1, bg) + 7;
            starts.push_back({cleared, {0, 0, pen0.known ? t.fg : -1, bg, true}});
            start_costs.push_back(cost);
        }
    }
    long answer = LONG_MAX;
    for (size_t s = 0; s < starts.size(); ++s) {
        const Screen& screen = starts[s].first;
        for (int i = 0; i < n; ++i) right[i] = look_alike(screen[i], goal.cells[i]);
        if (exact >= 0) right[exact] = right[exact] && screen[exact].fg == goal.cursor_fg;
        best.clear();
        states.clear();
        queue = {};
        push(starts[s].second, start_costs[s]);
        while (!queue.empty()) {
            auto [cost, key] = queue.top();
            queue.pop();
            if (best[key] != cost) continue;
            State st = states[key];
            Pen pen{st.fg, st.bg, st.known};
            from_key = key;
            if (st.i == n) {
                // The first finished state need not be the cheapest, since the cursor's last move
                // and its showing or hiding come on top; the search therefore goes on until the
                // queue is empty.
                long end = cost;
                if (goal.cursor_shown) {
                    int target = goal.cursor_row * cols + goal.cursor_col;
                    end += st.cur == target ? 0
                                            : move_bytes(st.cur < 0 ? -1 : st.cur / cols, st.cur < 0 ? -1 : st.cur % cols,
                                                         goal.cursor_row, goal.cursor_col);
                    end += t.cursor_visible ? 0 : 12; // cnorm "\E[?12l\E[?25h"
                } else {
                    end += t.cursor_visible ? 6 : 0; // civis "\E[?25l"
                    // Hidden, in the top rows: where a terminal made smaller
                    // (to ten rows) need not move its screen to keep it in sight.
                    int r = st.cur < 0 ? -1 : st.cur / cols, c = st.cur < 0 ? -1 : st.cur % cols;
                    if (r < 0 || r >= hidden_rows)
                        end += std::min(move_bytes(r, c, 0, 0), c < 0 ? INT_MAX : move_bytes(r, c, hidden_rows - 1, c));
                }
                if (end < answer && explain) {
                    explain->clear();
                    // Walks back to the start. On a known screen, a start with place and pen
                    // unknown has key 0 and names itself as its predecessor, which the second test
                    // catches.
                    for (uint64_t k = key; came_from.count(k) && k != came_from[k].first; k = came_from[k].first)
                        if (!came_from[k].second.empty()) *explain = came_from[k].second + " " + *explain;
                }
                answer = std::min(answer, end);
                continue;
            }
            int i = st.i;
            const Cell& want = goal.cells[i];
            int row_end = (i / cols + 1) * cols;
            step = "";
            // A right cell may be passed over for nothing, yet it may also be written again below:
            // between two wrong cells of the same pen, printing an ASCII character takes 1 byte
            // where the move past it takes 3.
            if (right[i]) push({i + 1, st.cur, st.fg, st.bg, st.known}, cost);
            if (st.cur != i) {
                // To this cell, if it or a later one of its row is wrong.
                bool useful = false;
                for (int k = i; k < row_end && !useful; ++k) useful = !right[k];
                if (useful) {
                    int m = move_bytes(st.cur < 0 ? -1 : st.cur / cols, st.cur < 0 ? -1 : st.cur % cols, i / cols, i % cols);
                    if (explain)
                        step = "move(" + std::to_string(i / cols) + "," + std::to_string(i % cols) + ")=" + std::to_string(m);
                    push({i, i, st.fg, st.bg, st.known}, cost + m);
                }
                continue;
            }
            // The pens this cell may be written with.
            bool free_fg = blank(want.glyph) && i != exact;
            std::vector<int> pen_fgs = free_fg ? fgs : std::vector<int>{i == exact ? goal.cursor_fg : want.fg};
            // Keeping the pen's own foreground has to be a choice too, or a blank could cost a
            // needless colour change.
            if (free_fg && st.known && std::find(pen_fgs.begin(), pen_fgs.end(), st.fg) == pen_fgs.end())
                pen_fgs.push_back(st.fg);
            int same = 1; // cells like this one from here on, in its row, up to the cursor's
            while (i + same < row_end && i + same != exact && look_alike(goal.cells[i + same], want) &&
                   goal.cells[i + same].glyph == want.glyph)
                ++same;
            for (int fg : pen_fgs) {
                long c0 = cost + pen_bytes(pen, fg, want.bg) + utf8_length(want.glyph);
                int nfg = fg >= 0 ? fg : st.fg;
                // After the last column a wrap is pending, so the place is given as unknown and
                // the next move is absolute.
                auto after = [&](int end) { return end % cols == 0 ? -1 : end; };
                // The steps are named only when asked for.
                std::string p = explain ? "pen(" + std::to_string(fg) + "," + std::to_string(want.bg) +
                                              ")=" + std::to_string(pen_bytes(pen, fg, want.bg)) + " "
                                        : "";
                if (explain) step = p + "print";
                push({i + 1, after(i + 1), nfg, want.bg, true}, c0);
                // The repeat after an ASCII character only, as every
                // terminal that offers it repeats.
                for (int len = 2; want.glyph < 0x80 && len <= same; ++len) {
                    if (explain) step = p + "rep" + std::to_string(len);
                    // The character itself is the first of the run, so the count sent is len - 1:
                    // ten equal characters in the pen's colours take 1 + 3 + 1 = 5 bytes.
                    push({i + len, after(i + len), nfg, want.bg, true}, c0 + 3 + digits(len - 1));
                }
                // An erase leaves no colour of its own for the cursor to take.
                if (!blank(want.glyph) || i == exact) continue;
                // Erases, with this pen's background.
                long e0 = cost + pen_bytes(pen, fg, want.bg);
                if (explain) step = p + "el";
                // The erases leave the cursor at i, so writing further along this row needs a
                // move. For 20 blanks ech takes 5 bytes and the move past them 5 more, while the
                // repeat takes 6 and ends behind them.
                if (same == row_end - i) push({row_end, i, nfg, want.bg, true}, e0 + 3);
                for (int len = 1; len <= same; ++len) {
                    if (explain) step = p + "ech" + std::to_string(len);
                    push({i + len, i, nfg, want.bg, true}, e0 + 3 + digits(len));
                }
            }
        }
    }
    return answer;
}

} // namespace model
