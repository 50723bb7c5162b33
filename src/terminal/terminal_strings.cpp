/*
 * Sends a terminal's capability strings through a byte sink and works out their length without
 * sending them. Bytes gather in the sink until it is full, a padding wait is due or sink_flush is
 * called, and then go to its drain. param_length needs the CapCost that cap_cost_of made from the
 * same string. The pen functions send the difference from the caller's Pen and update it, so that
 * Pen has to match what the terminal last received.
 */
#include "terminal/terminal_strings.h"

#include <cstring>

namespace {

int digits(int n)
{
    int d = 1;
    for (n = n < 0 ? -n : n; n >= 10; n /= 10) ++d;
    return d;
}

bool is_sgr(const char* s, size_t n)
{
    // The digits and semicolons must end right at the final m: in "\033[31m" n is 5 and two
    // characters match. A bare "\033[m" is refused, as n is 3.
    return n > 3 && s[0] == '\033' && s[1] == '[' && s[n - 1] == 'm' && std::strspn(s + 2, "0123456789;") == n - 3;
}

} // namespace

void sink_flush(ByteSink& out)
{
    // Without a drain the bytes are dropped, but the buffer is still emptied, so sink_put can go
    // on.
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
        // The buffered string must reach the drain first, or the wait would pass before the
        // terminal has anything to work on.
        sink_flush(out);
        s.wait(cap.wait_ms);
    }
}

void sink_put(ByteSink& out, const TerminalStrings& s, const CapString& cap)
{
    sink_put(out, cap.text);
    sink_pad(out, s, cap);
}

// Walks the string once: "\033[%i%p1%d;%p2%dH" gives fixed 4, increment 1 and both uses set. Any
// other % sequence gives up with simple false, and param_length then formats the string instead.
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

bool present(const CapString& cap)
{
    return cap.text[0] != '\0';
}

int cap_length(const CapString& cap)
{
    return present(cap) ? static_cast<int>(std::strlen(cap.text)) + cap.pad_bytes : unreachable;
}

// The length of a string sent `times` times.
int repeated_length(const CapString& cap, int times)
{
    // Absence is tested before multiplying, since five times unreachable would already overflow an
    // int.
    return present(cap) ? times * cap_length(cap) : unreachable;
}

// The length of `cap` with its numbers, padding included; `unreachable`
// when the terminal has no such string.
int param_length(const TerminalStrings& s, const CapString& cap, const CapCost& cost, int p1, int p2)
{
    if (!present(cap)) return unreachable;
    // For "\033[%i%p1%d;%p2%dH" with 9 and 79 this is 4 + 2 + 2 = 8, the length of "\033[10;80H".
    if (cost.simple)
        return cost.fixed + (cost.uses[0] ? digits(p1 + cost.increment) : 0) + (cost.uses[1] ? digits(p2 + cost.increment) : 0);
    char out[cap_size];
    int params[2] = {p1, p2};
    int n = s.format(cap.text, params, 2, out, sizeof out);
    return n < 0 ? unreachable : n + cap.pad_bytes;
}

void put_param(ByteSink& out, const TerminalStrings& s, const CapString& cap, int p1, int p2)
{
    char text[cap_size];
    int params[2] = {p1, p2};
    int n = s.format(cap.text, params, 2, text, sizeof text);
    if (n <= 0) return;
    sink_put(out, text, static_cast<size_t>(n));
    sink_pad(out, s, cap);
}

void put_times(ByteSink& out, const TerminalStrings& s, const CapString& cap, int times)
{
    for (int i = 0; i < times; ++i) sink_put(out, s, cap);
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
    // Bold, blink and reverse are turned off only through sgr0, which resets the whole pen, so
    // whatever `want` still asks for is sent again below.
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
    // Drops the m of the first and the "\033[" of the second: "\033[31m" and "\033[44m" go out as
    // "\033[31;44m", 8 bytes instead of 10.
    sink_put(out, fg, nf - 1);
    sink_put(out, ";", 1);
    sink_put(out, bg + 2);
}
