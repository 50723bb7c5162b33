#include "terminal/session.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <initializer_list>
#include <termios.h>
#include <unistd.h>

#include "platform/save_guard.h"
#include "terminal/speaker.h"

namespace {

struct Session {
    bool taken = false;
    struct termios saved_modes;   // the user's, given back at every way out
    struct termios program_modes; // the launcher's own, taken again on resume
    int saved_flags = 0;          // standard input's file status flags
    char start[1024];             // what taking the terminal writes
    size_t start_length = 0;
    int start_wait_ms = 0;
    char restore[1024]; // what the handlers write on the way out
    size_t restore_length = 0;
    char resume[1024]; // and on the way back in after a stop
    size_t resume_length = 0;
    char leave[1024]; // what hand_back_session writes after the pen bytes
    size_t leave_length = 0;
    int leave_wait_ms = 0;
};

Session session;
volatile sig_atomic_t resize_pending;
volatile sig_atomic_t redraw_pending;

// A terminal string and its pad characters, into a buffer prepared for
// later; returns the wait the string asks for, where it has no pad bytes.
int append(char* to, size_t& length, size_t size, const CapString& cap, char padding_byte)
{
    size_t n = std::strlen(cap.text);
    if (length + n + cap.pad_bytes > size) return 0;
    std::memcpy(to + length, cap.text, n);
    length += n;
    for (int i = 0; i < cap.pad_bytes; ++i) to[length++] = padding_byte;
    return cap.wait_ms;
}

// The modes of a full-screen program: every key as it is typed, no echo, no
// translation of line ends, eight-bit characters. Interrupt, quit and
// suspend keep their signals, as in every terminal program.
struct termios program_modes_from(const struct termios& user)
{
    struct termios t = user;
    t.c_lflag &= static_cast<tcflag_t>(~(ICANON | IEXTEN | ECHO | ECHONL));
    t.c_lflag |= ISIG;
    t.c_iflag &= static_cast<tcflag_t>(~(IXON | BRKINT | PARMRK | ICRNL | INLCR | IGNCR | ISTRIP));
    t.c_oflag &= static_cast<tcflag_t>(~ONLCR);
    t.c_cflag = (t.c_cflag & static_cast<tcflag_t>(~CSIZE)) | CS8;
    t.c_cc[VMIN] = 1;
    t.c_cc[VTIME] = 0;
    return t;
}

// Writes what it can without waiting: a terminal that has stopped reading
// must not keep a handler, and so the program, from ending.
void write_without_blocking(const char* bytes, size_t length)
{
    int flags = fcntl(STDOUT_FILENO, F_GETFL);
    if (flags >= 0 && !(flags & O_NONBLOCK)) fcntl(STDOUT_FILENO, F_SETFL, flags | O_NONBLOCK);
    write_all_to(STDOUT_FILENO, bytes, length);
    if (flags >= 0 && !(flags & O_NONBLOCK)) fcntl(STDOUT_FILENO, F_SETFL, flags);
}

// The signal handlers make only async-signal-safe calls: what they write and
// the terminal modes they set were prepared when the terminal was taken.
void leave_terminal_now()
{
    speaker_off();
    write_without_blocking(session.restore, session.restore_length);
    tcsetattr(STDIN_FILENO, TCSANOW, &session.saved_modes);
    fcntl(STDIN_FILENO, F_SETFL, session.saved_flags);
}

void install_handler(int sig, void (*handler)(int), int flags = 0)
{
    struct sigaction sa {};
    sa.sa_handler = handler;
    sa.sa_flags = flags;
    sigfillset(&sa.sa_mask);
    sigaction(sig, &sa, nullptr);
}

// Lets `sig` take its default action on this process now.
void raise_with_default(int sig)
{
    install_handler(sig, SIG_DFL);
    sigset_t only;
    sigemptyset(&only);
    sigaddset(&only, sig);
    sigprocmask(SIG_UNBLOCK, &only, nullptr);
    raise(sig);
}

// Every signal that ends the program: the terminal is given back, a save's
// temporary file removed, and the program then dies of the signal itself,
// so whoever waits for it learns why it ended.
[[noreturn]] void restore_and_end(int sig)
{
    undo_registered_save();
    leave_terminal_now();
    raise_with_default(sig);
    _exit(128 + sig); // a signal the process cannot die of here
}

// Stopped, the terminal is the user's; resumed, the program takes it again
// and the screen is drawn anew at the next chance.
void stop_and_resume(int)
{
    int saved_errno = errno;
    leave_terminal_now();
    raise_with_default(SIGTSTP);
    // Here again after SIGCONT.
    install_handler(SIGTSTP, stop_and_resume);
    tcsetattr(STDIN_FILENO, TCSADRAIN, &session.program_modes);
    fcntl(STDIN_FILENO, F_SETFL, session.saved_flags & ~O_NONBLOCK);
    write_without_blocking(session.resume, session.resume_length);
    redraw_pending = 1;
    errno = saved_errno;
}

void resumed(int)
{
    int saved_errno = errno;
    tcsetattr(STDIN_FILENO, TCSADRAIN, &session.program_modes);
    redraw_pending = 1;
    errno = saved_errno;
}

void resized(int)
{
    resize_pending = 1;
}

// Every signal whose default action ends the process.
// clang-format off
constexpr int ending_signals[] = {SIGHUP,  SIGINT,  SIGQUIT, SIGILL,  SIGTRAP,   SIGABRT, SIGBUS,    SIGFPE,
                                  SIGUSR1, SIGSEGV, SIGUSR2, SIGALRM, SIGTERM,   SIGSTKFLT, SIGXCPU, SIGXFSZ,
                                  SIGVTALRM, SIGPROF, SIGPOLL, SIGPWR, SIGSYS};
// clang-format on

// The real-time signals end the process too.
template <class F>
void for_each_ending_signal(F f)
{
    for (int sig : ending_signals) f(sig);
    for (int sig = SIGRTMIN; sig <= SIGRTMAX; ++sig) f(sig);
}

// What each signal's action was when the terminal was taken, put back
// when it is handed back. A signal the program was started with ignored (by
// nohup, a daemon, a shell's trap '' ...) stays ignored, as whoever started
// it asked: Ctrl-Z then stops nothing.
struct FoundActions {
    struct sigaction action[NSIG];
    bool changed[NSIG];
};

FoundActions found;

void take_signal(int sig, void (*handler)(int), int flags = 0)
{
    struct sigaction sa {};
    sa.sa_handler = handler;
    sa.sa_flags = flags;
    sigfillset(&sa.sa_mask);
    found.changed[sig] = sigaction(sig, &sa, &found.action[sig]) == 0;
}

bool ignored_now(int sig)
{
    struct sigaction old {};
    return sigaction(sig, nullptr, &old) == 0 && old.sa_handler == SIG_IGN;
}

void install_signal_handlers()
{
    for (bool& changed : found.changed) changed = false;
    for_each_ending_signal([](int sig) {
        if (!ignored_now(sig)) take_signal(sig, restore_and_end, SA_RESETHAND);
    });
    if (!ignored_now(SIGTSTP)) take_signal(SIGTSTP, stop_and_resume);
    take_signal(SIGCONT, resumed);
    take_signal(SIGWINCH, resized);
}

void remove_signal_handlers()
{
    for (int sig = 1; sig < NSIG; ++sig)
        if (found.changed[sig]) sigaction(sig, &found.action[sig], nullptr);
}

// The cursor's place is saved before the program's screen is taken and
// restored after it is left, so the user's text goes on at the very cell
// where it stopped; xterm's alternate screen (mode 1049) saves and restores
// it itself. Without a screen of its own the terminal keeps the program's
// last frame: the user's text then goes on below it.
void prepare_bytes(const TerminalEntry& entry)
{
    const char pad = entry.output.padding_byte;
    bool save_cursor = entry.smcup.text[0] != '\0' && std::strstr(entry.smcup.text, "\033[?1049h") == nullptr;
    bool no_screen = entry.smcup.text[0] == '\0';
    Session& s = session;
    s.start_length = s.restore_length = s.resume_length = s.leave_length = 0;
    s.start_wait_ms = s.leave_wait_ms = 0;
    for (const CapString* c : {&entry.sc, &entry.smcup, &entry.enacs, &entry.smkx, &entry.mouse_on, &entry.underline_cursor}) {
        if (c == &entry.sc && !save_cursor) continue;
        s.start_wait_ms += append(s.start, s.start_length, sizeof s.start, *c, pad);
        append(s.resume, s.resume_length, sizeof s.resume, *c, pad);
    }
    for (const CapString* c : {&entry.output.sgr0, &entry.op, &entry.output.cnorm, &entry.cursor_shape_back, &entry.mouse_off,
                               &entry.rmkx, &entry.rmcup, &entry.rc}) {
        if (c == &entry.rc && !save_cursor) continue;
        append(s.restore, s.restore_length, sizeof s.restore, *c, pad);
    }
    if (no_screen) {
        CapString bottom{};
        int place[2] = {entry.height > 0 ? entry.height - 1 : 0, 0};
        if (entry.output.format(entry.output.cup.text, place, 2, bottom.text, sizeof bottom.text) < 0) bottom.text[0] = '\0';
        bottom.pad_bytes = entry.output.cup.pad_bytes;
        s.leave_wait_ms += append(s.leave, s.leave_length, sizeof s.leave, bottom, pad);
    }
    for (const CapString* c : {&entry.cursor_shape_back, &entry.mouse_off, &entry.rmkx, &entry.rmcup, &entry.rc}) {
        if (c == &entry.rc && !save_cursor) continue;
        s.leave_wait_ms += append(s.leave, s.leave_length, sizeof s.leave, *c, pad);
    }
}

} // namespace

void sleep_ms(int ms)
{
    struct timespec left {
        ms / 1000, (ms % 1000) * 1000000L
    };
    while (nanosleep(&left, &left) == -1 && errno == EINTR) {}
}

void write_all_to(int fd, const char* bytes, size_t length)
{
    while (length > 0) {
        ssize_t n = write(fd, bytes, length);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;
        bytes += n;
        length -= static_cast<size_t>(n);
    }
}

void write_all(const char* bytes, size_t length)
{
    write_all_to(STDOUT_FILENO, bytes, length);
}

void take_session(const TerminalEntry& entry)
{
    tcgetattr(STDIN_FILENO, &session.saved_modes);
    session.saved_flags = fcntl(STDIN_FILENO, F_GETFL);
    session.program_modes = program_modes_from(session.saved_modes);
    prepare_bytes(entry);
    tcsetattr(STDIN_FILENO, TCSADRAIN, &session.program_modes);
    // Input left non-blocking by an earlier program is read blocking here,
    // and given back as it was found.
    if (session.saved_flags >= 0 && (session.saved_flags & O_NONBLOCK))
        fcntl(STDIN_FILENO, F_SETFL, session.saved_flags & ~O_NONBLOCK);
    write_all(session.start, session.start_length);
    if (session.start_wait_ms > 0) sleep_ms(session.start_wait_ms);
    resize_pending = 0;
    redraw_pending = 0;
    session.taken = true;
    install_signal_handlers();
}

void hand_back_session()
{
    if (!session.taken) return;
    speaker_off();
    remove_signal_handlers();
    write_all(session.leave, session.leave_length);
    if (session.leave_wait_ms > 0) sleep_ms(session.leave_wait_ms);
    tcsetattr(STDIN_FILENO, TCSADRAIN, &session.saved_modes);
    if (session.saved_flags >= 0) fcntl(STDIN_FILENO, F_SETFL, session.saved_flags);
    session.taken = false;
}

bool session_taken()
{
    return session.taken;
}

bool take_resize()
{
    if (!resize_pending) return false;
    resize_pending = 0;
    return true;
}

bool take_redraw()
{
    if (!redraw_pending) return false;
    redraw_pending = 0;
    return true;
}

void end_as_signal(int sig)
{
    restore_and_end(sig);
}
