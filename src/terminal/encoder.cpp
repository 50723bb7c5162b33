#include "terminal/encoder.h"

#include <cstdio>
#include <cstring>

#include "screen/cp437.h"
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

namespace {

bool is_sgr(const char* s, size_t n)
{
    return n > 3 && s[0] == '\033' && s[1] == '[' && s[n - 1] == 'm' && std::strspn(s + 2, "0123456789;") == n - 3;
}

void set_charset(Encoder& e, bool acs)
{
    if (e.pen.acs == acs) return;
    sink_put(*e.out, *e.strings, acs ? e.strings->smacs : e.strings->rmacs);
    e.pen.acs = acs;
}

void put_glyph(Encoder& e, uint8_t ch, int width)
{
    const TerminalStrings& s = *e.strings;
    if (s.utf8) {
        char utf8[4];
        sink_put(*e.out, utf8, static_cast<size_t>(cp437_to_utf8(ch, utf8)));
    } else {
        char letter = acs_letter(ch);
        char drawn = letter ? s.acs_map[static_cast<unsigned char>(letter)] : 0;
        bool acs = drawn != 0 && s.smacs.text[0] != '\0';
        set_charset(e, acs);
        char plain = acs ? drawn : letter ? acs_fallback(letter) : cp437_ascii_substitute(ch);
        sink_put(*e.out, &plain, 1);
    }
    // At the right edge the cursor's place depends on the terminal.
    if (++e.col >= width) e.row = e.col = -1;
}

void set_cursor_shown(Encoder& e, bool shown)
{
    if (e.cursor_shown == static_cast<int>(shown)) return;
    sink_put(*e.out, *e.strings, shown ? e.strings->cnorm : e.strings->civis);
    e.cursor_shown = shown;
}

// Blanks the terminal's screen. Where a clear fills it in the colours of the
// blank cell (or there are no colours), it stands for a screen of blank cells.
void clear_terminal(Encoder& e)
{
    set_charset(e, false);
    e.pen_known = false;
    bool fills = e.strings->colours == ColourMode::mono || e.strings->clears_in_pen;
    set_pen(e, fills ? pen_for(e.strings->colours, blank_cell.attr) : Pen{});
    sink_put(*e.out, *e.strings, e.strings->clear);
    e.row = e.col = -1;
    for (Cell& c : e.shown) c = blank_cell;
    e.shown_valid = fills;
}

void show_size_notice(Encoder& e, int width, int height)
{
    char notice[96];
    int n = std::snprintf(notice, sizeof notice, "Battlebroker needs an 80x25 terminal; this one is %dx%d.", width, height);
    clear_terminal(e);
    move_to(e, 0, 0);
    sink_put(*e.out, notice, static_cast<size_t>(n < width ? n : width));
    e.row = e.col = -1;
}

} // namespace

void encoder_start(Encoder& e, const TerminalStrings& strings, ByteSink& out)
{
    e = Encoder{};
    e.strings = &strings;
    e.out = &out;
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

void set_pen(Encoder& e, const Pen& want)
{
    const TerminalStrings& s = *e.strings;
    Pen& p = e.pen;
    if (!e.pen_known || (p.bold && !want.bold) || (p.blink && !want.blink) || (p.reverse && !want.reverse)) {
        // Every terminal's sgr0 also leaves the line-drawing set.
        sink_put(*e.out, s, s.sgr0);
        p = Pen{};
        e.pen_known = true;
    }
    if (want.bold && !p.bold) sink_put(*e.out, s, s.bold);
    if (want.blink && !p.blink) sink_put(*e.out, s, s.blink);
    if (want.reverse && !p.reverse) sink_put(*e.out, s, s.rev);
    p.bold = want.bold, p.blink = want.blink, p.reverse = want.reverse;
    if (s.colours == ColourMode::mono) return;
    put_colours(*e.out, want.fg != p.fg ? s.foreground[want.fg] : nullptr, want.bg != p.bg ? s.background[want.bg] : nullptr);
    p.fg = want.fg, p.bg = want.bg;
}

void move_to(Encoder& e, int row, int col)
{
    if (row == e.row && col == e.col) return;
    const TerminalStrings& s = *e.strings;
    char move[cap_size];
    int params[2] = {row, col};
    const CapString* used = &s.cup;
    int n = s.format(s.cup.text, params, 2, move, sizeof move);
    if (row == e.row && col > e.col && s.cuf.text[0]) {
        char right[cap_size];
        int distance = col - e.col;
        int m = s.format(s.cuf.text, &distance, 1, right, sizeof right);
        if (m >= 0 && (n < 0 || m + s.cuf.pad_bytes < n + s.cup.pad_bytes)) {
            std::memcpy(move, right, static_cast<size_t>(m) + 1);
            n = m;
            used = &s.cuf;
        }
    }
    if (n > 0) {
        sink_put(*e.out, move, static_cast<size_t>(n));
        sink_pad(*e.out, s, *used);
    }
    e.row = row;
    e.col = col;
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
    if (e.too_small || !e.shown_valid || off_x != e.off_x || off_y != e.off_y) clear_terminal(e);
    e.too_small = false;
    e.off_x = off_x;
    e.off_y = off_y;
    bool last_cell_scrolls = e.strings->last_cell_scrolls && width == screen_cols && height == screen_rows;
    for (int i = 0; i < screen_cells; ++i) {
        Cell c = cells[i];
        if (e.shown_valid && e.shown[i] == c) continue;
        e.shown[i] = c;
        if (i == screen_cells - 1 && last_cell_scrolls) continue;
        move_to(e, off_y + i / screen_cols, off_x + i % screen_cols);
        set_pen(e, pen_for(e.strings->colours, c.attr));
        put_glyph(e, c.ch, width);
    }
    e.shown_valid = true;
    Cell under = cells[(cursor_row - 1) * screen_cols + cursor_col - 1];
    move_to(e, off_y + cursor_row - 1, off_x + cursor_col - 1);
    // The PC cursor takes the cell's foreground colour, so it cannot be
    // seen on a cell whose colours are equal.
    set_cursor_shown(e, foreground_of(under.attr) != background_of(under.attr));
    sink_flush(*e.out);
}

void encode_leave(Encoder& e)
{
    set_charset(e, false);
    sink_put(*e.out, *e.strings, e.strings->sgr0);
    sink_put(*e.out, *e.strings, e.strings->cnorm);
    sink_flush(*e.out);
}
