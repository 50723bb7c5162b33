#include "terminal/capabilities.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <term.h>

#include "terminal/line_drawing.h"
#include "terminal/param_string.h"

namespace {

char reason[160];

// The terminal's string for capability `name`, or nullptr when it has none.
const char* capability(const char* name)
{
    char* s = tigetstr(name);
    return s == nullptr || s == reinterpret_cast<char*>(-1) ? nullptr : s;
}

// A capability with its padding marks removed; empty when the terminal has
// none, or one too long to be a sensible string.
void read_string(const char* name, char* to)
{
    to[0] = '\0';
    const char* s = capability(name);
    if (!s || std::strlen(s) >= cap_size) return;
    strip_padding(s, to, cap_size, true);
}

// The parameterised strings the encoder uses are formatted here without the
// terminal library where possible; the library formats the rest.
int format_any(const char* cap, const int* params, int count, char* out, size_t size)
{
    int n = format_param(cap, params, count, out, size);
    if (n >= 0) return n;
    int p[9] = {};
    for (int i = 0; i < count && i < 9; ++i) p[i] = params[i];
    const char* s = tiparm(cap, p[0], p[1], p[2], p[3], p[4], p[5], p[6], p[7], p[8]);
    if (!s || std::strlen(s) >= size) return -1;
    std::memcpy(out, s, std::strlen(s) + 1);
    return static_cast<int>(std::strlen(s));
}

void read_colours(TerminalStrings& s)
{
    const char* setaf = capability("setaf");
    const char* setab = capability("setab");
    s.colours = colour_mode_for(tigetnum("colors"), setaf && setab);
    if (s.colours == ColourMode::mono) return;
    // Each PC colour's strings, formatted once: a colour change is then a copy.
    char stripped[cap_size];
    for (int c = 0; c < 16; ++c) {
        int colour = terminal_colour(s.colours, c);
        strip_padding(tiparm(setaf, colour), stripped, sizeof stripped, true);
        std::memcpy(s.foreground[c], stripped, sizeof stripped);
        strip_padding(tiparm(setab, colour), stripped, sizeof stripped, true);
        std::memcpy(s.background[c], stripped, sizeof stripped);
    }
}

void read_keys(KeyDecoder& d, bool utf8)
{
    d = KeyDecoder{};
    d.utf8 = utf8;
    for (int i = 0; i < key_capability_count; ++i)
        add_key_sequence(d, capability(key_capabilities[i].name), key_capabilities[i].key);
    add_common_key_sequences(d);
}

} // namespace

const char* read_terminal_entry(int fd, bool utf8, TerminalEntry& entry)
{
    const char* type = std::getenv("TERM");
    int status = 0;
    if (setupterm(nullptr, fd, &status) != 0) {
        std::snprintf(reason, sizeof reason, "battlebroker: cannot use the terminal type \"%.60s\".", type ? type : "");
        return reason;
    }
    TerminalStrings& s = entry.output;
    s = TerminalStrings{};
    const char* names[] = {"sgr0", "bold", "blink", "rev", "civis", "cnorm", "smacs", "rmacs", "clear", "cup", "cuf"};
    char* targets[] = {s.sgr0, s.bold, s.blink, s.rev, s.civis, s.cnorm, s.smacs, s.rmacs, s.clear, s.cup, s.cuf};
    for (size_t i = 0; i < sizeof names / sizeof names[0]; ++i) read_string(names[i], targets[i]);
    read_acs_map(capability("acsc"), s.acs_map);
    read_colours(s);
    s.utf8 = utf8;
    s.last_cell_scrolls = tigetflag("am") > 0 && tigetflag("xenl") <= 0;
    s.clears_in_pen = tigetflag("bce") > 0;
    s.format = format_any;

    read_string("smcup", entry.smcup);
    read_string("rmcup", entry.rmcup);
    read_string("smkx", entry.smkx);
    read_string("rmkx", entry.rmkx);
    read_string("enacs", entry.enacs);
    read_string("op", entry.op);
    entry.height = tigetnum("lines");
    entry.width = tigetnum("cols");
    read_keys(entry.keys, utf8);
    return nullptr;
}
