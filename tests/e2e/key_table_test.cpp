// The key sequences of each terminal type, from its terminfo entry, sent into
// a pseudo-terminal: each must reach the program as the right PC key word.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <sstream>
#include <unistd.h>

#include "e2e/e2e_directory.h"
#include "e2e/pty.h"
#include "e2e/tmux_session.h"

namespace {

std::string tool()
{
    return std::getenv("BB_KEY_ECHO") ? std::getenv("BB_KEY_ECHO") : "key_echo";
}

// The sequence a terminal of type `term` sends for capability `cap`.
std::string capability(const std::string& term, const std::string& cap)
{
    int status = 0;
    std::string s = run_and_read({"tput", "-T", term, cap}, &status);
    return status == 0 ? s : "";
}

struct KeyCase {
    const char* what; // a terminfo capability, or "raw:" and the bytes
    unsigned word;
};

const KeyCase keys[] = {
    {"kcuu1", 0x4800},
    {"kcud1", 0x5000},
    {"kcub1", 0x4B00},
    {"kcuf1", 0x4D00},
    {"kpp", 0x4900},
    {"knp", 0x5100},
    {"khome", 0x4700},
    {"kend", 0x4F00},
    {"kich1", 0x5200},
    {"kdch1", 0x5300},
    {"kf1", 0x3B00},
    {"kf2", 0x3C00},
    {"kf3", 0x3D00},
    {"kf4", 0x3E00},
    {"kf5", 0x3F00},
    {"kf6", 0x4000},
    {"kf7", 0x4100},
    {"kf8", 0x4200},
    {"kf9", 0x4300},
    {"kf10", 0x4400},
    {"kent", 0x1C0D},
    {"kbs", 0x0E08},
    {"raw:\r", 0x1C0D},
    {"raw:\n", 0x1C0D},
    {"raw:\x7f", 0x0E08},
    {"raw:\x08", 0x0E08},
    {"raw:\t", 0x0F09},
    {"raw:\x1b", 0x011B},
    {"raw:D", 0x2044},
    {"raw:\x04", 0x2004},
    {"raw:\x1b"
     "d",
     0x2000},
    {"raw:\xc3\xa9", 0x0082},
};

class KeyTable : public InE2eDirectory, public ::testing::WithParamInterface<std::string> {
protected:
    std::vector<std::string> run(const std::vector<std::string>& sequences, bool extended)
    {
        std::vector<std::string> argv = {tool(), dir + "/keys.log"};
        if (extended) argv.push_back("extended");
        PtyProgram program(argv, {"TERM=" + GetParam(), "LC_ALL=C.UTF-8"});
        for (int i = 0; i < 500 && read("keys.log").rfind("READY", 0) != 0; ++i) program.read_for(10);
        // Each key is sent once the one before has been read, so a lone Esc
        // is never taken together with the next key.
        size_t expected_lines = 1;
        for (const std::string& s : sequences) {
            program.write(s);
            ++expected_lines;
            for (int i = 0; i < 500 && line_count(read("keys.log")) < expected_lines; ++i) program.read_for(5);
        }
        program.write("q");
        EXPECT_NE(program.wait(5000), -1);
        std::vector<std::string> words;
        std::istringstream lines(read("keys.log"));
        for (std::string line; std::getline(lines, line);)
            if (line != "READY") words.push_back(line);
        return words;
    }

    static size_t line_count(const std::string& text) { return static_cast<size_t>(std::count(text.begin(), text.end(), '\n')); }
};

std::string hex(unsigned w)
{
    char s[8];
    std::snprintf(s, sizeof s, "%04X", w);
    return s;
}

TEST_P(KeyTable, EachSequenceIsItsPcKeyWord)
{
    std::vector<std::string> sent, expected, names;
    for (const KeyCase& k : keys) {
        std::string what = k.what;
        std::string bytes = what.rfind("raw:", 0) == 0 ? what.substr(4) : capability(GetParam(), what);
        if (bytes.empty()) continue; // this terminal has no such key
        sent.push_back(bytes);
        expected.push_back(hex(k.word));
        names.push_back(what);
    }
    std::vector<std::string> got = run(sent, false);
    ASSERT_EQ(got.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(got[i], expected[i]) << GetParam() << " " << names[i];
}

TEST_P(KeyTable, TheKeypadEnterHasItsOwnWordInTheExtendedRead)
{
    std::string kent = capability(GetParam(), "kent");
    // Without an entry of its own, what screen and tmux send in keypad mode;
    // the Linux console sends a plain CR for it.
    if (kent.empty() && GetParam() == "linux") GTEST_SKIP() << "the console's keypad Enter is a CR";
    if (kent.empty()) kent = "\033OM";
    EXPECT_EQ(run({kent, "\r"}, true), (std::vector<std::string>{"E00D", "1C0D"}));
}

INSTANTIATE_TEST_SUITE_P(Terminals, KeyTable,
                         ::testing::Values("xterm-256color", "screen", "screen-256color", "tmux-256color", "linux"),
                         [](const auto& info) {
                             std::string n = info.param;
                             for (char& c : n)
                                 if (c == '-') c = '_';
                             return n;
                         });

} // namespace
