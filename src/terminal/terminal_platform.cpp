// The PC screen on a Linux terminal. The 80x25 cells are shown on the
// terminal's alternate screen, centred when the terminal is larger; code page
// 437 is shown as Unicode (or line drawing and ASCII stand-ins outside UTF-8),
// the PC colours as the nearest palette entries; key sequences become PC key
// words. Every way out gives the terminal back as it was found.
#include "terminal/terminal_platform.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <langinfo.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include "platform/cp437.h"
#include "terminal/capabilities.h"
#include "terminal/encoder.h"
#include "terminal/inherited_signals.h"
#include "terminal/key_decoder.h"
#include "terminal/raw_output.h"
#include "terminal/session.h"
#include "terminal/speaker.h"

namespace {

constexpr int default_escape_delay_ms = 25;

struct TerminalState {
    TerminalEntry entry;
    Encoder encoder;
    ByteSink sink;
    int width = screen_cols;
    int height = screen_rows;
    Cell latest[screen_cells];
    int cursor_col = 1;
    int cursor_row = 1;
    uint8_t input[256]; // bytes read and not yet decoded
    size_t input_length = 0;
    int escape_delay_ms = default_escape_delay_ms;
    MouseEvent mouse{MouseAction::other, 0, 0};
};

TerminalState term;

bool locale_is_utf8()
{
    const char* codeset = nl_langinfo(CODESET);
    return codeset && std::strcmp(codeset, "UTF-8") == 0;
}

void drain_to_stdout(const char* bytes, size_t length, void*)
{
    write_all(bytes, length);
}

void read_size()
{
    struct winsize ws {};
    if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &ws) == 0 && ws.ws_col > 0 && ws.ws_row > 0) {
        term.width = ws.ws_col;
        term.height = ws.ws_row;
    } else {
        term.width = term.entry.width > 0 ? term.entry.width : screen_cols;
        term.height = term.entry.height > 0 ? term.entry.height : screen_rows;
    }
}

void draw_latest()
{
    if (take_resize()) {
        read_size();
        forget_terminal(term.encoder);
    }
    if (take_redraw()) forget_terminal(term.encoder);
    encode_frame(term.encoder, term.latest, term.cursor_col, term.cursor_row, term.width, term.height);
}

// Reads what the terminal has sent, waiting at most `timeout_ms` (-1 for
// as long as it takes). Returns whether bytes came. A terminal that has gone
// away ends the program as a hangup would.
bool read_input(int timeout_ms)
{
    pollfd p{STDIN_FILENO, POLLIN, 0};
    int ready = poll(&p, 1, timeout_ms);
    if (ready <= 0) return false;
    if (p.revents & (POLLERR | POLLNVAL)) end_as_signal(SIGHUP);
    size_t room = sizeof term.input - term.input_length;
    if (room == 0) return false;
    ssize_t n = read(STDIN_FILENO, term.input + term.input_length, room);
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) return false;
    if (n <= 0) end_as_signal(SIGHUP);
    term.input_length += static_cast<size_t>(n);
    return true;
}

void consume_input(size_t n)
{
    std::memmove(term.input, term.input + n, term.input_length - n);
    term.input_length -= n;
}

// A click of the left button or a turn of the wheel on a cell of the 80x25
// screen, where it stands on the terminal, while it is shown; anything else
// is let go.
bool take_mouse(const MouseReport& r)
{
    return !term.encoder.too_small && mouse_on_screen(r, term.encoder.off_x, term.encoder.off_y, term.mouse);
}

int escape_delay_from_environment()
{
    const char* text = std::getenv("ESCDELAY");
    if (!text || !*text) return default_escape_delay_ms;
    char* end = nullptr;
    long ms = std::strtol(text, &end, 10);
    if (*end != '\0' || ms < 0) return default_escape_delay_ms;
    return ms > 10000 ? 10000 : static_cast<int>(ms);
}

class TerminalPlatform final : public Platform {
public:
    KeyWord read_key(bool extended) override
    {
        for (;;) {
            if (term.input_length > 0) {
                DecodeResult r = decode_key(term.entry.keys, term.input, term.input_length, false, extended);
                // The start of a longer key: the rest follows at once, or
                // the bytes are all there is.
                if (r.what == Decoded::need_more && !read_input(term.escape_delay_ms))
                    r = decode_key(term.entry.keys, term.input, term.input_length, true, extended);
                if (r.what == Decoded::need_more) continue;
                consume_input(r.used);
                if (r.what == Decoded::key && r.word != 0) return r.word;
                if (r.what == Decoded::mouse && take_mouse(r.mouse)) return key::mouse;
                continue;
            }
            // Interrupted by a signal: a resize or a resume may want the
            // screen drawn anew; an unchanged frame sends nothing.
            if (!read_input(-1) && session_taken()) draw_latest();
        }
    }

    MouseEvent mouse_event() override { return term.mouse; }

    bool key_waiting() override
    {
        if (term.input_length > 0) return true;
        pollfd p{STDIN_FILENO, POLLIN, 0};
        return poll(&p, 1, 0) > 0 && (p.revents & POLLIN);
    }

    void show(const Cell* cells, int cursor_col, int cursor_row) override
    {
        std::memcpy(term.latest, cells, sizeof term.latest);
        term.cursor_col = cursor_col;
        term.cursor_row = cursor_row;
        if (session_taken()) draw_latest();
    }

    bool speaker() override { return speaker_present(); }
    void tone_on(int hz) override { speaker_on(hz); }
    void tone_off() override { speaker_off(); }

    void wait_ms(int ms) override { sleep_ms(ms); }

    const char* take_terminal() override
    {
        if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)) return "battlebroker: standard input and output must be a terminal.";
        if (const char* reason = read_terminal_entry(STDOUT_FILENO, locale_is_utf8(), term.entry)) return reason;
        term.escape_delay_ms = escape_delay_from_environment();
        term.sink = ByteSink{};
        term.sink.drain = drain_to_stdout;
        encoder_start(term.encoder, term.entry.output, term.sink);
        read_size();
        find_speaker(STDOUT_FILENO);
        term.input_length = 0;
        return take_session(term.entry);
    }

    void hand_back_terminal() override
    {
        if (!session_taken()) return;
        speaker_off();
        encode_leave(term.encoder);
        hand_back_session();
    }

    // Every byte that is not plain ASCII text goes out as its glyph, so no
    // text from a file reaches the terminal as a control sequence.
    void write_stdout(const char* text, size_t length) override
    {
        char glyphs[2048];
        size_t n = 0;
        bool utf8 = locale_is_utf8();
        for (size_t i = 0; i < length; ++i) {
            if (n + 4 > sizeof glyphs) {
                write_all(glyphs, n);
                n = 0;
            }
            auto b = static_cast<uint8_t>(text[i]);
            if (b == '\n' || (b >= 0x20 && b < 0x7F))
                glyphs[n++] = static_cast<char>(b);
            else if (utf8)
                n += static_cast<size_t>(cp437_to_utf8(b, glyphs + n));
            else
                glyphs[n++] = cp437_ascii_substitute(b);
        }
        write_all(glyphs, n);
    }

    void write_stderr(const char* text, size_t length) override { write_all_to(STDERR_FILENO, text, length); }

    [[noreturn]] void exit_process(int status) override
    {
        hand_back_terminal();
        std::fflush(stdout);
        std::_Exit(status);
    }

    bool file_exists(const char* name) override { return access(name, F_OK) == 0; }

    void start_program(const char* path, char* const argv[]) override
    {
        hand_back_terminal();
        std::fflush(stdout);
        // The next program gets standard input, output and error only, and
        // the signals as the launcher was given them.
        close_range(3, ~0U, CLOSE_RANGE_CLOEXEC);
        restore_inherited_signals();
        execv(path, argv);
        // It did not start: the launcher goes on to say so, and a closed
        // terminal must not end it unseen.
        signal(SIGPIPE, SIG_IGN);
    }
};

TerminalPlatform platform;

} // namespace

Platform& terminal_platform()
{
    return platform;
}
