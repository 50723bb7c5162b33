// The test platform: keys come from a script, everything the program does to
// the machine is recorded, and nothing waits or touches a terminal.
#pragma once

#include <array>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "platform/cell.h"
#include "platform/pc_keys.h"
#include "platform/platform.h"

using Screen = std::array<Cell, screen_cells>;

// The key word of a typed character.
inline KeyWord typed(char c)
{
    return pc_key_for_char(static_cast<unsigned char>(c));
}

// Thrown where the program would end its process: exit, or a program started
// in its place.
struct ProgramEnded {
    int status;
};

// Thrown when the program asks for a key the script does not have.
struct ScriptExhausted {};

struct Click {
    int hz; // 0: a wait without a tone
    int ms;
    friend bool operator==(const Click&, const Click&) = default;
};

inline void PrintTo(const Click& c, std::ostream* os)
{
    if (c.hz == 0)
        *os << "a wait of " << c.ms << " ms";
    else
        *os << c.hz << " Hz for " << c.ms << " ms";
}

// How a test prints a screen: its rows as text, then their colours.
void PrintTo(const Screen& screen, std::ostream* os);

class ScriptedPlatform;

// Runs the whole launcher on `p`, from a fresh program state, with no
// arguments of its own. Returns its exit status, or -1 when the script ran
// out while it still ran.
int run_program(ScriptedPlatform& p);

class ScriptedPlatform final : public Platform {
public:
    // The script: key words, and snapshot marks that record the screen as it
    // is shown when the program asks for the next key.
    ScriptedPlatform& keys(std::initializer_list<KeyWord> words);
    ScriptedPlatform& keys(const std::vector<KeyWord>& words);
    ScriptedPlatform& type(const char* text); // each character as its PC key word
    ScriptedPlatform& snapshot();
    // What the mouse does at the cell (x, y), 0-based: a press, a release,
    // a turn of the wheel.
    ScriptedPlatform& mouse(MouseAction action, int x = 0, int y = 0);
    // A click: a press and its release on the same cell.
    ScriptedPlatform& click_at(int x, int y) { return mouse(MouseAction::press, x, y).mouse(MouseAction::release, x, y); }
    // Runs `action` when the program asks for the key after it.
    ScriptedPlatform& then(std::function<void()> action);

    bool start_succeeds = true;
    const char* take_failure = nullptr;

    // What the program did.
    std::vector<Screen> snapshots;
    std::vector<size_t> clicks_at_snapshot;              // how many clicks had sounded by each snapshot
    std::vector<std::pair<int, int>> cursor_at_snapshot; // the cursor shown, 1-based
    Screen shown{};
    int shown_cursor_col = 0;
    int shown_cursor_row = 0;
    std::vector<Click> clicks;
    std::string out; // standard output while the terminal was not taken
    std::string err; // standard error
    bool taken = false;
    int take_count = 0;
    int hand_back_count = 0;
    int exit_status = -1;
    std::string started_path;
    std::vector<std::string> started_argv;
    bool taken_at_start = false;
    size_t keys_left() const;

    KeyWord read_key(bool extended) override;
    MouseEvent mouse_event() override { return mouse_; }
    bool key_waiting() override;
    void show(const Cell* cells, int cursor_col, int cursor_row) override;
    bool speaker() override { return true; } // every click is recorded
    void tone_on(int hz) override;
    void tone_off() override;
    void wait_ms(int ms) override;
    const char* take_terminal() override;
    void hand_back_terminal() override;
    void write_stdout(const char* text, size_t length) override;
    void write_stderr(const char* text, size_t length) override;
    [[noreturn]] void exit_process(int status) override;
    bool file_exists(const char* name) override;
    void start_program(const char* path, char* const argv[]) override;

private:
    struct Step {
        bool is_snapshot;
        KeyWord word;
        std::function<void()> action;
        MouseEvent mouse{};
    };
    std::vector<Step> script_;
    size_t next_ = 0;
    int tone_hz_ = 0;
    MouseEvent mouse_{};
};
