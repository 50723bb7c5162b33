#include "terminal/session_bytes.h"

#include <cstring>
#include <initializer_list>

namespace {

// A terminal string and its pad characters; a string that does not fit is
// left out whole rather than cut.
void append(PreparedBytes& to, const CapString& cap, char padding_byte)
{
    size_t n = std::strlen(cap.text);
    if (to.length + n + static_cast<size_t>(cap.pad_bytes) > sizeof to.text) return;
    std::memcpy(to.text + to.length, cap.text, n);
    to.length += n;
    for (int i = 0; i < cap.pad_bytes; ++i) to.text[to.length++] = padding_byte;
    to.wait_ms += cap.wait_ms;
}

} // namespace

// The cursor's place is saved before the program's screen is taken and
// restored after it is left, so the user's text goes on at the very cell
// where it stopped; xterm's alternate screen (mode 1049) saves and restores
// it itself. Without a screen of its own the terminal keeps the program's
// last frame: the user's text then goes on below it.
void prepare_session_bytes(const TerminalEntry& entry, SessionBytes& bytes)
{
    const char pad = entry.output.padding_byte;
    const bool no_screen = entry.smcup.text[0] == '\0';
    const bool save_cursor = !no_screen && std::strstr(entry.smcup.text, "\033[?1049h") == nullptr;
    bytes = SessionBytes{};
    for (const CapString* c : {&entry.sc, &entry.smcup, &entry.enacs, &entry.smkx, &entry.mouse_on, &entry.underline_cursor}) {
        if (c == &entry.sc && !save_cursor) continue;
        append(bytes.start, *c, pad);
        append(bytes.resume, *c, pad);
    }
    bytes.resume.wait_ms = 0; // a signal handler does not sleep
    for (const CapString* c : {&entry.output.sgr0, &entry.op, &entry.output.cnorm, &entry.cursor_shape_back, &entry.mouse_off,
                               &entry.rmkx, &entry.rmcup, &entry.rc}) {
        if (c == &entry.rc && !save_cursor) continue;
        append(bytes.restore, *c, pad);
    }
    bytes.restore.wait_ms = 0;
    if (no_screen) {
        CapString bottom{};
        int place[2] = {entry.height > 0 ? entry.height - 1 : 0, 0};
        if (entry.output.format(entry.output.cup.text, place, 2, bottom.text, sizeof bottom.text) < 0) bottom.text[0] = '\0';
        bottom.pad_bytes = entry.output.cup.pad_bytes;
        append(bytes.leave, bottom, pad);
    }
    for (const CapString* c : {&entry.cursor_shape_back, &entry.mouse_off, &entry.rmkx, &entry.rmcup, &entry.rc}) {
        if (c == &entry.rc && !save_cursor) continue;
        append(bytes.leave, *c, pad);
    }
}
