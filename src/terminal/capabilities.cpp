#include "terminal/capabilities.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <termios.h>

#include <term.h>

#include "terminal/line_drawing.h"
#include "terminal/param_string.h"
#include "terminal/raw_output.h"

namespace {

char reason[160];

// The terminal's string for capability `name`, or nullptr when it has none.
const char* capability(const char* name)
{
    char* s = tigetstr(name);
    return s == nullptr || s == reinterpret_cast<char*>(-1) ? nullptr : s;
}

// How the delays of the entry's padding marks are kept: the mandatory ones
// always, the others only on a terminal without flow control, at or above
// its padding baud rate; as pad characters at the line's speed, or as a
// wait where the terminal has no pad character.
struct Padding {
    bool normal_delays;
    long baud;
    bool waits;
};

long baud_of(int fd)
{
    struct termios t;
    if (tcgetattr(fd, &t) != 0) return 0;
    struct Speed {
        speed_t code;
        long baud;
    };
    constexpr Speed speeds[] = {{B300, 300},       {B1200, 1200},     {B2400, 2400},     {B4800, 4800},
                                {B9600, 9600},     {B19200, 19200},   {B38400, 38400},   {B57600, 57600},
                                {B115200, 115200}, {B230400, 230400}, {B460800, 460800}, {B921600, 921600}};
    speed_t code = cfgetospeed(&t);
    for (const Speed& s : speeds)
        if (s.code == code) return s.baud;
    return 0;
}

Padding padding_of(int fd)
{
    Padding p;
    p.baud = baud_of(fd);
    int pb = tigetnum("pb");
    p.normal_delays = tigetflag("xon") <= 0 && pb > 0 && p.baud >= pb;
    p.waits = tigetflag("npc") > 0 || p.baud <= 0;
    return p;
}

// A capability with its padding marks taken out and their delays kept as
// `padding` says; empty when the terminal has none, or one too long to be a
// sensible string.
void read_string(const char* name, CapString& to, const Padding& padding)
{
    to = CapString{};
    const char* s = capability(name);
    if (!s || std::strlen(s) >= cap_size) return;
    int delay = strip_padding(s, to.text, cap_size, padding.normal_delays);
    if (delay <= 0) return;
    if (padding.waits)
        to.wait_ms = static_cast<uint16_t>(delay);
    else
        to.pad_bytes = static_cast<uint16_t>(pad_characters(delay, padding.baud));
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
    s.palette = palette_for(std::getenv("TERM"));
    if (s.colours == ColourMode::mono) return;
    // Each PC colour's strings, formatted once: a colour change is then a copy.
    char stripped[cap_size];
    for (int c = 0; c < 16; ++c) {
        strip_padding(tiparm(setaf, terminal_colour(s.colours, c)), stripped, sizeof stripped, false);
        std::memcpy(s.foreground[c], stripped, sizeof stripped);
        strip_padding(tiparm(setab, terminal_background(s.colours, s.palette, c)), stripped, sizeof stripped, false);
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

// Where the entry can shape the cursor (the extended Ss and Se), it is the
// PC's blinking underline while the launcher runs.
void read_cursor_shape(TerminalEntry& entry)
{
    entry.underline_cursor = entry.cursor_shape_back = CapString{};
    const char* ss = capability("Ss");
    if (!ss) return;
    const char* on = tiparm(ss, 3);
    const char* se = capability("Se");
    const char* off = se ? se : tiparm(ss, 0);
    if (!on || !off || std::strlen(on) >= cap_size || std::strlen(off) >= cap_size) return;
    std::memcpy(entry.underline_cursor.text, on, std::strlen(on) + 1);
    std::memcpy(entry.cursor_shape_back.text, off, std::strlen(off) + 1);
}

// GNU screen holds a typed Esc back while it reports the mouse, in every
// mode it has, until another key comes: one Esc would do nothing, and an
// Esc and a letter would be lost. Its sessions say so in STY.
bool inside_gnu_screen()
{
    const char* session = std::getenv("STY");
    return session && *session;
}

// Where the entry has a mouse, its clicks are reported (xterm's mode 1000)
// with the coordinates that suit any size (mode 1006): by the entry's own
// XM string where it has one. Not inside GNU screen.
void read_mouse(TerminalEntry& entry)
{
    entry.mouse_on = entry.mouse_off = CapString{};
    entry.keys.mouse = capability("kmous") != nullptr && !inside_gnu_screen();
    if (!entry.keys.mouse) return;
    const char* xm = capability("XM");
    const char* on = xm ? tiparm(xm, 1) : "\033[?1000h\033[?1006h";
    if (on && std::strlen(on) < cap_size) std::memcpy(entry.mouse_on.text, on, std::strlen(on) + 1);
    const char* off = xm ? tiparm(xm, 0) : "\033[?1006l\033[?1000l";
    if (off && std::strlen(off) < cap_size) std::memcpy(entry.mouse_off.text, off, std::strlen(off) + 1);
}

} // namespace

const char* read_terminal_entry(int fd, bool utf8, TerminalEntry& entry)
{
    // The type as the message shows it: its control characters made
    // visible, so a TERM can never reach the terminal as a sequence.
    char type[64];
    visible_text(std::getenv("TERM"), type, sizeof type);
    int status = 0;
    // The library refuses a hard-copy type (status 1), and an unknown or a
    // generic one (status 0).
    bool known = setupterm(nullptr, fd, &status) == 0;
    if (!known && status != 1) {
        std::snprintf(reason, sizeof reason, "battlebroker: cannot use the terminal type \"%s\".", type);
        return reason;
    }
    if (!known || !capability("cup") || tigetflag("hc") > 0 || tigetflag("gn") > 0) {
        std::snprintf(reason, sizeof reason, "battlebroker: the terminal type \"%s\" cannot place the cursor.", type);
        return reason;
    }
    Padding padding = padding_of(fd);
    TerminalStrings& s = entry.output;
    s = TerminalStrings{};
    const char* names[] = {"sgr0", "bold", "blink", "rev", "civis", "cnorm", "smacs", "rmacs", "clear",
                           "cup",  "cuf",  "home",  "cr",  "cuf1",  "cub1",  "cub",   "cud1",  "cud",
                           "cuu1", "cuu",  "hpa",   "vpa", "ech",   "el",    "rep"};
    CapString* targets[] = {&s.sgr0, &s.bold, &s.blink, &s.rev, &s.civis, &s.cnorm, &s.smacs, &s.rmacs, &s.clear,
                            &s.cup,  &s.cuf,  &s.home,  &s.cr,  &s.cuf1,  &s.cub1,  &s.cub,   &s.cud1,  &s.cud,
                            &s.cuu1, &s.cuu,  &s.hpa,   &s.vpa, &s.ech,   &s.el,    &s.rep};
    static_assert(sizeof names / sizeof names[0] == sizeof targets / sizeof targets[0]);
    for (size_t i = 0; i < sizeof names / sizeof names[0]; ++i) read_string(names[i], *targets[i], padding);
    read_acs_map(capability("acsc"), s.acs_map);
    read_colours(s);
    s.utf8 = utf8;
    s.last_cell_scrolls = tigetflag("am") > 0 && tigetflag("xenl") <= 0;
    s.clears_in_pen = tigetflag("bce") > 0;
    s.format = format_any;
    const char* pad = capability("pad");
    s.padding_byte = pad ? pad[0] : '\0';
    s.wait = sleep_ms;

    const char* session_names[] = {"smcup", "rmcup", "smkx", "rmkx", "enacs", "op", "sc", "rc"};
    CapString* session_targets[] = {&entry.smcup, &entry.rmcup, &entry.smkx, &entry.rmkx,
                                    &entry.enacs, &entry.op,    &entry.sc,   &entry.rc};
    for (size_t i = 0; i < sizeof session_names / sizeof session_names[0]; ++i)
        read_string(session_names[i], *session_targets[i], padding);
    read_mouse(entry);
    read_cursor_shape(entry);
    entry.height = tigetnum("lines");
    entry.width = tigetnum("cols");
    read_keys(entry.keys, utf8);
    return nullptr;
}
