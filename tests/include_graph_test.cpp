// The folders of src/ depend on each other only downwards, and only one file
// uses the terminal library.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <string>

namespace {

namespace fs = std::filesystem;

// Which folders each folder may include from; main.cpp is the folder "main".
const std::map<std::string, std::set<std::string>> allowed = {
    {"platform", {"platform"}},
    {"screen", {"screen", "platform"}},
    {"files", {"files", "screen", "platform"}},
    {"dialogs", {"dialogs", "files", "screen", "platform"}},
    {"launch", {"launch", "files", "screen", "platform"}},
    {"core", {"core", "dialogs", "launch", "files", "screen", "platform"}},
    {"terminal", {"terminal", "platform"}},
    {"main", {"core", "terminal", "screen", "platform"}},
};

// One include line; includes_of_src collects these and both tests below judge them.
struct Include {
    std::string file;   // relative to src/
    std::string target; // what it includes
    bool system;        // <...> rather than "..."
};

std::vector<Include> includes_of_src()
{
    std::vector<Include> found;
    const fs::path src = fs::path(BB_SOURCE_DIR) / "src";
    // Group 1 is the opening bracket or quote and tells the two kinds of include apart; group 2 is
    // the path between the delimiters.
    const std::regex line(R"(^\s*#\s*include\s*([<"])([^>"]+)[>"])");
    for (const auto& entry : fs::recursive_directory_iterator(src)) {
        if (!entry.is_regular_file()) continue;
        std::ifstream in(entry.path());
        std::string file = fs::relative(entry.path(), src).string();
        for (std::string text; std::getline(in, text);) {
            std::smatch m;
            // The line #include "files/settings.h" in launch/x.cpp gives {"launch/x.cpp",
            // "files/settings.h", false}.
            if (std::regex_search(text, m, line)) found.push_back({file, m[2], m[1] == "<"});
        }
    }
    return found;
}

// "files/settings.h" gives "files", and a path with no slash gives "main". No entry of the table
// allows "main" as a target, so a quoted include without a folder fails the test below.
std::string folder_of(const std::string& path)
{
    size_t slash = path.find('/');
    return slash == std::string::npos ? "main" : path.substr(0, slash);
}

TEST(IncludeGraph, EveryFolderIncludesOnlyFromBelowIt)
{
    std::vector<Include> all = includes_of_src();
    // Without a floor on the count, a wrong source path that yields few or no includes would let
    // the loop pass with nothing checked.
    ASSERT_GT(all.size(), 50u) << "the sources were found";
    for (const Include& inc : all) {
        if (inc.system) continue;
        std::string from = folder_of(inc.file), to = folder_of(inc.target);
        // This must stop the test, because at() on the next line throws for a folder missing from
        // the table.
        ASSERT_TRUE(allowed.count(from)) << inc.file << " is in a folder the rule does not know";
        EXPECT_TRUE(allowed.at(from).count(to)) << inc.file << " includes " << inc.target;
    }
}

TEST(IncludeGraph, OnlyTheCapabilitiesFileUsesTheTerminalLibrary)
{
    const std::set<std::string> library_headers = {"curses.h", "ncurses.h", "ncursesw/curses.h", "term.h", "termcap.h"};
    for (const Include& inc : includes_of_src()) {
        // The set holds the names as they are written between the angle brackets, so
        // "ncursesw/curses.h" needs its own entry.
        if (!inc.system || !library_headers.count(inc.target)) continue;
        EXPECT_EQ(inc.file, "terminal/capabilities.cpp") << inc.file << " includes <" << inc.target << ">";
    }
}

} // namespace
