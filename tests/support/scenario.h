// Runs the whole launcher on the scripted platform, as a new process would,
// in a scratch directory of its own.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/scratch_directory.h"
#include "support/scripted_platform.h"

struct ScenarioResult {
    int status = -1;
    bool script_ran_out = false;
};

// Every piece of program state is put back to its start first, then the
// console is attached to `platform` with `user_screen` (if given) on it.
ScenarioResult run_scenario(ScriptedPlatform& platform, std::vector<std::string> args = {"battlebroker"},
                            const Screen* user_screen = nullptr);

// A settings file with the defaults but for the given key = value lines, then
// `tail` (the count line and the names); "\n" stands for the line ends.
std::string settings_file_text(const std::vector<std::pair<std::string, std::string>>& changes,
                               const std::string& tail = "numwads = 0\n\n");

// The text with every "\n" as CR LF, as the launcher writes its files.
std::string crlf(const std::string& text);

// While it lives, no file may grow (the file-size limit is 0 and SIGXFSZ
// ignored), so every write fails, also as root.
class NoFileGrowth {
public:
    NoFileGrowth();
    ~NoFileGrowth();
    void lift();

private:
    struct rlimit_copy {
        unsigned long cur, max;
    } saved_;
    void (*old_handler_)(int);
    bool lifted_ = false;
};

struct Settings;

// Whether two sets of settings are the same; a failure names the members
// that differ, with both values. For EXPECT_TRUE.
::testing::AssertionResult same_settings(const Settings& a, const Settings& b);

// Whether the cells from (x, y), 0-based, show `text` (UTF-8) in `attr`;
// a failure shows the cells' text and colours beside the wanted ones. For
// EXPECT_TRUE.
::testing::AssertionResult cells_show(const Cell* screen, int x, int y, const std::string& text, uint8_t attr);

// A test whose current directory is a fresh empty directory.
class InScratchDirectory : public ::testing::Test {
public:
    void write_file(const char* name, const std::string& bytes);
    std::string read_file(const char* name);
    bool exists(const char* name);

protected:
    void SetUp() override;
    void TearDown() override;

private:
    std::string old_dir_;
    std::unique_ptr<ScratchDirectory> dir_;
};

// A scratch directory and a fresh program state with the defaults applied,
// for tests that call the launcher's parts one by one on `platform`.
class WithFreshProgram : public InScratchDirectory {
protected:
    void SetUp() override;
    ScriptedPlatform platform;
};
