// A real terminal for end-to-end tests: a tmux server on a private socket with
// one 80x25 pane, typed into with send-keys and read with capture-pane.
#pragma once

#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

struct PaneCell {
    std::string glyph = " "; // UTF-8
    int fg = -1;             // 256-colour index, -1 the default
    int bg = -1;
    bool bold = false;
    bool reverse = false;
};

using PaneRows = std::vector<std::vector<PaneCell>>;

// Two cells a person cannot tell apart: the same glyph and colours, where a
// blank shows only its background.
inline bool look_alike(const PaneCell& a, const PaneCell& b)
{
    if (a.glyph == " " && b.glyph == " ") return a.bg == b.bg && a.reverse == b.reverse;
    return a.glyph == b.glyph && a.fg == b.fg && a.bg == b.bg && a.bold == b.bold && a.reverse == b.reverse;
}

// Runs a program and returns what it wrote on standard output.
std::string run_and_read(const std::vector<std::string>& argv, int* status = nullptr);

class TmuxSession {
public:
    TmuxSession(int width = 80, int height = 25);
    ~TmuxSession();
    TmuxSession(const TmuxSession&) = delete;
    TmuxSession& operator=(const TmuxSession&) = delete;

    // Starts `command` (run by sh) in the pane, in directory `dir`.
    void start(const std::string& command, const std::string& dir, const std::vector<std::string>& env = {});
    void send_keys(const std::vector<std::string>& keys);
    void send_text(const std::string& text);
    void resize(int width, int height);

    std::vector<std::string> text();          // the pane's rows, padded to its width
    PaneRows cells();                         // the pane's cells with their colours
    std::pair<int, int> cursor();             // 0-based column and row
    bool dead();                              // the pane's program has ended
    bool alternate_screen();                  // the pane shows its alternate screen
    int child_pid();                          // the first child of the pane's program, or 0
    std::string format(const std::string& f); // a tmux format of the pane, such as #{cursor_flag}

    // Any tmux command on this session's server; its output lines.
    std::vector<std::string> command(std::vector<std::string> args) const { return tmux(std::move(args)); }

    // Polls until `ready` holds or `ms` milliseconds have passed. A failure
    // says what was waited for (`what`), how long, and what the pane shows.
    ::testing::AssertionResult wait_for(const std::function<bool()>& ready, const std::string& what = "the condition",
                                        int ms = 5000);
    ::testing::AssertionResult wait_for_text(const std::string& needle, int ms = 5000);
    // The pane's rows that hold text, for a failure's message.
    std::string rows_shown();

private:
    std::vector<std::string> tmux(std::vector<std::string> args) const;
    std::string socket_;
    int width_, height_;
};

// Splits `capture-pane -p -e` output into rows of cells.
PaneRows parse_pane(const std::string& captured, int width, int height);
