#include "terminal/session.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include "platform/save_guard.h"
#include "terminal/raw_output.h"
#include "terminal/session_bytes.h"
#include "terminal/speaker.h"

namespace {

struct Session {
    bool taken = false;
    struct termios saved_modes;   // the user's, given back at every way out
    struct termios program_modes; // the launcher's own, taken again on resume
    int saved_flags = -1;         // standard input's file status flags; -1: unknown
    SessionBytes bytes;
};

Session session;
volatile sig_atomic_t resize_pending;
volatile sig_atomic_t redraw_pending;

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

// Sets standard input's modes, waiting for the output to drain first unless
// `when` says otherwise; a signal arriving during the wait does not lose the
// change.
bool set_modes(const struct termios& modes, int when = TCSADRAIN)
{
    while (tcsetattr(STDIN_FILENO, when, &modes) == -1)
        if (errno != EINTR) return false;
    return true;
}

// Standard input's file status flags as they were found; unknown ones are
// left alone rather than overwritten.
void give_back_flags()
{
    if (session.saved_flags >= 0) fcntl(STDIN_FILENO, F_SETFL, session.saved_flags);
}

// Keys are read blocking, whatever another program sharing the terminal
// left set.
void read_blocking()
{
    if (session.saved_flags >= 0) fcntl(STDIN_FILENO, F_SETFL, session.saved_flags & ~O_NONBLOCK);
}

void write_prepared(const PreparedBytes& b)
{
    write_all(b.text, b.length);
    if (b.wait_ms > 0) sleep_ms(b.wait_ms);
}

// The signal handlers make only async-signal-safe calls: what they write and
// the terminal modes they set were prepared when the terminal was taken.
// A handler has no one to tell of a failure: the terminal may be gone.
void leave_terminal_now()
{
    speaker_off();
    write_without_blocking(session.bytes.restore.text, session.bytes.restore.length);
    set_modes(session.saved_modes, TCSANOW);
    give_back_flags();
}

// Every handler runs with all other signals held; the action it replaces
// goes into `old`, where one is given.
bool install_handler(int sig, void (*handler)(int), int flags = 0, struct sigaction* old = nullptr)
{
    struct sigaction sa {};
    sa.sa_handler = handler;
    sa.sa_flags = flags;
    sigfillset(&sa.sa_mask);
    return sigaction(sig, &sa, old) == 0;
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
    set_modes(session.program_modes);
    read_blocking();
    write_without_blocking(session.bytes.resume.text, session.bytes.resume.length);
    redraw_pending = 1;
    errno = saved_errno;
}

void resumed(int)
{
    int saved_errno = errno;
    set_modes(session.program_modes);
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
    found.changed[sig] = install_handler(sig, handler, flags, &found.action[sig]);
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

} // namespace

const char* take_session(const TerminalEntry& entry)
{
    static char reason[160];
    if (tcgetattr(STDIN_FILENO, &session.saved_modes) == -1) {
        std::snprintf(reason, sizeof reason, "battlebroker: cannot read the terminal's modes: %s.", std::strerror(errno));
        return reason;
    }
    session.program_modes = program_modes_from(session.saved_modes);
    if (!set_modes(session.program_modes)) {
        std::snprintf(reason, sizeof reason, "battlebroker: cannot set the terminal's modes: %s.", std::strerror(errno));
        set_modes(session.saved_modes);
        return reason;
    }
    // Input left non-blocking by an earlier program is read blocking here,
    // and given back as it was found.
    session.saved_flags = fcntl(STDIN_FILENO, F_GETFL);
    if (session.saved_flags >= 0 && (session.saved_flags & O_NONBLOCK)) read_blocking();
    prepare_session_bytes(entry, session.bytes);
    write_prepared(session.bytes.start);
    resize_pending = 0;
    redraw_pending = 0;
    session.taken = true;
    install_signal_handlers();
    return nullptr;
}

void hand_back_session()
{
    if (!session.taken) return;
    speaker_off();
    remove_signal_handlers();
    write_prepared(session.bytes.leave);
    // Nothing is left to do where the modes cannot be set: the terminal has gone.
    set_modes(session.saved_modes);
    give_back_flags();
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
