// The PC screen on a Linux terminal. The 80x25 cells are shown on the
// terminal's alternate screen, centred when the terminal is larger; code page
// 437 is shown as Unicode (or line drawing and ASCII stand-ins outside UTF-8),
// the PC colours as the nearest palette entries; key sequences become PC key
// words. Every way out gives the terminal back as it was found.
#include "screen/terminal_platform.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <initializer_list>
#include <langinfo.h>
#include <linux/kd.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <curses.h>

#include "screen/cp437.h"
#include "screen/pc_keys.h"
#include "screen/stop_cleanup.h"

namespace {

enum class ColourMode { mono, ansi8, ansi16, palette256 };

// The PC's sixteen colours.
constexpr int pc_rgb[16][3] = {
    {0x00, 0x00, 0x00}, {0x00, 0x00, 0xAA}, {0x00, 0xAA, 0x00}, {0x00, 0xAA, 0xAA},
    {0xAA, 0x00, 0x00}, {0xAA, 0x00, 0xAA}, {0xAA, 0x55, 0x00}, {0xAA, 0xAA, 0xAA},
    {0x55, 0x55, 0x55}, {0x55, 0x55, 0xFF}, {0x55, 0xFF, 0x55}, {0x55, 0xFF, 0xFF},
    {0xFF, 0x55, 0x55}, {0xFF, 0x55, 0xFF}, {0xFF, 0xFF, 0x55}, {0xFF, 0xFF, 0xFF},
};

// PC colour order to ANSI colour order (1 is blue on the PC, red in ANSI).
constexpr short pc_to_ansi[8] = {COLOR_BLACK, COLOR_BLUE, COLOR_GREEN, COLOR_CYAN,
                                 COLOR_RED, COLOR_MAGENTA, COLOR_YELLOW, COLOR_WHITE};

struct TerminalState {
    bool taken = false;
    bool utf8 = false; // the locale's character set, read when the terminal is taken
    char foreground[16][32]; // the terminal's string for each PC colour
    char background[16][32];
    SCREEN* screen = nullptr;
    ColourMode colours = ColourMode::mono;
    int off_x = 0;
    int off_y = 0;
    bool too_small = false; // the size notice is shown, for notice_width x notice_height
    int notice_width = 0;
    int notice_height = 0;
    bool shown_valid = false;
    Cell shown[screen_cells];
    Cell latest[screen_cells];
    int cursor_col = 1;
    int cursor_row = 1;
    int tone_fd = -1;
    struct termios saved_modes;  // the user's, given back at every way out
    struct termios program_modes; // the launcher's own, taken again on resume
    char restore[256];
    size_t restore_length = 0;
    char resume[256];
    size_t resume_length = 0;
    char reason[160];
};

TerminalState term;

bool locale_is_utf8()
{
    const char* codeset = nl_langinfo(CODESET);
    return codeset && std::strcmp(codeset, "UTF-8") == 0;
}

// ---- giving the terminal back from inside a signal handler ----

// The terminal's string for capability `name`, or nullptr when it has none.
const char* capability(const char* name)
{
    char* s = tigetstr(name);
    return s == nullptr || s == reinterpret_cast<char*>(-1) ? nullptr : s;
}

void append_capability(char* to, size_t& length, size_t size, const char* name)
{
    const char* s = capability(name);
    if (!s) return;
    size_t n = std::strlen(s);
    if (length + n > size) return;
    std::memcpy(to + length, s, n);
    length += n;
}

// What the handlers write: leaving the program's screen, and coming back.
void prepare_signal_bytes()
{
    term.restore_length = 0;
    for (const char* name : {"sgr0", "op", "cnorm", "rmkx", "rmcup"})
        append_capability(term.restore, term.restore_length, sizeof term.restore, name);
    term.resume_length = 0;
    for (const char* name : {"smcup", "smkx"}) append_capability(term.resume, term.resume_length, sizeof term.resume, name);
}

void write_all(const char* bytes, size_t length)
{
    while (length > 0) {
        ssize_t n = write(STDOUT_FILENO, bytes, length);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;
        bytes += n;
        length -= static_cast<size_t>(n);
    }
}

// The signal handlers make only async-signal-safe calls: what they write and
// the terminal modes they set were prepared when the terminal was taken.
void leave_terminal_now()
{
    if (term.tone_fd >= 0) ioctl(term.tone_fd, KIOCSOUND, 0);
    write_all(term.restore, term.restore_length);
    tcsetattr(STDIN_FILENO, TCSADRAIN, &term.saved_modes);
}

void restore_and_end(int sig)
{
    remove_registered_file();
    leave_terminal_now();
    _exit(128 + sig);
}

// A crash still gives the terminal back, then dies of its signal.
void restore_and_crash(int sig)
{
    leave_terminal_now();
    signal(sig, SIG_DFL);
    raise(sig);
}

volatile sig_atomic_t redraw_pending;

void install_handler(int sig, void (*handler)(int), int flags = 0)
{
    struct sigaction sa {};
    sa.sa_handler = handler;
    sa.sa_flags = flags;
    sigfillset(&sa.sa_mask);
    sigaction(sig, &sa, nullptr);
}

// Stopped, the terminal is the user's; resumed, the program takes it again
// and the screen is drawn anew at the next chance.
void stop_and_resume(int)
{
    int saved_errno = errno;
    leave_terminal_now();
    install_handler(SIGTSTP, SIG_DFL);
    sigset_t tstp;
    sigemptyset(&tstp);
    sigaddset(&tstp, SIGTSTP);
    sigprocmask(SIG_UNBLOCK, &tstp, nullptr);
    raise(SIGTSTP);
    // Here again after SIGCONT.
    install_handler(SIGTSTP, stop_and_resume);
    tcsetattr(STDIN_FILENO, TCSADRAIN, &term.program_modes);
    write_all(term.resume, term.resume_length);
    redraw_pending = 1;
    errno = saved_errno;
}

void resumed(int)
{
    int saved_errno = errno;
    tcsetattr(STDIN_FILENO, TCSADRAIN, &term.program_modes);
    redraw_pending = 1;
    errno = saved_errno;
}

constexpr int ending_signals[] = {SIGTERM, SIGHUP, SIGINT, SIGQUIT};
constexpr int crash_signals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};

void install_signal_handlers()
{
    for (int sig : ending_signals) install_handler(sig, restore_and_end);
    for (int sig : crash_signals) install_handler(sig, restore_and_crash, SA_RESETHAND);
    install_handler(SIGTSTP, stop_and_resume);
    install_handler(SIGCONT, resumed);
}

void remove_signal_handlers()
{
    for (int sig : ending_signals) install_handler(sig, SIG_DFL);
    for (int sig : crash_signals) install_handler(sig, SIG_DFL);
    install_handler(SIGTSTP, SIG_DFL);
    install_handler(SIGCONT, SIG_DFL);
}

// ---- colours ----

short nearest_palette_entry(const int rgb[3])
{
    // Only the colour cube and the grey ramp: entries 0-15 follow the theme.
    constexpr int levels[6] = {0, 95, 135, 175, 215, 255};
    short best = 16;
    long best_distance = -1;
    auto consider = [&](short index, int r, int g, int b) {
        long d = long(r - rgb[0]) * (r - rgb[0]) + long(g - rgb[1]) * (g - rgb[1]) + long(b - rgb[2]) * (b - rgb[2]);
        if (best_distance < 0 || d < best_distance) best = index, best_distance = d;
    };
    for (int r = 0; r < 6; ++r)
        for (int g = 0; g < 6; ++g)
            for (int b = 0; b < 6; ++b) consider(static_cast<short>(16 + 36 * r + 6 * g + b), levels[r], levels[g], levels[b]);
    for (int k = 0; k < 24; ++k) consider(static_cast<short>(232 + k), 8 + 10 * k, 8 + 10 * k, 8 + 10 * k);
    return best;
}

// The terminal's strings for the pen, the cursor and the screen.
struct Strings {
    const char* setaf;
    const char* setab;
    const char* sgr0;
    const char* bold;
    const char* blink;
    const char* rev;
    const char* cup;
    const char* cuf;
    const char* civis;
    const char* cnorm;
    const char* smacs;
    const char* rmacs;
    const char* clear;
    bool last_cell_scrolls; // automatic margins without the newline glitch
    bool clears_in_pen;     // a clear fills the screen with the pen's background
};

Strings strings;

void find_strings()
{
    strings = {capability("setaf"), capability("setab"), capability("sgr0"),  capability("bold"),  capability("blink"),
               capability("rev"),   capability("cup"),   capability("cuf"),   capability("civis"), capability("cnorm"),
               capability("smacs"), capability("rmacs"), capability("clear"), false, false};
    strings.last_cell_scrolls = tigetflag("am") > 0 && tigetflag("xenl") <= 0;
    strings.clears_in_pen = tigetflag("bce") > 0;
}

void set_up_colours()
{
    term.colours = ColourMode::mono;
    int colours = tigetnum("colors");
    if (!strings.setaf || !strings.setab || colours < 8) return;
    term.colours = colours >= 256 ? ColourMode::palette256 : colours >= 16 ? ColourMode::ansi16 : ColourMode::ansi8;
    // Each PC colour's strings, formatted once: a colour change is then a copy.
    for (int c = 0; c < 16; ++c) {
        short entry = term.colours == ColourMode::palette256 ? nearest_palette_entry(pc_rgb[c])
                      : term.colours == ColourMode::ansi16   ? static_cast<short>(pc_to_ansi[c & 7] + (c & 8))
                                                             : pc_to_ansi[c & 7];
        std::snprintf(term.foreground[c], sizeof term.foreground[c], "%s", tiparm(strings.setaf, entry));
        std::snprintf(term.background[c], sizeof term.background[c], "%s", tiparm(strings.setab, entry));
    }
}

// How a PC attribute is shown on this terminal.
struct Pen {
    short fg = -1; // PC colour; -1 the terminal's own colour
    short bg = -1;
    bool bold = false;
    bool blink = false;
    bool reverse = false;
    bool acs = false;
};

Pen pen_for(uint8_t attr)
{
    int fg = foreground_of(attr);
    int bg = background_of(attr);
    Pen p;
    p.blink = blinks(attr);
    switch (term.colours) {
    case ColourMode::palette256:
    case ColourMode::ansi16:
        p.fg = static_cast<short>(fg);
        p.bg = static_cast<short>(bg);
        break;
    case ColourMode::ansi8:
        p.fg = static_cast<short>(fg & 7);
        p.bg = static_cast<short>(bg);
        p.bold = (fg & 8) != 0;
        // A bright colour on its own base colour (the highlight's white on
        // light grey) is one colour here: dark on a light colour instead.
        if ((fg & 7) == bg && fg != bg) p.fg = bg == 7 || bg == 6 || bg == 3 || bg == 2 ? 0 : 7;
        break;
    case ColourMode::mono:
        // Light grey behind is the highlight and the title bars.
        p.reverse = bg == 7 && fg != bg;
        p.bold = (fg & 8) != 0 && fg != 8;
        break;
    }
    return p;
}

// ---- characters outside UTF-8 ----

chtype line_drawing(uint8_t b)
{
    switch (b) {
    case 0xC4: case 0xCD: return ACS_HLINE;
    case 0xB3: case 0xBA: return ACS_VLINE;
    case 0xDA: case 0xC9: case 0xD6: case 0xD5: return ACS_ULCORNER;
    case 0xBF: case 0xBB: case 0xB7: case 0xB8: return ACS_URCORNER;
    case 0xC0: case 0xC8: case 0xD3: case 0xD4: return ACS_LLCORNER;
    case 0xD9: case 0xBC: case 0xBD: case 0xBE: return ACS_LRCORNER;
    case 0xC3: case 0xCC: case 0xC7: case 0xC6: return ACS_LTEE;
    case 0xB4: case 0xB9: case 0xB6: case 0xB5: return ACS_RTEE;
    case 0xC2: case 0xCB: case 0xD2: case 0xD1: return ACS_TTEE;
    case 0xC1: case 0xCA: case 0xD0: case 0xCF: return ACS_BTEE;
    case 0xC5: case 0xCE: case 0xD7: case 0xD8: return ACS_PLUS;
    case 0xB0: case 0xB1: case 0xB2: return ACS_CKBOARD;
    case 0xDB: case 0xFE: return ACS_BLOCK;
    case 0x07: case 0xF9: case 0xFA: return ACS_BULLET;
    case 0xF8: return ACS_DEGREE;
    case 0xF1: return ACS_PLMINUS;
    default: return static_cast<chtype>(static_cast<unsigned char>(cp437_ascii_substitute(b)));
    }
}

// ---- showing the screen ----

// Only the cells that changed since the screen was last shown are sent, each
// change in its shortest form: a cursor move only where the next cell is not
// where the cursor stands, a colour only where it differs from the pen's.
struct Output {
    char bytes[16384]; // a whole frame is about 4 KiB; more is sent in parts
    size_t used = 0;
    bool pen_known = false;
    Pen pen;
    int row = -1; // where the terminal's cursor is; -1 unknown
    int col = -1;
    int cursor_shown = -1; // unknown
};

Output out;

void flush_output()
{
    write_all(out.bytes, out.used);
    out.used = 0;
}

void put_bytes(const char* text, size_t n)
{
    if (out.used + n > sizeof out.bytes) flush_output();
    std::memcpy(out.bytes + out.used, text, n);
    out.used += n;
}

void put(const char* text)
{
    if (text) put_bytes(text, std::strlen(text));
}

// "\e[...m" strings can share one sequence; others are sent one after the other.
void put_colours(const char* fg, const char* bg)
{
    if (!fg || !bg) {
        put(fg);
        put(bg);
        return;
    }
    size_t nf = std::strlen(fg), nb = std::strlen(bg);
    bool ansi = nf > 3 && nb > 3 && fg[0] == '\033' && fg[1] == '[' && fg[nf - 1] == 'm' && bg[0] == '\033' && bg[1] == '[' &&
                bg[nb - 1] == 'm' && std::strspn(fg + 2, "0123456789;") == nf - 3 && std::strspn(bg + 2, "0123456789;") == nb - 3;
    if (!ansi) {
        put(fg);
        put(bg);
        return;
    }
    put_bytes(fg, nf - 1);
    put_bytes(";", 1);
    put(bg + 2);
}

void set_pen(const Pen& want)
{
    Pen& p = out.pen;
    if (!out.pen_known || (p.bold && !want.bold) || (p.blink && !want.blink) || (p.reverse && !want.reverse)) {
        put(strings.sgr0);
        p = Pen{};
        out.pen_known = true;
    }
    if (want.bold && !p.bold) put(strings.bold);
    if (want.blink && !p.blink) put(strings.blink);
    if (want.reverse && !p.reverse) put(strings.rev);
    p.bold = want.bold, p.blink = want.blink, p.reverse = want.reverse;
    if (term.colours == ColourMode::mono) return;
    put_colours(want.fg != p.fg ? term.foreground[want.fg] : nullptr, want.bg != p.bg ? term.background[want.bg] : nullptr);
    p.fg = want.fg, p.bg = want.bg;
}

void set_charset(bool acs)
{
    if (out.pen.acs == acs) return;
    put(acs ? strings.smacs : strings.rmacs);
    out.pen.acs = acs;
}

void move_to(int row, int col)
{
    if (row == out.row && col == out.col) return;
    char move[32];
    std::snprintf(move, sizeof move, "%s", tiparm(strings.cup, row, col));
    if (row == out.row && col > out.col && strings.cuf) {
        char right[32];
        std::snprintf(right, sizeof right, "%s", tiparm(strings.cuf, col - out.col));
        if (std::strlen(right) < std::strlen(move)) std::memcpy(move, right, sizeof move);
    }
    put(move);
    out.row = row;
    out.col = col;
}

void put_glyph(uint8_t ch, int width)
{
    if (term.utf8) {
        char utf8[4];
        put_bytes(utf8, static_cast<size_t>(cp437_to_utf8(ch, utf8)));
    } else {
        chtype c = line_drawing(ch);
        set_charset((c & A_ALTCHARSET) != 0 && strings.smacs);
        char plain = static_cast<char>(c & A_CHARTEXT);
        put_bytes(&plain, 1);
    }
    // At the right edge the cursor's place depends on the terminal.
    if (++out.col >= width) out.row = out.col = -1;
}

// After a resize or a resume the terminal shows nothing of ours any more:
// the pen, the charset, the cursor and the cells are all unknown, so the next
// frame clears it and draws everything.
void forget_terminal()
{
    out.pen_known = false;
    out.pen.acs = true; // unknown: the next character switches back for sure
    out.cursor_shown = -1;
    out.row = out.col = -1;
    term.shown_valid = false;
    term.too_small = false;
}

void set_cursor_shown(bool shown)
{
    if (out.cursor_shown == static_cast<int>(shown)) return;
    put(shown ? strings.cnorm : strings.civis);
    out.cursor_shown = shown;
}

// Blanks the terminal's screen. Where a clear fills it in the colours of the
// blank cell (or there are no colours), it stands for a screen of blank cells.
void clear_terminal()
{
    set_charset(false);
    out.pen_known = false;
    bool fills = term.colours == ColourMode::mono || strings.clears_in_pen;
    set_pen(fills ? pen_for(blank_cell.attr) : Pen{});
    put(strings.clear);
    out.row = out.col = -1;
    for (Cell& c : term.shown) c = blank_cell;
    term.shown_valid = fills;
}

void show_size_notice(int width, int height)
{
    char notice[96];
    int n = std::snprintf(notice, sizeof notice, "Battlebroker needs an 80x25 terminal; this one is %dx%d.", width, height);
    clear_terminal();
    move_to(0, 0);
    put_bytes(notice, static_cast<size_t>(n < width ? n : width));
    out.row = out.col = -1;
}

void draw_latest()
{
    int height, width;
    getmaxyx(stdscr, height, width);
    if (redraw_pending) {
        redraw_pending = 0;
        forget_terminal();
    }
    if (width < screen_cols || height < screen_rows) {
        if (term.too_small && width == term.notice_width && height == term.notice_height) return;
        set_cursor_shown(false);
        show_size_notice(width, height);
        term.too_small = true;
        term.notice_width = width;
        term.notice_height = height;
        flush_output();
        return;
    }
    int off_x = (width - screen_cols) / 2;
    int off_y = (height - screen_rows) / 2;
    if (term.too_small || !term.shown_valid || off_x != term.off_x || off_y != term.off_y) clear_terminal();
    term.too_small = false;
    term.off_x = off_x;
    term.off_y = off_y;
    bool last_cell_scrolls = strings.last_cell_scrolls && width == screen_cols && height == screen_rows;
    for (int i = 0; i < screen_cells; ++i) {
        Cell c = term.latest[i];
        if (term.shown_valid && term.shown[i] == c) continue;
        term.shown[i] = c;
        if (i == screen_cells - 1 && last_cell_scrolls) continue;
        move_to(off_y + i / screen_cols, off_x + i % screen_cols);
        set_pen(pen_for(c.attr));
        put_glyph(c.ch, width);
    }
    term.shown_valid = true;
    Cell under = term.latest[(term.cursor_row - 1) * screen_cols + term.cursor_col - 1];
    move_to(off_y + term.cursor_row - 1, off_x + term.cursor_col - 1);
    // The PC cursor takes the cell's foreground colour, so it cannot be
    // seen on a cell whose colours are equal.
    set_cursor_shown(foreground_of(under.attr) != background_of(under.attr));
    flush_output();
}

// After a resize ncurses repaints its own (empty) screen first.
void resized()
{
    wnoutrefresh(stdscr);
    doupdate();
    forget_terminal();
    draw_latest();
}

// ---- keys ----

struct ExtraKey {
    const char* sequence;
    int code;
};

// Sequences that terminals send whatever their terminfo entry says, so they
// work also where the entry and the terminal disagree.
const ExtraKey extra_keys[] = {
    {"\033[A", KEY_UP}, {"\033[B", KEY_DOWN}, {"\033[C", KEY_RIGHT}, {"\033[D", KEY_LEFT},
    {"\033OA", KEY_UP}, {"\033OB", KEY_DOWN}, {"\033OC", KEY_RIGHT}, {"\033OD", KEY_LEFT},
    {"\033[H", KEY_HOME}, {"\033[F", KEY_END}, {"\033OH", KEY_HOME}, {"\033OF", KEY_END},
    {"\033[1~", KEY_HOME}, {"\033[4~", KEY_END}, {"\033[7~", KEY_HOME}, {"\033[8~", KEY_END},
    {"\033[2~", KEY_IC}, {"\033[3~", KEY_DC}, {"\033[5~", KEY_PPAGE}, {"\033[6~", KEY_NPAGE},
    {"\033OP", KEY_F(1)}, {"\033OQ", KEY_F(2)}, {"\033OR", KEY_F(3)}, {"\033OS", KEY_F(4)},
    {"\033[11~", KEY_F(1)}, {"\033[12~", KEY_F(2)}, {"\033[13~", KEY_F(3)}, {"\033[14~", KEY_F(4)},
    {"\033[15~", KEY_F(5)}, {"\033[17~", KEY_F(6)}, {"\033[18~", KEY_F(7)}, {"\033[19~", KEY_F(8)},
    {"\033[20~", KEY_F(9)}, {"\033[21~", KEY_F(10)}, {"\033[23~", KEY_F(11)}, {"\033[24~", KEY_F(12)},
    {"\033[[A", KEY_F(1)}, {"\033[[B", KEY_F(2)}, {"\033[[C", KEY_F(3)}, {"\033[[D", KEY_F(4)},
    {"\033[[E", KEY_F(5)}, {"\033OM", KEY_ENTER}, {"\033[Z", KEY_BTAB},
};

void define_extra_keys()
{
    for (const ExtraKey& k : extra_keys)
        if (key_defined(k.sequence) == 0) define_key(k.sequence, k.code);
}

bool named_key_for(int code, NamedKey& out)
{
    if (code >= KEY_F(1) && code <= KEY_F(12)) {
        out = static_cast<NamedKey>(static_cast<int>(NamedKey::f1) + code - KEY_F(1));
        return true;
    }
    switch (code) {
    case KEY_UP: out = NamedKey::up; return true;
    case KEY_DOWN: out = NamedKey::down; return true;
    case KEY_LEFT: out = NamedKey::left; return true;
    case KEY_RIGHT: out = NamedKey::right; return true;
    case KEY_PPAGE: case KEY_A3: out = NamedKey::pgup; return true;
    case KEY_NPAGE: case KEY_C3: out = NamedKey::pgdn; return true;
    case KEY_HOME: case KEY_A1: case KEY_FIND: out = NamedKey::home; return true;
    case KEY_END: case KEY_C1: case KEY_SELECT: case KEY_LL: out = NamedKey::end; return true;
    case KEY_B2: out = NamedKey::keypad_centre; return true;
    case KEY_IC: out = NamedKey::ins; return true;
    case KEY_DC: out = NamedKey::del; return true;
    case KEY_ENTER: out = NamedKey::keypad_enter; return true;
    case KEY_BACKSPACE: out = NamedKey::backspace; return true;
    case KEY_BTAB: out = NamedKey::back_tab; return true;
    default: return false;
    }
}

// Reads what is already waiting, without blocking.
int read_waiting(wint_t& ch)
{
    nodelay(stdscr, TRUE);
    int r = wget_wch(stdscr, &ch);
    nodelay(stdscr, FALSE);
    return r;
}

// Gives back what read_waiting read: a character or a key code.
void put_back(int r, wint_t ch)
{
    if (r == OK)
        unget_wch(static_cast<wchar_t>(ch));
    else
        ungetch(static_cast<int>(ch));
}

// Drops the rest of an escape sequence that no key is bound to, so that its
// bytes are not taken for Esc and typed characters.
void drop_unknown_sequence(wint_t introducer)
{
    wint_t ch;
    if (introducer == 'O') {
        read_waiting(ch);
        return;
    }
    for (int i = 0; i < 32 && read_waiting(ch) == OK; ++i)
        if (ch >= 0x40 && ch <= 0x7E) return;
}

// Esc alone, Alt+letter, or the start of a sequence no key is bound to.
// Returns 0 when the bytes are to be dropped.
KeyWord after_escape()
{
    wint_t next;
    int r = read_waiting(next);
    if (r == ERR) return key::esc;
    if (r == OK && (next == '[' || next == 'O')) {
        drop_unknown_sequence(next);
        return 0;
    }
    if (r == OK && next < 0x80 && ((next | 0x20) >= 'a' && (next | 0x20) <= 'z')) return pc_alt_key(next);
    put_back(r, next);
    return key::esc;
}

// The terminal went away without a hangup signal.
void check_input_gone()
{
    struct pollfd p {STDIN_FILENO, POLLIN, 0};
    if (poll(&p, 1, 0) > 0 && (p.revents & (POLLHUP | POLLERR | POLLNVAL))) restore_and_end(SIGHUP);
}

// ---- the speaker ----

void find_speaker()
{
    term.tone_fd = -1;
    const char* name = std::getenv("TERM");
    if (name && std::strncmp(name, "linux", 5) == 0 && ioctl(STDOUT_FILENO, KIOCSOUND, 0) == 0) term.tone_fd = STDOUT_FILENO;
}

class TerminalPlatform final : public Platform {
public:
    KeyWord read_key(bool extended) override
    {
        for (;;) {
            wint_t ch;
            int r = wget_wch(stdscr, &ch);
            if (r == ERR) {
                check_input_gone();
                if (redraw_pending) draw_latest();
                continue;
            }
            if (r == KEY_CODE_YES) {
                NamedKey named;
                if (ch == KEY_RESIZE) {
                    resized();
                } else if (named_key_for(static_cast<int>(ch), named)) {
                    return pc_key_for_named(named, extended);
                }
                continue;
            }
            KeyWord k = ch == 0x1B ? after_escape() : pc_key_for_char(ch);
            if (k != 0) return k;
        }
    }

    bool key_waiting() override
    {
        wint_t ch;
        int r = read_waiting(ch);
        if (r == ERR) return false;
        put_back(r, ch);
        return true;
    }

    void show(const Cell* cells, int cursor_col, int cursor_row) override
    {
        std::memcpy(term.latest, cells, sizeof term.latest);
        term.cursor_col = cursor_col;
        term.cursor_row = cursor_row;
        if (term.taken) draw_latest();
    }

    void tone_on(int hz) override
    {
        if (term.tone_fd >= 0 && hz > 0) ioctl(term.tone_fd, KIOCSOUND, 1193180 / hz);
    }

    void tone_off() override
    {
        if (term.tone_fd >= 0) ioctl(term.tone_fd, KIOCSOUND, 0);
    }

    void wait_ms(int ms) override
    {
        struct timespec left {ms / 1000, (ms % 1000) * 1000000L};
        while (nanosleep(&left, &left) == -1 && errno == EINTR) {
        }
    }

    const char* take_terminal() override
    {
        if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO))
            return "battlebroker: standard input and output must be a terminal.";
        tcgetattr(STDIN_FILENO, &term.saved_modes);
        term.screen = newterm(nullptr, stdout, stdin);
        if (term.screen == nullptr) {
            const char* name = std::getenv("TERM");
            std::snprintf(term.reason, sizeof term.reason, "battlebroker: cannot use the terminal type \"%.60s\".",
                          name ? name : "");
            return term.reason;
        }
        term.utf8 = locale_is_utf8();
        raw();
        noecho();
        nonl();
        keypad(stdscr, TRUE);
        meta(stdscr, TRUE);
        intrflush(stdscr, FALSE);
        scrollok(stdscr, FALSE);
        leaveok(stdscr, TRUE);
        set_escdelay(25);
        find_strings();
        set_up_colours();
        // The screen is drawn here; ncurses' own window is never touched, so
        // reading a key never makes ncurses draw it.
        untouchwin(stdscr);
        out = Output{};
        define_extra_keys();
        prepare_signal_bytes();
        find_speaker();
        tcgetattr(STDIN_FILENO, &term.program_modes);
        // The C library sets up its multibyte conversion at its first use;
        // done here, no key read later allocates.
        std::mblen(nullptr, 0);
        std::mblen("a", 1);
        term.taken = true;
        term.shown_valid = false;
        install_signal_handlers();
        return nullptr;
    }

    void hand_back_terminal() override
    {
        if (!term.taken) return;
        tone_off();
        remove_signal_handlers();
        set_charset(false);
        put(strings.sgr0);
        put(strings.cnorm);
        flush_output();
        keypad(stdscr, FALSE);
        endwin();
        term.taken = false;
    }

    // Every byte that is not plain ASCII text goes out as its glyph, so no
    // text from a file reaches the terminal as a control sequence.
    void write_stdout(const char* text, size_t length) override
    {
        char glyphs[2048];
        size_t n = 0;
        bool utf8 = locale_is_utf8();
        for (size_t i = 0; i < length && n + 4 < sizeof glyphs; ++i) {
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
        // The next program gets standard input, output and error only.
        close_range(3, ~0U, CLOSE_RANGE_CLOEXEC);
        execv(path, argv);
    }
};

TerminalPlatform platform;

} // namespace

Platform& terminal_platform() { return platform; }
