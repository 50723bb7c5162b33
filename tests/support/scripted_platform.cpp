/*
 * Plays a script of steps to the launcher and records what it does in return. Tests append steps,
 * read_key() takes the script forward, and the output, sound and terminal calls fill members a
 * test can look at. The program ends by exception: exit_process() and a successful start_program()
 * throw ProgramEnded, a used-up script throws ScriptExhausted, and run_program() turns either into
 * a status.
 */
#include "support/scripted_platform.h"

#include "support/screen_text.h"

#include <cstring>
#include <unistd.h>

#include "core/program.h"
#include "platform/pc_keys.h"
#include "screen/console.h"

ScriptedPlatform& ScriptedPlatform::keys(std::initializer_list<KeyWord> words)
{
    for (KeyWord w : words) script_.push_back({false, w, nullptr, {}});
    return *this;
}

ScriptedPlatform& ScriptedPlatform::keys(const std::vector<KeyWord>& words)
{
    for (KeyWord w : words) script_.push_back({false, w, nullptr, {}});
    return *this;
}

ScriptedPlatform& ScriptedPlatform::type(const char* text)
{
    for (const char* p = text; *p; ++p) script_.push_back({false, pc_key_for_char(static_cast<unsigned char>(*p)), nullptr, {}});
    return *this;
}

ScriptedPlatform& ScriptedPlatform::mouse(MouseAction action, int x, int y)
{
    script_.push_back({false, key::mouse, nullptr, {action, static_cast<int16_t>(x), static_cast<int16_t>(y)}});
    return *this;
}

ScriptedPlatform& ScriptedPlatform::snapshot()
{
    script_.push_back({true, 0, nullptr, {}});
    return *this;
}

ScriptedPlatform& ScriptedPlatform::then(std::function<void()> action)
{
    // A step with is_snapshot set and an action runs the action in place of taking a snapshot.
    script_.push_back({true, 0, std::move(action), {}});
    return *this;
}

size_t ScriptedPlatform::keys_left() const
{
    // Counts the steps not yet passed, marks and actions among them: one key and one snapshot left
    // give 2.
    return script_.size() - next_;
}

KeyWord ScriptedPlatform::read_key(bool)
{
    // Marks before the next key are worked off first, so a snapshot holds the screen as last shown
    // before that key is handed over. Marks at the end of the script run too, before the throw
    // below.
    while (next_ < script_.size() && script_[next_].is_snapshot) {
        if (script_[next_].action)
            script_[next_].action();
        else {
            snapshots.push_back(shown);
            clicks_at_snapshot.push_back(clicks.size());
            cursor_at_snapshot.emplace_back(shown_cursor_col, shown_cursor_row);
        }
        ++next_;
    }
    if (next_ >= script_.size()) throw ScriptExhausted{};
    // mouse_event() answers for the key read last; a plain key puts an empty event here.
    mouse_ = script_[next_].mouse;
    return script_[next_++].word;
}

bool ScriptedPlatform::key_waiting()
{
    // Looks past marks without running them, so that polling takes no snapshot early.
    for (size_t i = next_; i < script_.size(); ++i)
        if (!script_[i].is_snapshot) return true;
    return false;
}

void ScriptedPlatform::show(const Cell* cells, int cursor_col, int cursor_row)
{
    std::memcpy(shown.data(), cells, sizeof(Cell) * screen_cells);
    shown_cursor_col = cursor_col;
    shown_cursor_row = cursor_row;
}

void ScriptedPlatform::tone_on(int hz)
{
    tone_hz_ = hz;
}
void ScriptedPlatform::tone_off()
{
    tone_hz_ = 0;
}
void ScriptedPlatform::wait_ms(int ms)
{
    // Records the tone sounding now and returns at once: tone_on(1000), wait_ms(5), tone_off()
    // leave one click of 1000 Hz for 5 ms.
    clicks.push_back({tone_hz_, ms});
}

const char* ScriptedPlatform::take_terminal()
{
    if (take_failure) return take_failure;
    taken = true;
    ++take_count;
    return nullptr;
}

void ScriptedPlatform::hand_back_terminal()
{
    taken = false;
    ++hand_back_count;
}

void ScriptedPlatform::write_stdout(const char* text, size_t length)
{
    out.append(text, length);
}

void ScriptedPlatform::write_stderr(const char* text, size_t length)
{
    err.append(text, length);
}

void ScriptedPlatform::exit_process(int status)
{
    exit_status = status;
    throw ProgramEnded{status};
}

bool ScriptedPlatform::file_exists(const char* name)
{
    return access(name, F_OK) == 0;
}

void ScriptedPlatform::start_program(const char* path, char* const argv[])
{
    started_path = path;
    taken_at_start = taken;
    started_argv.clear();
    for (char* const* a = argv; *a; ++a) started_argv.emplace_back(*a);
    // With start_succeeds false the call returns to its caller, as a failed exec does.
    if (start_succeeds) {
        exit_status = 0;
        throw ProgramEnded{0};
    }
}

int run_program(ScriptedPlatform& p)
{
    reset_program_state();
    console_attach(p);
    char name[] = "battlebroker";
    char* argv[] = {name, nullptr};
    try {
        exit_program(run_launcher(1, argv));
    } catch (const ProgramEnded& e) {
        return e.status;
    } catch (const ScriptExhausted&) {
    }
    return -1;
}

void PrintTo(const Screen& screen, std::ostream* os)
{
    *os << "a screen of rows\n";
    for (int y = 0; y < screen_rows; ++y)
        *os << (y < 10 ? " " : "") << y << "|" << region_text(screen.data(), 0, y, screen_cols, 1) << "|\n";
    *os << "in the colours\n";
    for (int y = 0; y < screen_rows; ++y)
        *os << (y < 10 ? " " : "") << y << " " << row_colours(screen.data(), 0, y, screen_cols) << "\n";
}
