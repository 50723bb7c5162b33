// The terminal benchmark: the real launcher on a fresh 80x25 pseudo-terminal
// (xterm-256color, UTF-8), run many times, and `dialog --menu` beside it in the
// same run. Reports medians and ranges; asserts nothing.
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
#include <poll.h>
#include <pty.h>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "core/program.h"
#include "screen/console.h"
#include "screen/cp437.h"
#include "support/scratch_directory.h"
#include "support/scripted_platform.h"

namespace {

using Clock = std::chrono::steady_clock;

double ms_since(Clock::time_point t) { return std::chrono::duration<double, std::milli>(Clock::now() - t).count(); }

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
            struct pollfd p {fd_, POLLIN, 0};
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
            struct pollfd p {fd_, POLLIN, 0};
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

// ---- the lower bound of bytes for a change of the screen ----

// The palette entries the launcher uses for the PC colours on this terminal.
constexpr int palette[16] = {16, 19, 34, 37, 124, 127, 130, 248, 240, 63, 83, 87, 203, 207, 227, 231};

size_t digits(int n) { return std::to_string(n).size(); }

// The shortest cursor move on xterm: "\e[r;cH", or "\e[nC" along the row.
size_t move_cost(int from_row, int from_col, int row, int col)
{
    if (row == from_row && col == from_col) return 0;
    size_t cup = 4 + digits(row + 1) + digits(col + 1);
    if (row == from_row && col > from_col) return std::min(cup, 3 + digits(col - from_col));
    return cup;
}

struct Bound {
    size_t cells = 0;
    size_t bytes = 0;
};

// Cursor moves, colour changes and the changed characters, each in its
// shortest form. The pen is what the change before left it at: the colours of
// its last changed cell (`fg` and `bg`, carried from step to step).
Bound lower_bound(const Screen& before, std::pair<int, int> cursor_before, const Screen& after, std::pair<int, int> cursor_after,
                  int& fg, int& bg)
{
    Bound b;
    int row = cursor_before.second - 1, col = cursor_before.first - 1;
    for (int i = 0; i < screen_cells; ++i) {
        if (before[i] == after[i]) continue;
        ++b.cells;
        int r = i / screen_cols, c = i % screen_cols;
        b.bytes += move_cost(row, col, r, c);
        int f = palette[after[i].attr & 15], g = palette[(after[i].attr >> 4) & 7];
        if (f != fg && g != bg)
            b.bytes += 14 + digits(f) + digits(g);
        else if (f != fg || g != bg)
            b.bytes += 8 + digits(f != fg ? f : g);
        fg = f, bg = g;
        char utf8[4];
        b.bytes += static_cast<size_t>(cp437_to_utf8(after[i].ch, utf8));
        row = r, col = c + 1;
    }
    b.bytes += move_cost(row, col, cursor_after.second - 1, cursor_after.first - 1);
    return b;
}

// ---- the steps measured ----

struct Step {
    const char* name;
    const char* sent;  // what an xterm sends for the key
    KeyWord word;      // the key word it becomes
    bool measured;
};

const Step steps[] = {
    {"highlight Down", "\033OB", key::down, true},
    {"highlight Up", "\033OA", key::up, true},
    {"open the WAD list (F3)", "\033OR", key::f(3), true},
    {"close the WAD list (Esc)", "\033", key::esc, true},
    {"to Call:", "\033OC", key::right, false},
    {"", "\033OB", key::down, false},
    {"", "\033OB", key::down, false},
    {"open the editor", "\r", key::enter, false},
    {"one character in the editor", "5", 0x0635, true},
    {"close the editor", "\r", key::enter, false},
};
constexpr size_t step_count = sizeof steps / sizeof steps[0];

std::vector<Bound> bounds_of_steps()
{
    reset_program_state();
    ScriptedPlatform p;
    p.snapshot();
    for (const Step& s : steps) p.keys({s.word}).snapshot();
    p.keys({key::esc});
    console_attach(p);
    char name[] = "battlebroker";
    char* argv[] = {name, nullptr};
    try {
        exit_program(run_launcher(1, argv));
    } catch (...) {
    }
    // The pen after the first frame: the colours of its last cell that is not
    // the blank screen's.
    int fg = palette[7], bg = palette[0];
    for (int i = screen_cells - 1; i >= 0; --i)
        if (!(p.snapshots[0][i] == blank_cell)) {
            fg = palette[p.snapshots[0][i].attr & 15], bg = palette[(p.snapshots[0][i].attr >> 4) & 7];
            break;
        }
    std::vector<Bound> bounds;
    for (size_t i = 0; i < step_count; ++i)
        bounds.push_back(lower_bound(p.snapshots[i], p.cursor_at_snapshot[i], p.snapshots[i + 1], p.cursor_at_snapshot[i + 1], fg, bg));
    return bounds;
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
    std::printf("  %-44s %10.2f %-5s (%.2f to %.2f)\n", what, f.median(), unit, f.low(), f.high());
}

struct Results {
    Figure first_frame_ms, first_frame_bytes, esc_to_exit_ms, peak_kib, idle_bytes, idle_cpu_ms, allocs_per_key;
    std::vector<Figure> latency_ms{step_count}, bytes{step_count};
};

const std::vector<std::string> utf8_env = {"TERM=xterm-256color", "LANG=C.UTF-8", "LC_ALL=C.UTF-8"};

// Every other run counts the heap allocations, with the counting library
// preloaded; the times come from the runs without it.
void run_launcher_once(const std::string& launcher, const std::string& preload, Results& r, const std::string& dir, bool count)
{
    std::string counter = dir + "/allocations";
    unlink(counter.c_str());
    std::vector<std::string> env = utf8_env;
    if (count) {
        env.push_back("LD_PRELOAD=" + preload);
        env.push_back("BB_ALLOC_COUNTER=" + counter);
    }
    Session s({launcher}, env, dir);
    Session::Burst first = s.read_burst(s.started(), 300);
    if (first.data.find("Battlebroker! v1.4") == std::string::npos) {
        std::fprintf(stderr, "the launcher did not start: %s\n", first.data.c_str());
        std::exit(1);
    }
    uint64_t allocations_before = read_counter(counter);
    if (!count) {
        r.first_frame_ms.add(first.last_ms);
        r.first_frame_bytes.add(static_cast<double>(first.bytes));
    }
    for (size_t i = 0; i < step_count; ++i) {
        auto t = s.send(steps[i].sent);
        Session::Burst b = s.read_burst(t, 150);
        if (!steps[i].measured || count) continue;
        r.latency_ms[i].add(b.first_ms);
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

struct PeerResults {
    Figure first_frame_ms, first_frame_bytes, move_bytes, move_latency_ms, esc_to_exit_ms, peak_kib;
};

void run_dialog_once(PeerResults& r)
{
    std::vector<std::string> argv = {"dialog", "--menu", "Battlebroker", "24", "78", "18"};
    for (int i = 1; i <= 18; ++i) {
        argv.push_back(std::to_string(i));
        argv.push_back("Item " + std::to_string(i));
    }
    Session s(argv, utf8_env);
    Session::Burst first = s.read_burst(s.started(), 300);
    r.first_frame_ms.add(first.last_ms);
    r.first_frame_bytes.add(static_cast<double>(first.bytes));
    auto t = s.send("\033OB");
    Session::Burst move = s.read_burst(t, 150);
    r.move_bytes.add(static_cast<double>(move.bytes));
    r.move_latency_ms.add(move.first_ms);
    r.peak_kib.add(static_cast<double>(peak_kib(s.pid())));
    r.esc_to_exit_ms.add(s.wait_exit(s.send("\033")));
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

    // The in-process run writes its settings file: in the scratch directory,
    // from the defaults.
    char here[4096];
    if (!getcwd(here, sizeof here) || chdir(dir.c_str()) != 0) return 1;
    std::vector<Bound> bounds = bounds_of_steps();
    unlink("CM.CFG");
    if (chdir(here) != 0) return 1;
    Results ours;
    PeerResults peer;
    bool have_dialog = std::system("command -v dialog >/dev/null 2>&1") == 0;
    for (int i = 0; i < runs; ++i) {
        if (std::system(("rm -f '" + dir + "'/CM.CFG*").c_str()) != 0) return 1;
        run_launcher_once(launcher, preload, ours, dir, false);
        run_launcher_once(launcher, preload, ours, dir, true);
        if (have_dialog) run_dialog_once(peer);
    }

    std::printf("Battlebroker on an 80x25 xterm-256color pseudo-terminal, %d runs: median (range)\n", runs);
    print("start to first complete frame", ours.first_frame_ms, "ms");
    print("bytes of the first frame", ours.first_frame_bytes, "B");
    for (size_t i = 0; i < step_count; ++i) {
        if (!steps[i].measured) continue;
        std::printf("  %s: %zu cells changed, lower bound %zu bytes\n", steps[i].name, bounds[i].cells, bounds[i].bytes);
        print("    latency to the first byte", ours.latency_ms[i], "ms");
        print("    bytes sent", ours.bytes[i], "B");
        std::printf("    %-42s %10.2f\n", "bytes / lower bound", ours.bytes[i].median() / static_cast<double>(bounds[i].bytes));
    }
    print("Esc to exit (Esc's own wait included)", ours.esc_to_exit_ms, "ms");
    print("peak memory (VmHWM)", ours.peak_kib, "KiB");
    print("heap allocations per key after start-up", ours.allocs_per_key, "");
    print("bytes sent in one idle second", ours.idle_bytes, "B");
    print("CPU time in one idle second", ours.idle_cpu_ms, "ms");
    if (!have_dialog) {
        std::printf("dialog is not installed: no peer figures\n");
        return 0;
    }
    std::printf("dialog --menu, 18 items in a 24x78 box, same terminal, %d runs\n", runs);
    print("start to first complete frame", peer.first_frame_ms, "ms");
    print("bytes of the first frame", peer.first_frame_bytes, "B");
    print("highlight Down: latency to the first byte", peer.move_latency_ms, "ms");
    print("highlight Down: bytes sent", peer.move_bytes, "B");
    print("Esc to exit", peer.esc_to_exit_ms, "ms");
    print("peak memory (VmHWM)", peer.peak_kib, "KiB");
    std::printf("Ratios, Battlebroker to dialog (medians)\n");
    std::printf("  %-44s %10.2f\n", "first complete frame time", ours.first_frame_ms.median() / peer.first_frame_ms.median());
    std::printf("  %-44s %10.2f\n", "bytes per highlight move", ours.bytes[0].median() / peer.move_bytes.median());
    std::printf("  %-44s %10.2f\n", "Esc to exit", ours.esc_to_exit_ms.median() / peer.esc_to_exit_ms.median());
    std::printf("  %-44s %10.2f\n", "peak memory", ours.peak_kib.median() / peer.peak_kib.median());
    return 0;
}
