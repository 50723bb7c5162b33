// The terminal benchmark: the real launcher on a fresh 80x25 pseudo-terminal
// (xterm-256color, UTF-8), run many times, with dialog and whiptail beside it
// in the same run at the same settings. Each change of the screen is set
// against the fewest bytes that the terminal model of the tests
// (tests/support/terminal_model.h) finds for it; times are set against the
// floor of spawning a program that prints as many bytes. Reports medians and
// ranges; asserts nothing.
//
//   terminal_bench LAUNCHER ALLOC_COUNTER_LIBRARY [RUNS]
#include <algorithm>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <functional>
#include <poll.h>
#include <pty.h>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "core/program.h"
#include "platform/cp437.h"
#include "screen/console.h"
#include "support/scratch_directory.h"
#include "support/scripted_platform.h"
#include "support/terminal_model.h"
#include "terminal/capabilities.h"
#include "terminal/encoder.h"

namespace {

using Clock = std::chrono::steady_clock;

double ms_since(Clock::time_point t)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - t).count();
}

// ---- a program on a pseudo-terminal, with the time of every read ----

class Session {
public:
    Session(const std::vector<std::string>& argv, const std::vector<std::string>& env, const std::string& dir = "")
    {
        struct winsize size {};
        size.ws_col = 80;
        size.ws_row = 25;
        started_ = Clock::now();
        pid_ = forkpty(&fd_, nullptr, nullptr, &size);
        if (pid_ == 0) {
            if (!dir.empty() && chdir(dir.c_str()) != 0) _exit(127);
            for (const std::string& e : env) putenv(const_cast<char*>(e.c_str()));
            std::vector<char*> args;
            for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
            args.push_back(nullptr);
            execvp(args[0], args.data());
            _exit(127);
        }
    }
    ~Session()
    {
        if (pid_ > 0 && !ended_) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
        close(fd_);
    }

    struct Burst {
        size_t bytes = 0;
        double first_ms = -1; // from `from` to the first byte
        double last_ms = -1;  // from `from` to the last byte
        std::string data;
    };

    // Reads until nothing has come for `quiet_ms`.
    Burst read_burst(Clock::time_point from, int quiet_ms)
    {
        Burst b;
        for (;;) {
            pollfd p{fd_, POLLIN, 0};
            if (poll(&p, 1, quiet_ms) <= 0) break;
            char buf[8192];
            ssize_t n = read(fd_, buf, sizeof buf);
            if (n <= 0) break;
            double t = std::chrono::duration<double, std::milli>(Clock::now() - from).count();
            if (b.first_ms < 0) b.first_ms = t;
            b.last_ms = t;
            b.bytes += static_cast<size_t>(n);
            b.data.append(buf, static_cast<size_t>(n));
        }
        return b;
    }

    Clock::time_point send(const std::string& bytes)
    {
        auto t = Clock::now();
        ssize_t ignored = write(fd_, bytes.data(), bytes.size());
        (void)ignored;
        return t;
    }

    // Milliseconds until the program has ended.
    double wait_exit(Clock::time_point from)
    {
        for (;;) {
            int status;
            if (waitpid(pid_, &status, WNOHANG) == pid_) {
                ended_ = true;
                return ms_since(from);
            }
            pollfd p{fd_, POLLIN, 0};
            if (poll(&p, 1, 1) > 0) {
                char buf[4096];
                if (read(fd_, buf, sizeof buf) <= 0) usleep(100);
            }
            if (ms_since(from) > 5000) return -1;
        }
    }

    Clock::time_point started() const { return started_; }
    int pid() const { return pid_; }

private:
    int fd_ = -1;
    int pid_ = -1;
    bool ended_ = false;
    Clock::time_point started_;
};

long cpu_ticks(int pid)
{
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string stat((std::istreambuf_iterator<char>(in)), {});
    size_t close_paren = stat.rfind(')');
    std::istringstream fields(stat.substr(close_paren + 2));
    std::string f;
    long utime = 0, stime = 0;
    for (int i = 3; fields >> f; ++i) {
        if (i == 14) utime = std::atol(f.c_str());
        if (i == 15) {
            stime = std::atol(f.c_str());
            break;
        }
    }
    return utime + stime;
}

long peak_kib(int pid)
{
    std::ifstream in("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(in, line);)
        if (line.rfind("VmHWM:", 0) == 0) return std::atol(line.c_str() + 6);
    return -1;
}

uint64_t read_counter(const std::string& path)
{
    uint64_t v = 0;
    int fd = open(path.c_str(), O_RDONLY);
    if (fd >= 0) {
        if (pread(fd, &v, sizeof v, 0) != static_cast<ssize_t>(sizeof v)) v = 0;
        close(fd);
    }
    return v;
}

// ---- the changes measured ----

struct Step {
    const char* name; // "" for a step that only leads to the next
    const char* sent; // what an xterm sends for the key
    KeyWord word;     // the key word it becomes
};

// From the main window's first item: the moves, a radio item, the Timer
// edited, the WAD list opened and closed, the phone book of 40 records
// opened, moved in and closed.
const Step steps[] = {
    {"highlight Down", "\033OB", key::down},
    {"highlight Up", "\033OA", key::up},
    {"highlight Right", "\033OC", key::right},
    {"Enter on a radio item", "\r", key::enter},
    {"", "\033OD", key::left},
    {"", "\033OB", key::down},
    {"", "\033OB", key::down},
    {"", "\033OB", key::down},
    {"", "\033OB", key::down},
    {"", "\033OB", key::down},
    {"", "\033OB", key::down},
    {"", "\033OB", key::down},
    {"", "\033OB", key::down},
    {"", "\033OB", key::down},
    {"", "\033OB", key::down},
    {"Enter on Timer", "\r", key::enter},
    {"typing 1", "1", 0x0231},
    {"typing 5", "5", 0x0635},
    {"Enter ends the edit", "\r", key::enter},
    {"F3 opens the WAD list", "\033OR", key::f(3)},
    {"Esc closes it", "\033", key::esc},
    {"F2 opens the phone book (40 records)", "\033OQ", key::f(2)},
    {"Down in the phone book", "\033OB", key::down},
    {"PgDn in the phone book", "\033[6~", key::pgdn},
    {"PgUp in the phone book", "\033[5~", key::pgup},
    {"Esc closes it", "\033", key::esc},
};
constexpr size_t step_count = sizeof steps / sizeof steps[0];

std::string forty_records()
{
    std::string text;
    for (int i = 0; i < 40; ++i) {
        char line[64];
        std::snprintf(line, sizeof line, "Person number %02d\r\n555-01%02d\r\n\r\n", i, i);
        text += line;
    }
    return text;
}

struct Frames {
    std::vector<Screen> screens;
    std::vector<std::pair<int, int>> cursors; // 1-based
};

// The screens the launcher wants after its start and after each step, from
// a run on the scripted platform in the same directory.
std::vector<model::Goal> goals_of_steps(Frames& frames)
{
    ScriptedPlatform p;
    p.snapshot();
    for (const Step& s : steps) p.keys({s.word}).snapshot();
    p.keys({key::esc});
    run_program(p);
    frames.screens = p.snapshots;
    frames.cursors = p.cursor_at_snapshot;
    std::vector<model::Goal> goals;
    for (size_t i = 0; i < p.snapshots.size(); ++i) {
        uint8_t chars[screen_cells], attrs[screen_cells];
        for (int c = 0; c < screen_cells; ++c) chars[c] = p.snapshots[i][c].ch, attrs[c] = p.snapshots[i][c].attr;
        auto [col, row] = p.cursor_at_snapshot[i];
        goals.push_back(model::goal_of_pc(chars, attrs, col, row));
    }
    return goals;
}

// ---- figures ----

struct Figure {
    std::vector<double> values;
    void add(double v) { values.push_back(v); }
    double median() const
    {
        std::vector<double> v = values;
        std::sort(v.begin(), v.end());
        return v.empty() ? NAN : v[v.size() / 2];
    }
    double low() const { return values.empty() ? NAN : *std::min_element(values.begin(), values.end()); }
    double high() const { return values.empty() ? NAN : *std::max_element(values.begin(), values.end()); }
};

void print(const char* what, const Figure& f, const char* unit)
{
    std::printf("  %-46s %10.2f %-5s (%.2f to %.2f)\n", what, f.median(), unit, f.low(), f.high());
}

struct Results {
    Figure first_frame_ms, first_frame_bytes, esc_to_exit_ms, esc_unchanged_ms, peak_kib, idle_bytes, idle_cpu_ms, allocs_per_key,
        floor_ms;
    std::vector<Figure> latency_ms{step_count}, bytes{step_count};
    std::vector<std::string> sent{step_count + 1}; // the bytes of the first run: its start, then each step
};

std::vector<std::string> utf8_env(const std::string& escdelay = "25")
{
    return {"TERM=xterm-256color", "LANG=C.UTF-8", "LC_ALL=C.UTF-8", "ESCDELAY=" + escdelay};
}

// The floor: a small program that prints `bytes` bytes (head, of coreutils),
// spawned as the launcher is.
double floor_ms(size_t bytes)
{
    Session s({"head", "-c", std::to_string(bytes), "/dev/zero"}, utf8_env());
    return s.read_burst(s.started(), 100).last_ms;
}

// Every other run counts the heap allocations, with the counting library
// preloaded; the times come from the runs without it.
void run_launcher_once(const std::string& launcher, const std::string& preload, Results& r, const std::string& dir, bool count,
                       bool keep_bytes)
{
    std::string counter = dir + "/allocations";
    unlink(counter.c_str());
    std::vector<std::string> env = utf8_env();
    if (count) {
        env.push_back("LD_PRELOAD=" + preload);
        env.push_back("BB_ALLOC_COUNTER=" + counter);
    }
    Session s({launcher}, env, dir);
    Session::Burst first = s.read_burst(s.started(), 300);
    if (first.data.find("Battlebroker") == std::string::npos) {
        std::fprintf(stderr, "the launcher did not start: %s\n", first.data.c_str());
        std::exit(1);
    }
    uint64_t allocations_before = read_counter(counter);
    if (!count) {
        r.first_frame_ms.add(first.last_ms);
        r.first_frame_bytes.add(static_cast<double>(first.bytes));
        r.floor_ms.add(floor_ms(first.bytes));
        if (keep_bytes) r.sent[0] = first.data;
    }
    for (size_t i = 0; i < step_count; ++i) {
        auto t = s.send(steps[i].sent);
        Session::Burst b = s.read_burst(t, 120);
        if (count) continue;
        if (keep_bytes) r.sent[i + 1] = b.data;
        r.latency_ms[i].add(b.last_ms);
        r.bytes[i].add(static_cast<double>(b.bytes));
    }
    if (count) {
        r.allocs_per_key.add(static_cast<double>(read_counter(counter) - allocations_before) / static_cast<double>(step_count));
        s.wait_exit(s.send("\033"));
        return;
    }
    long ticks = cpu_ticks(s.pid());
    Session::Burst idle = s.read_burst(Clock::now(), 1000);
    r.idle_bytes.add(static_cast<double>(idle.bytes));
    r.idle_cpu_ms.add(static_cast<double>(cpu_ticks(s.pid()) - ticks) * 1000.0 / static_cast<double>(sysconf(_SC_CLK_TCK)));
    r.peak_kib.add(static_cast<double>(peak_kib(s.pid())));
    r.esc_to_exit_ms.add(s.wait_exit(s.send("\033")));
}

// Started where its settings are already saved, and left at once with Esc:
// nothing to save.
void run_unchanged_once(const std::string& launcher, Results& r, const std::string& dir)
{
    Session s({launcher}, utf8_env(), dir);
    s.read_burst(s.started(), 300);
    r.esc_unchanged_ms.add(s.wait_exit(s.send("\033")));
}

struct PeerResults {
    Figure first_frame_ms, first_frame_bytes, floor_ms, move_bytes, esc_to_exit_ms, peak_kib;
};

// A menu of 18 items in a 24x78 box, the same for dialog and whiptail.
std::vector<std::string> menu_command(const char* program)
{
    std::vector<std::string> argv = {program, "--menu", "Battlebroker", "24", "78", "18"};
    for (int i = 1; i <= 18; ++i) {
        argv.push_back(std::to_string(i));
        argv.push_back("Item " + std::to_string(i));
    }
    return argv;
}

void run_peer_once(const char* program, PeerResults& r)
{
    Session s(menu_command(program), utf8_env());
    Session::Burst first = s.read_burst(s.started(), 300);
    r.first_frame_ms.add(first.last_ms);
    r.first_frame_bytes.add(static_cast<double>(first.bytes));
    r.floor_ms.add(floor_ms(first.bytes));
    auto t = s.send("\033OB");
    r.move_bytes.add(static_cast<double>(s.read_burst(t, 150).bytes));
    r.peak_kib.add(static_cast<double>(peak_kib(s.pid())));
    r.esc_to_exit_ms.add(s.wait_exit(s.send("\033")));
}

bool installed(const char* program)
{
    return std::system((std::string("command -v ") + program + " >/dev/null 2>&1").c_str()) == 0;
}

// The fewest bytes of each change, from the terminal model: the state before
// a change is what the launcher's own bytes left on the model terminal.
std::vector<long> bounds_of(const std::vector<model::Goal>& goals, const std::vector<std::string>& sent)
{
    // A full-screen program's start on xterm-256color, with the mouse: its
    // screen (smcup), the keypad (smkx), the mouse reports (XM) and the PC's
    // cursor, an underline (Ss).
    const long session_start = static_cast<long>(std::strlen("\033[?1049h\033[22;0;0t") + std::strlen("\033[?1h\033=") +
                                                 std::strlen("\033[?1006;1000h") + std::strlen("\033[3 q"));
    std::vector<long> bounds;
    model::Terminal t;
    t.cursor_visible = true;
    bounds.push_back(session_start + model::fewest_bytes(t, goals[0], false));
    model::apply(t, sent[0]);
    for (size_t i = 1; i < goals.size() && i < sent.size(); ++i) {
        bounds.push_back(model::fewest_bytes(t, goals[i], true));
        model::apply(t, sent[i]);
    }
    return bounds;
}

// ---- what each technique saves ----

size_t counted;
void count_bytes(const char*, size_t n, void*)
{
    counted += n;
}

// The bytes of every frame of the steps, sent by the output code with the
// strings of xterm-256color, less what `without` takes away.
size_t bytes_of_frames(const Frames& frames, const std::function<void(TerminalStrings&)>& without)
{
    setenv("TERM", "xterm-256color", 1);
    static TerminalEntry entry;
    if (read_terminal_entry(-1, true, entry)) return 0;
    TerminalStrings s = entry.output;
    without(s);
    static ByteSink sink;
    sink.drain = count_bytes;
    static Encoder e;
    encoder_start(e, s, sink);
    counted = 0;
    for (size_t i = 0; i < frames.screens.size(); ++i)
        encode_frame(e, frames.screens[i].data(), frames.cursors[i].first, frames.cursors[i].second, 80, 25);
    return counted;
}

void report_techniques(const Frames& frames)
{
    size_t all = bytes_of_frames(frames, [](TerminalStrings&) {});
    std::printf("What each technique saves: all frames of the steps, in the output code alone\n");
    std::printf("  %-46s %7zu B\n", "with everything", all);
    struct Without {
        const char* what;
        std::function<void(TerminalStrings&)> take;
    };
    const Without cases[] = {
        {"without the repeat (rep)", [](TerminalStrings& s) { s.rep = {}; }},
        {"without the erases (ech, el)", [](TerminalStrings& s) { s.ech = {}, s.el = {}; }},
        {"without the short moves (cup only)",
         [](TerminalStrings& s) {
             s.cuf = s.cub = s.hpa = s.vpa = s.cud = s.cuu = s.cuf1 = s.cub1 = s.cud1 = s.cuu1 = s.cr = s.home = {};
         }},
    };
    for (const Without& w : cases) {
        size_t n = bytes_of_frames(frames, w.take);
        std::printf("  %-46s %7zu B, %+ld\n", w.what, n, static_cast<long>(n) - static_cast<long>(all));
    }
}

void report_peer(const char* program, const PeerResults& p, int runs)
{
    std::printf("%s --menu, 18 items in a 24x78 box, same terminal, %d runs\n", program, runs);
    print("start to the first complete frame", p.first_frame_ms, "ms");
    print("  the floor for as many bytes", p.floor_ms, "ms");
    print("bytes of the first frame", p.first_frame_bytes, "B");
    print("  at 9600 baud", Figure{{p.first_frame_bytes.median() * 10 / 9600 * 1000}}, "ms");
    print("highlight Down: bytes sent", p.move_bytes, "B");
    print("Esc to exit (ESCDELAY=25)", p.esc_to_exit_ms, "ms");
    print("peak memory (VmHWM)", p.peak_kib, "KiB");
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s LAUNCHER ALLOC_COUNTER_LIBRARY [RUNS]\n", argv[0]);
        return 2;
    }
    char resolved[4096];
    std::string launcher = realpath(argv[1], resolved) ? resolved : argv[1];
    std::string preload = realpath(argv[2], resolved) ? resolved : argv[2];
    int runs = argc > 3 ? std::atoi(argv[3]) : 15;
    ScratchDirectory scratch("bb-terminal-bench");
    const std::string& dir = scratch.path();
    std::ofstream(dir + "/MODEM.NUM", std::ios::binary) << forty_records();

    // The in-process run writes its settings file: in the scratch directory,
    // from the defaults.
    char here[4096];
    if (!getcwd(here, sizeof here) || chdir(dir.c_str()) != 0) return 1;
    Frames frames;
    std::vector<model::Goal> goals = goals_of_steps(frames);
    unlink("CM.CFG");
    if (chdir(here) != 0) return 1;

    Results ours;
    PeerResults dialog, whiptail;
    bool have_dialog = installed("dialog"), have_whiptail = installed("whiptail");
    for (int i = 0; i < runs; ++i) {
        if (std::system(("rm -f '" + dir + "'/CM.CFG*").c_str()) != 0) return 1;
        run_launcher_once(launcher, preload, ours, dir, false, i == 0);
        run_unchanged_once(launcher, ours, dir);
        run_launcher_once(launcher, preload, ours, dir, true, false);
        if (have_dialog) run_peer_once("dialog", dialog);
        if (have_whiptail) run_peer_once("whiptail", whiptail);
    }
    std::vector<long> bounds = bounds_of(goals, ours.sent);

    std::printf("Battlebroker on an 80x25 xterm-256color pseudo-terminal, ESCDELAY=25, %d runs: median (range)\n", runs);
    print("start to the first complete frame", ours.first_frame_ms, "ms");
    print("  the floor for as many bytes", ours.floor_ms, "ms");
    std::printf("  %-46s %10.0f B, fewest %ld, ratio %.2f\n", "bytes of the first frame", ours.first_frame_bytes.median(),
                bounds[0], ours.first_frame_bytes.median() / static_cast<double>(bounds[0]));
    print("  at 9600 baud", Figure{{ours.first_frame_bytes.median() * 10 / 9600 * 1000}}, "ms");
    std::printf("  %-46s %6s %6s %6s %10s\n", "change", "bytes", "fewest", "ratio", "last byte");
    for (size_t i = 0; i < step_count; ++i) {
        if (!*steps[i].name) continue;
        double b = ours.bytes[i].median();
        std::printf("  %-46s %6.0f %6ld %6.2f %7.2f ms\n", steps[i].name, b, bounds[i + 1],
                    bounds[i + 1] ? b / bounds[i + 1] : 1.0, ours.latency_ms[i].median());
    }
    print("Esc to exit, settings changed (a durable save)", ours.esc_to_exit_ms, "ms");
    print("Esc to exit, nothing changed", ours.esc_unchanged_ms, "ms");
    print("peak memory (VmHWM)", ours.peak_kib, "KiB");
    print("heap allocations per key after start-up", ours.allocs_per_key, "");
    print("bytes sent in one idle second", ours.idle_bytes, "B");
    print("CPU time in one idle second", ours.idle_cpu_ms, "ms");
    report_techniques(frames);
    if (have_dialog) report_peer("dialog", dialog, runs);
    if (have_whiptail) report_peer("whiptail", whiptail, runs);
    if (have_dialog) {
        std::printf("Set against dialog (medians)\n");
        double ours_above = ours.first_frame_ms.median() - ours.floor_ms.median();
        double dialog_above = dialog.first_frame_ms.median() - dialog.floor_ms.median();
        std::printf("  %-46s %7.2f ms against %.2f ms: %.2f\n", "first frame time above its floor", ours_above, dialog_above,
                    ours_above / dialog_above);
        std::printf("  %-46s %7.2f ms against %.2f ms\n", "Esc to exit at the same ESCDELAY, nothing to save",
                    ours.esc_unchanged_ms.median(), dialog.esc_to_exit_ms.median());
        std::printf("  %-46s %7.0f KiB against %.0f KiB\n", "peak memory", ours.peak_kib.median(), dialog.peak_kib.median());
    }
    return 0;
}
