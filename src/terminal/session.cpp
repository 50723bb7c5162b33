#include "terminal/session.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <initializer_list>
#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include "screen/stop_cleanup.h"
#include "terminal/speaker.h"

namespace {

struct Session {
    bool taken = false;
    struct termios saved_modes;   // the user's, given back at every way out
    struct termios program_modes; // the launcher's own, taken again on resume
    int saved_flags = 0;          // standard input's file status flags
    char restore[512];            // what the handlers write on the way out
    size_t restore_length = 0;
    char resume[256]; // and on the way back in after a stop
    size_t resume_length = 0;
    char leave[256]; // what hand_back_session writes after the pen bytes
    size_t leave_length = 0;
};

Session session;
volatile sig_atomic_t resize_pending;
volatile sig_atomic_t redraw_pending;

void append(char* to, size_t& length, size_t size, const char* text)
{
    size_t n = std::strlen(text);
    if (length + n > size) return;
    std::memcpy(to + length, text, n);
    length += n;
}

// The modes of a full-screen program: every key as it is typed, no echo, no
// translation of line ends, eight-bit characters.
struct termios program_modes_from(const struct termios& user)
{
    struct termios t = user;
    t.c_lflag &= static_cast<tcflag_t>(~(ICANON | ISIG | IEXTEN | ECHO | ECHONL));
    t.c_iflag &= static_cast<tcflag_t>(~(IXON | BRKINT | PARMRK | ICRNL | INLCR | IGNCR | ISTRIP));
    t.c_oflag &= static_cast<tcflag_t>(~ONLCR);
    t.c_cflag = (t.c_cflag & static_cast<tcflag_t>(~CSIZE)) | CS8;
    t.c_cc[VMIN] = 1;
    t.c_cc[VTIME] = 0;
    return t;
}

// The signal handlers make only async-signal-safe calls: what they write and
// the terminal modes they set were prepared when the terminal was taken.
void leave_terminal_now()
{
    speaker_off();
    write_all(session.restore, session.restore_length);
    tcsetattr(STDIN_FILENO, TCSADRAIN, &session.saved_modes);
    fcntl(STDIN_FILENO, F_SETFL, session.saved_flags);
}

[[noreturn]] void restore_and_end(int sig)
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
    tcsetattr(STDIN_FILENO, TCSADRAIN, &session.program_modes);
    fcntl(STDIN_FILENO, F_SETFL, session.saved_flags & ~O_NONBLOCK);
    write_all(session.resume, session.resume_length);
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

void resized(int) { resize_pending = 1; }

constexpr int ending_signals[] = {SIGTERM, SIGHUP, SIGINT, SIGQUIT};
constexpr int crash_signals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};

void install_signal_handlers()
{
    for (int sig : ending_signals) install_handler(sig, restore_and_end);
    for (int sig : crash_signals) install_handler(sig, restore_and_crash, SA_RESETHAND);
    install_handler(SIGTSTP, stop_and_resume);
    install_handler(SIGCONT, resumed);
    install_handler(SIGWINCH, resized);
}

void remove_signal_handlers()
{
    for (int sig : ending_signals) install_handler(sig, SIG_DFL);
    for (int sig : crash_signals) install_handler(sig, SIG_DFL);
    for (int sig : {SIGTSTP, SIGCONT, SIGWINCH}) install_handler(sig, SIG_DFL);
}

void prepare_bytes(const TerminalEntry& entry)
{
    session.restore_length = session.resume_length = session.leave_length = 0;
    for (const char* s : {entry.output.sgr0, entry.op, entry.output.cnorm, entry.rmkx, entry.rmcup})
        append(session.restore, session.restore_length, sizeof session.restore, s);
    for (const char* s : {entry.smcup, entry.smkx}) append(session.resume, session.resume_length, sizeof session.resume, s);
    // Without a screen of its own the terminal keeps the program's last
    // frame: the user's text then goes on below it, from the bottom row.
    char bottom[cap_size] = "";
    int place[2] = {entry.height > 0 ? entry.height - 1 : 0, 0};
    if (entry.output.format(entry.output.cup, place, 2, bottom, sizeof bottom) < 0) bottom[0] = '\0';
    for (const char* s : {static_cast<const char*>(bottom), entry.rmkx, entry.rmcup})
        append(session.leave, session.leave_length, sizeof session.leave, s);
}

} // namespace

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

void take_session(const TerminalEntry& entry)
{
    tcgetattr(STDIN_FILENO, &session.saved_modes);
    session.saved_flags = fcntl(STDIN_FILENO, F_GETFL);
    session.program_modes = program_modes_from(session.saved_modes);
    prepare_bytes(entry);
    tcsetattr(STDIN_FILENO, TCSADRAIN, &session.program_modes);
    if (session.saved_flags & O_NONBLOCK) fcntl(STDIN_FILENO, F_SETFL, session.saved_flags & ~O_NONBLOCK);
    char start[256];
    size_t length = 0;
    for (const char* s : {entry.smcup, entry.enacs, entry.smkx}) append(start, length, sizeof start, s);
    write_all(start, length);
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
    tcsetattr(STDIN_FILENO, TCSADRAIN, &session.saved_modes);
    fcntl(STDIN_FILENO, F_SETFL, session.saved_flags);
    session.taken = false;
}

bool session_taken() { return session.taken; }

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

void end_as_signal(int sig) { restore_and_end(sig); }
