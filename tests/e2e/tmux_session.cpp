/*
 * Runs a terminal program inside a detached tmux server and reads back what its screen shows.
 * Typing, resizing and queries all go through one helper that runs the tmux client as a child
 * process and splits its output into lines. The screen is captured with its escape sequences and
 * parsed into a grid of coloured cells, from which the plain rows, the text waits and the failure
 * messages are built. A session has to be started before it is typed into or read, and as the
 * program draws in its own time, callers poll for the result after sending keys.
 */
#include "e2e/tmux_session.h"

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

std::string run_and_read(const std::vector<std::string>& argv, int* status)
{
    int fds[2];
    if (pipe(fds) != 0) throw std::runtime_error("pipe");
    pid_t pid = fork();
    if (pid == 0) {
        dup2(fds[1], STDOUT_FILENO);
        close(fds[0]);
        close(fds[1]);
        std::vector<char*> args;
        for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        execvp(args[0], args.data());
        // Reached only when execvp fails; _exit skips the exit handlers and stdio buffers copied
        // from the parent.
        _exit(127);
    }
    // read reports the end only once no process holds the write end, so the parent's copy must go
    // before the loop.
    close(fds[1]);
    std::string out;
    char buf[4096];
    ssize_t n;
    while ((n = read(fds[0], buf, sizeof buf)) > 0) out.append(buf, static_cast<size_t>(n));
    close(fds[0]);
    int st = 0;
    // Waiting comes after the reading: a child with more output than the pipe holds would
    // otherwise block and never end.
    waitpid(pid, &st, 0);
    if (status) *status = st;
    return out;
}

TmuxSession::TmuxSession(int width, int height) : width_(width), height_(height)
{
    // A new server for every session, also when one test runs after another
    // in one process and the last server is still shutting down.
    static int sessions = 0;
    // The process id keeps test processes running side by side apart, the counter the sessions
    // within one.
    socket_ = "bb-e2e-" + std::to_string(getpid()) + "-" + std::to_string(++sessions);
}

TmuxSession::~TmuxSession()
{
    // This also ends what still runs in the pane, such as a trailing sleep.
    tmux({"kill-server"});
}

std::vector<std::string> TmuxSession::tmux(std::vector<std::string> args) const
{
    // The empty configuration keeps the user's own tmux settings out of the tests.
    std::vector<std::string> argv = {"tmux", "-L", socket_, "-f", "/dev/null"};
    argv.insert(argv.end(), args.begin(), args.end());
    std::string out = run_and_read(argv);
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < out.size()) {
        size_t end = out.find('\n', start);
        // A last line without a newline counts too, and empty lines are kept: "a\n\nb" gives "a",
        // "" and "b", so screen rows keep their numbers.
        if (end == std::string::npos) end = out.size();
        lines.push_back(out.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

void TmuxSession::start(const std::string& command, const std::string& dir, const std::vector<std::string>& env)
{
    std::vector<std::string> args = {"new-session", "-d", "-x", std::to_string(width_), "-y", std::to_string(height_), "-c", dir};
    for (const std::string& e : env) args.insert(args.end(), {"-e", e});
    args.push_back(command);
    tmux(args);
    // Options need a running server, which new-session has just started.
    tmux({"set-option", "-g", "escape-time", "0"});
    // The pane outlives its program, so the last screen and pane_dead can still be read.
    tmux({"set-option", "-g", "remain-on-exit", "on"});
}

void TmuxSession::send_keys(const std::vector<std::string>& keys)
{
    std::vector<std::string> args = {"send-keys", "-t", "0"};
    args.insert(args.end(), keys.begin(), keys.end());
    tmux(args);
}

void TmuxSession::send_text(const std::string& text)
{
    // With -l the text is typed letter by letter; "Enter" is not taken for the key.
    tmux({"send-keys", "-t", "0", "-l", text});
}

void TmuxSession::resize(int width, int height)
{
    // cells() cuts and pads the capture to this size, so it has to follow the pane's.
    width_ = width;
    height_ = height;
    tmux({"resize-window", "-t", "0", "-x", std::to_string(width), "-y", std::to_string(height)});
}

std::vector<std::string> TmuxSession::text()
{
    std::vector<std::string> rows;
    for (const auto& row : cells()) {
        std::string line;
        for (const PaneCell& c : row) line += c.glyph;
        rows.push_back(line);
    }
    return rows;
}

PaneRows TmuxSession::cells()
{
    std::string joined;
    for (const std::string& line : tmux({"capture-pane", "-p", "-e", "-t", "0"})) joined += line + "\n";
    return parse_pane(joined, width_, height_);
}

std::pair<int, int> TmuxSession::cursor()
{
    auto out = tmux({"display-message", "-p", "-t", "0", "#{cursor_x} #{cursor_y}"});
    int x = 0, y = 0;
    if (!out.empty()) std::sscanf(out[0].c_str(), "%d %d", &x, &y);
    return {x, y};
}

bool TmuxSession::dead()
{
    auto out = tmux({"display-message", "-p", "-t", "0", "#{pane_dead}"});
    return !out.empty() && out[0] == "1";
}

bool TmuxSession::alternate_screen()
{
    auto out = tmux({"display-message", "-p", "-t", "0", "#{alternate_on}"});
    return !out.empty() && out[0] == "1";
}

std::string TmuxSession::format(const std::string& f)
{
    auto out = tmux({"display-message", "-p", "-t", "0", f});
    return out.empty() ? "" : out[0];
}

int TmuxSession::child_pid()
{
    auto out = tmux({"display-message", "-p", "-t", "0", "#{pane_pid}"});
    if (out.empty()) return 0;
    std::string children = run_and_read({"pgrep", "-P", out[0]});
    // pgrep prints one pid a line; atoi stops after the first and gives 0 for no output.
    return std::atoi(children.c_str());
}

::testing::AssertionResult TmuxSession::wait_for(const std::function<bool()>& ready, const std::string& what, int ms)
{
    auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (std::chrono::steady_clock::now() < until) {
        if (ready()) return ::testing::AssertionSuccess();
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    // A last look, for a condition that came true during the final sleep.
    if (ready()) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "waited " << ms << " ms for " << what << "; the pane shows:\n" << rows_shown();
}

::testing::AssertionResult TmuxSession::wait_for_text(const std::string& needle, int ms)
{
    return wait_for(
        [&] {
            // The needle has to lie within one row; text wrapped onto the next is not found.
            for (const std::string& row : text())
                if (row.find(needle) != std::string::npos) return true;
            return false;
        },
        "\"" + needle + "\"", ms);
}

std::string TmuxSession::rows_shown()
{
    std::string shown;
    std::vector<std::string> rows = text();
    for (size_t y = 0; y < rows.size(); ++y) {
        std::string row = rows[y];
        // On a blank row find_last_not_of gives npos, and adding 1 wraps to 0, so the whole row is
        // erased.
        row.erase(row.find_last_not_of(' ') + 1);
        if (!row.empty()) shown += (y < 10 ? " " : "") + std::to_string(y) + "|" + row + "\n";
    }
    return shown.empty() ? "(nothing)\n" : shown;
}

namespace {

void apply_sgr(const std::string& params, PaneCell& pen)
{
    std::vector<int> p;
    size_t i = 0;
    // Running up to and including size() makes an empty string yield one 0, so a bare ESC[m resets
    // the pen.
    while (i <= params.size()) {
        size_t end = params.find_first_of(";:", i);
        if (end == std::string::npos) end = params.size();
        p.push_back(end > i ? std::atoi(params.substr(i, end - i).c_str()) : 0);
        i = end + 1;
    }
    // Codes are applied in order, and those without a branch are passed over: "1;91" sets bold,
    // then foreground 9.
    for (size_t k = 0; k < p.size(); ++k) {
        int v = p[k];
        if (v == 0)
            pen = PaneCell{};
        else if (v == 1)
            pen.bold = true;
        else if (v == 22)
            pen.bold = false;
        else if (v == 7)
            pen.reverse = true;
        else if (v == 27)
            pen.reverse = false;
        else if (v >= 30 && v <= 37)
            pen.fg = v - 30;
        else if (v >= 90 && v <= 97)
            pen.fg = v - 90 + 8;
        else if (v >= 40 && v <= 47)
            pen.bg = v - 40;
        else if (v >= 100 && v <= 107)
            pen.bg = v - 100 + 8;
        else if (v == 39)
            pen.fg = -1;
        else if (v == 49)
            pen.bg = -1;
        else if ((v == 38 || v == 48) && k + 2 < p.size() && p[k + 1] == 5) {
            (v == 38 ? pen.fg : pen.bg) = p[k + 2];
            // Steps over the 5 and the index; in 38;5;1 the 1 would otherwise turn on bold.
            k += 2;
        } else if ((v == 38 || v == 48) && k + 4 < p.size() && p[k + 1] == 2) {
            // A cell holds only a palette index, so the pen keeps its colour and the components
            // are skipped.
            k += 4;
        }
    }
}

} // namespace

PaneRows parse_pane(const std::string& captured, int width, int height)
{
    PaneRows rows;
    // Not reset at a newline: a colour holds on the following rows until a sequence changes it.
    PaneCell pen;
    std::vector<PaneCell> row;
    for (size_t i = 0; i < captured.size();) {
        unsigned char b = static_cast<unsigned char>(captured[i]);
        if (b == '\n') {
            rows.push_back(row);
            row.clear();
            ++i;
        } else if (b == 0x1B && i + 1 < captured.size() && captured[i + 1] == '[') {
            size_t end = captured.find_first_of("ABCDEFGHJKSTfmnsu", i + 2);
            if (end == std::string::npos) break;
            if (captured[end] == 'm') apply_sgr(captured.substr(i + 2, end - i - 2), pen);
            i = end + 1;
        } else {
            // The lead byte gives the UTF-8 length: 0xE2 starts a three-byte glyph, which fills
            // one cell.
            size_t len = b < 0x80 ? 1 : b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : 2;
            PaneCell c = pen;
            c.glyph = captured.substr(i, len);
            row.push_back(c);
            i += len;
        }
    }
    if (!row.empty()) rows.push_back(row);
    // Missing rows and cells become default blanks and extra ones are cut, so callers can index
    // the full height and width.
    rows.resize(static_cast<size_t>(height));
    for (auto& r : rows) r.resize(static_cast<size_t>(width));
    return rows;
}
