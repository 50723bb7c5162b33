/*
 * Sends a frame of cells to the terminal by comparing it with what is already shown there and
 * carrying out the planner's steps for the difference. encoder_start comes first and builds the
 * tables per attribute; encode_frame then centres the picture, clears if the layout changed,
 * draws, records the cells in `shown` and settles the cursor. Encoder mirrors the terminal's pen,
 * cursor place and cells, so output that changes one of these must be reflected there;
 * forget_terminal drops that mirror when it no longer holds.
 */
#include "terminal/encoder.h"

#include <cstdio>
#include <cstring>

#include "platform/cp437.h"
#include "terminal/frame_planner.h"
#include "terminal/line_drawing.h"

namespace {

// The character the terminal is sent for `ch`, and whether it is in the
// line-drawing set.
char ascii_glyph(const TerminalStrings& s, uint8_t ch, bool& acs)
{
    // Three outcomes: the terminal's own line-drawing byte when it has both a mapping and smacs,
    // an ASCII fallback for a line character without them, and the code page substitute for the
    // rest.
    char letter = acs_letter(ch);
    char drawn = letter ? s.acs_map[static_cast<unsigned char>(letter)] : 0;
    acs = drawn != 0 && present(s.smacs);
    return acs ? drawn : letter ? acs_fallback(letter) : cp437_ascii_substitute(ch);
}

} // namespace

bool is_blank(uint8_t ch)
{
    return ch == 0x20 || ch == 0x00;
}

int blank_colour(const Pen& p)
{
    // The colour a blank is seen in: under reverse that is the foreground. 1000 and 1001 stand for
    // the terminal's own foreground and background, kept apart from each other and from the PC
    // colours 0-15.
    return p.reverse ? (p.fg >= 0 ? p.fg : 1000) : (p.bg >= 0 ? p.bg : 1001);
}

Pen cell_pen(const Encoder& e, Cell c)
{
    Pen p = e.attr_pen[c.attr];
    // Called for p.acs alone; the character it returns is not needed here.
    if (!e.strings->utf8) ascii_glyph(*e.strings, c.ch, p.acs);
    return p;
}

int glyph_length(const TerminalStrings& s, uint8_t ch)
{
    if (!s.utf8) return 1;
    char utf8[4];
    return cp437_to_utf8(ch, utf8);
}

bool look_alike(const Encoder& e, Cell a, Cell b)
{
    // Equal to the eye, not in bytes: blanks need only the same visible colour, and other glyphs
    // the same pen. In mono, foregrounds 2 and 7 on black share a pen, so changing between them
    // sends nothing.
    if (a == b) return true;
    if (is_blank(a.ch) && is_blank(b.ch)) return e.attr_blank[a.attr] == e.attr_blank[b.attr];
    return a.ch == b.ch && e.attr_pen[a.attr] == e.attr_pen[b.attr];
}

bool blank_fits(const Encoder& e, const Pen& p, Cell c)
{
    return is_blank(c.ch) && blank_colour(p) == e.attr_blank[c.attr];
}

bool erase_fits(const Encoder& e, const Pen& p, Cell c)
{
    // An erase fills with a background and never with the reversed colour, so a reverse pen cannot
    // stand for a blank. Without clears_in_pen the fill is the terminal's own background, whatever
    // the pen holds.
    if (!is_blank(c.ch) || p.reverse) return false;
    int erased = e.strings->clears_in_pen && p.bg >= 0 ? p.bg : 1001;
    return erased == e.attr_blank[c.attr];
}

namespace {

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
        // The extra 1 is the blank before the word; a word that would pass the edge with it starts
        // a new line instead.
        if (column > 0 && column + 1 + static_cast<int>(n) > width) {
            if (++lines > height) return false;
            out[used++] = '\n';
            column = 0;
        } else if (column > 0) {
            out[used++] = ' ';
            ++column;
        }
        // The 2 spare bytes hold the separator that the next word writes before this check, and
        // the closing null.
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

void set_charset(Encoder& e, bool acs)
{
    apply_charset(*e.strings, e.pen, acs, *e.out);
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

void put_move(Encoder& e, const Move& m, int to_row, int to_col)
{
    // Must run before the place is updated, since the plan was made from the old one.
    put_move(*e.out, *e.strings, m, e.row, e.col, to_row, to_col);
    e.row = to_row;
    e.col = to_col;
}

void park_hidden_cursor(Encoder& e)
{
    int to_row, to_col;
    Move m = park_move(*e.strings, e.moves, e.row, e.col, to_row, to_col);
    // Cost 0 means the cursor is in the top rows already.
    if (m.cost > 0) put_move(e, m, to_row, to_col);
}

void set_cursor_shown(Encoder& e, bool shown)
{
    // forget_terminal sets -1, which equals neither state, so the next call is sure to send a
    // string.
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
    // Makes set_pen work from an unknown pen, so that the clear cannot pick up a stale background.
    e.pen_known = false;
    bool fills = e.strings->colours == ColourMode::mono || e.strings->clears_in_pen;
    Pen blank = fills ? pen_for(e.strings->colours, e.strings->palette, blank_cell.attr) : Pen{};
    set_pen(e, {-1, blank.bg, blank.bold, blank.blink, blank.reverse, false});
    sink_put(*e.out, *e.strings, e.strings->clear);
    // The place counts as unknown after a clear, so the next move is an absolute one.
    e.row = e.col = -1;
    for (Cell& c : e.shown) c = blank_cell;
    for (bool& x : e.exact) x = false;
    // If the clear leaves the terminal's own background, the blanks in `shown` are not what is
    // seen, and staying invalid keeps cells from being skipped as already drawn. `exact` is false
    // either way, since no foreground was set for them.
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
        // A line may end at the right edge, where the cursor's place is uncertain, so the next
        // line is reached by an absolute move.
        e.row = e.col = -1;
        if (!end) break;
        line = end + 1;
    }
}

void switch_pen(Encoder& e, int id)
{
    set_pen(e, planned_pen(id));
    set_charset(e, planned_pen(id).acs);
}

// The repeat's bytes after its character, for `times` more of it.
void put_repeat_tail(Encoder& e, int times)
{
    // Formats the whole repeat with a placeholder 'x' and sends what follows it, because put_glyph
    // has already sent the real character, which may be several bytes of UTF-8. The count passed
    // includes that first one: 4 more cells give 5. Output that does not begin with the character
    // cannot be split this way, and nothing is sent.
    char out[cap_size];
    int params[2] = {'x', times + 1};
    int n = e.strings->format(e.strings->rep.text, params, 2, out, sizeof out);
    if (n < 1 || out[0] != 'x') return;
    sink_put(*e.out, out + 1, static_cast<size_t>(n - 1));
    sink_pad(*e.out, *e.strings, e.strings->rep);
}

void place(Encoder& e, int i)
{
    if (e.row == term_row(e, i) && e.col == term_col(e, i)) return;
    Move m = plan_move(*e.strings, e.moves, e.row, e.col, term_row(e, i), term_col(e, i));
    put_move(e, m, term_row(e, i), term_col(e, i));
}

void after_writing(Encoder& e, int end, int width)
{
    // `end` is one past the last cell written. Working from end - 1 keeps the row right at a
    // line's end: on 80 columns, end 80 gives column 80 of the first row rather than column 0 of
    // the next. Terminals differ on where the cursor then rests, so at the edge the place becomes
    // unknown.
    e.row = term_row(e, end - 1);
    e.col = term_col(e, end - 1) + 1;
    if (e.col >= width) e.row = e.col = -1;
}

// Sends the planner's steps in order and keeps `exact` in step, true where a cell was drawn in its
// own pen and not merely in one that looks the same. The pen numbers mean something only to the
// planner that made this plan, so it must be carried out before another is made.
void carry_out(Encoder& e, const Cell* cells, const PlanStep* steps, int count, int width)
{
    for (int j = 0; j < count; ++j) {
        const PlanStep& st = steps[j];
        int i = st.at;
        switch (st.op) {
        case Op::start:
        case Op::skip:
            break;
        case Op::move:
            place(e, i);
            break;
        case Op::print:
            switch_pen(e, st.pen);
            put_glyph(e, cells[i].ch);
            after_writing(e, i + 1, width);
            e.exact[i] = st.pen == own_pen_of(i);
            break;
        case Op::repeat:
            switch_pen(e, st.pen);
            put_glyph(e, cells[i].ch);
            // st.cells counts the glyph just sent: a repeat over 5 cells asks for 4 more.
            put_repeat_tail(e, st.cells - 1);
            after_writing(e, i + st.cells, width);
            for (int k = i; k < i + st.cells; ++k) e.exact[k] = st.pen == own_pen_of(k);
            break;
        case Op::erase:
            switch_pen(e, st.pen);
            // ech blanks cells without moving the cursor, so the tracked place stays as it is; the
            // same holds for el below.
            put_param(*e.out, *e.strings, e.strings->ech, st.cells);
            for (int k = i; k < i + st.cells; ++k) e.exact[k] = false;
            break;
        case Op::erase_line:
            switch_pen(e, st.pen);
            sink_put(*e.out, *e.strings, e.strings->el);
            for (int k = i; k < i + st.cells; ++k) e.exact[k] = false;
            break;
        }
    }
}

// Without room to plan, each changed cell in its shortest form, one by one.
void draw_cell_by_cell(Encoder& e, const Cell* cells, int width, bool spare_last, int exact_cell)
{
    for (int i = 0; i < screen_cells - (spare_last ? 1 : 0); ++i) {
        // The cell under the cursor must also have been drawn in its own pen with this very
        // attribute. A blank going from grey on black to green on black looks alike and is skipped
        // elsewhere, but is redrawn here.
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
    // A visible cursor is moved before it is shown, so it does not appear at the old place; one to
    // be hidden is hidden before it is parked.
    if (shown) place(e, target);
    set_cursor_shown(e, shown);
    if (!shown) park_hidden_cursor(e);
}

} // namespace

int term_row(const Encoder& e, int i)
{
    // With offsets 10 across and 2 down, cell 165 is at row 2 + 2 = 4 and column 10 + 5 = 15.
    return e.off_y + i / screen_cols;
}
int term_col(const Encoder& e, int i)
{
    return e.off_x + i % screen_cols;
}

void size_notice(int width, int height, char* out, size_t size)
{
    char sentences[3][96];
    std::snprintf(sentences[0], sizeof sentences[0], "Battlebroker needs an 80x25 terminal; this one is %dx%d.", width, height);
    std::snprintf(sentences[1], sizeof sentences[1], "Battlebroker needs 80x25, not %dx%d.", width, height);
    std::snprintf(sentences[2], sizeof sentences[2], "Needs 80x25.");
    // From the longest sentence to the shortest; the first that wraps into the given size is kept.
    for (const char* s : sentences)
        if (wrap(s, width, height, out, size)) return;
    // Narrower than any sentence: as much of the shortest as fits.
    std::snprintf(out, size, "%.*s", width > 0 ? width : 0, sentences[2]);
}

void encoder_start(Encoder& e, const TerminalStrings& strings, ByteSink& out)
{
    // Only pointers to `strings` and `out` are kept, so both must outlive the encoder. The costs
    // and tables below are computed once from `strings`; if its colours or moves change, this has
    // to run again.
    e = Encoder{};
    e.strings = &strings;
    e.out = &out;
    reset_planner();
    e.moves = move_costs_of(strings);
    e.ech_cost = cap_cost_of(strings.ech);
    for (int a = 0; a < 256; ++a) {
        e.attr_pen[a] = pen_for(strings.colours, strings.palette, static_cast<uint8_t>(a));
        e.attr_blank[a] = static_cast<int16_t>(blank_colour(e.attr_pen[a]));
    }
}

// For when the terminal may have been changed by something else. An invalid `shown` makes the next
// encode_frame clear and redraw, and dropping too_small lets the size notice be sent again.
void forget_terminal(Encoder& e)
{
    e.pen_known = false;
    e.pen.acs = true; // unknown: the next character switches back for sure
    e.cursor_shown = -1;
    e.row = e.col = -1;
    e.shown_valid = false;
    e.too_small = false;
}

void set_pen(Encoder& e, const Pen& want)
{
    apply_pen(*e.strings, e.pen, e.pen_known, want, *e.out);
}

void move_to(Encoder& e, int row, int col)
{
    if (row == e.row && col == e.col) return;
    put_move(e, plan_move(*e.strings, e.moves, e.row, e.col, row, col), row, col);
}

void encode_frame(Encoder& e, const Cell* cells, int cursor_col, int cursor_row, int width, int height)
{
    if (width < screen_cols || height < screen_rows) {
        // The notice is on the screen already for this very size.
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
    // The old cells would be left at their old places if the offsets moved. A 100x30 terminal
    // gives 10 and 2; growing from 80 to 81 columns leaves 0, and nothing is cleared for it.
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
    // -1 matches no cell index, so no cell is held to the stricter rule.
    int exact_cell = cursor_seen_on(cells[target]) && is_blank(cells[target].ch) ? target : -1;
    const PlanStep* steps;
    int count;
    if (find_plan(e, cells, cursor_col, cursor_row, spare_last, exact_cell, steps, count))
        carry_out(e, cells, steps, count, width);
    else
        draw_cell_by_cell(e, cells, width, spare_last, exact_cell);
    // Copied only after drawing, which compares against the old contents.
    for (int i = 0; i < screen_cells; ++i) e.shown[i] = cells[i];
    e.shown_valid = true;
    place_cursor(e, cells, cursor_col, cursor_row);
    sink_flush(*e.out);
}

// Leaves plain text, the normal character set and a visible cursor behind. Neither pen_known nor
// cursor_shown is updated here, so forget_terminal has to come before any further frame.
void encode_leave(Encoder& e)
{
    set_charset(e, false);
    sink_put(*e.out, *e.strings, e.strings->sgr0);
    sink_put(*e.out, *e.strings, e.strings->cnorm);
    sink_flush(*e.out);
}

// Draws without the planner, the size check, the centring or a clear: it uses the offsets the
// encoder already holds and assumes 80 columns. While `shown` is invalid each cell is sent.
void encode_frame_cell_by_cell(Encoder& e, const Cell* cells, int cursor_col, int cursor_row)
{
    int target = cursor_index(cursor_col, cursor_row);
    draw_cell_by_cell(e, cells, screen_cols, false, cursor_seen_on(cells[target]) && is_blank(cells[target].ch) ? target : -1);
    for (int i = 0; i < screen_cells; ++i) e.shown[i] = cells[i];
    e.shown_valid = true;
    place_cursor(e, cells, cursor_col, cursor_row);
    sink_flush(*e.out);
}
