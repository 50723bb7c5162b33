// The launcher on terminals of every kind: another locale, fewer colours,
// another size, and text from files that tries to be a control sequence.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <sys/wait.h>

#include "e2e/e2e_directory.h"
#include "e2e/pty.h"
#include "e2e/tmux_session.h"
#include "support/test_name.h"

namespace {

using ::testing::HasSubstr;
using ::testing::Not;

using Variety = InE2eDirectory;

TEST_F(Variety, OutsideUtf8TheScreenIsPlainBytesAndLineDrawing)
{
    PtyProgram program({binary()}, {"TERM=xterm-256color", "LC_ALL=C", "LANG=C"}, 80, 25, dir);
    std::string out = program.read_for(600);
    ASSERT_THAT(out, HasSubstr("Battlebroker! v1.4"));
    for (unsigned char c : out) ASSERT_LT(c, 0x80) << "a byte outside ASCII";
    EXPECT_THAT(out, HasSubstr("\x1b(0")) << "the box is drawn with the line-drawing set";
    program.write("\x1b");
    EXPECT_EQ(program.wait(3000), 0);
}

TEST_F(Variety, WithoutATerminalTheLauncherSaysSoAndWritesNothingElse)
{
    int status = 0;
    std::string out = run_and_read({"/bin/sh", "-c", "cd '" + dir + "' && '" + binary() + "' </dev/null 2>&1"}, &status);
    EXPECT_EQ(out, "battlebroker: standard input and output must be a terminal.\n");
    EXPECT_EQ(WEXITSTATUS(status), 1);
    EXPECT_FALSE(std::ifstream(dir + "/CM.CFG").good()) << "no settings are written";
}

TEST_F(Variety, AnUnknownTerminalTypeIsNamedAndNothingIsDrawn)
{
    PtyProgram program({binary()}, {"TERM=no-such-terminal"}, 80, 25, dir);
    std::string out = program.read_for(500);
    EXPECT_EQ(out, "battlebroker: cannot use the terminal type \"no-such-terminal\".\r\n");
    int status = program.wait(3000);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1);
}

TEST_F(Variety, OnceTheScreenHasSettledNothingMoreIsSent)
{
    PtyProgram program({binary()}, {"TERM=xterm-256color", "LC_ALL=C.UTF-8"}, 80, 25, dir);
    ASSERT_THAT(program.read_for(600), HasSubstr("Battlebroker! v1.4"));
    program.write("\x1b[B");
    ASSERT_FALSE(program.read_for(300).empty());
    EXPECT_EQ(program.read_for(1000).size(), 0u) << "the launcher sends nothing while it waits for a key";
    program.write("\x1b");
    EXPECT_EQ(program.wait(3000), 0);
}

class Colours : public Variety, public ::testing::WithParamInterface<const char*> {};

// Foreground and background as the terminal shows them: bold makes one of
// the eight colours bright, reverse swaps them, and the default colours are
// two different colours.
std::pair<int, int> shown_colours(const PaneCell& c)
{
    int fg = c.fg < 0 ? 1000 : c.fg < 8 && c.bold ? c.fg + 8 : c.fg, bg = c.bg < 0 ? 1001 : c.bg;
    return c.reverse ? std::pair{bg, fg} : std::pair{fg, bg};
}

TEST_P(Colours, EveryCharacterStaysReadable)
{
    TmuxSession tmux;
    // tmux gives the pane a TERM of its own, so the launcher's is set here.
    tmux.start(std::string("TERM=") + GetParam() + " '" + binary() + "'; exec sleep 60", dir);
    ASSERT_TRUE(tmux.wait_for_text("Battlebroker! v1.4"));
    tmux.send_keys({"Down"});
    ASSERT_TRUE(tmux.wait_for_text("Single-player"));
    PaneRows cells = tmux.cells();
    int checked = 0;
    for (int y = 3; y < 23; ++y)
        for (int x = 15; x < 65; ++x) {
            const PaneCell& c = cells[y][x];
            if (c.glyph == " ") continue;
            auto [fg, bg] = shown_colours(c);
            EXPECT_NE(fg, bg) << GetParam() << " cell " << x << "," << y << " '" << c.glyph << "'";
            ++checked;
        }
    EXPECT_GT(checked, 500);
    // The highlight stands out from the rows around it.
    EXPECT_NE(shown_colours(cells[7][25]), shown_colours(cells[6][25])) << GetParam();
}

// The highlight and the shadow as each kind of terminal shows them: on the
// Linux console (the PC's palette, bold the bright colour) the design's own,
// bold white on light grey and bold black for dark grey; on eight colours of
// the xterm's palette, whose colour 7 is near white, the highlight's text
// black; on sixteen its light grey the xterm's colour 8.
struct FewColoursCase {
    const char* term;
    int highlight_fg, highlight_bg;
    bool highlight_bold;
    int shadow_fg;
    bool shadow_bold;
};

void PrintTo(const FewColoursCase& c, std::ostream* os)
{
    *os << c.term;
}

class FewColours : public Variety, public ::testing::WithParamInterface<FewColoursCase> {};

TEST_P(FewColours, ShowTheShadowAndAReadableHighlight)
{
    const FewColoursCase& c = GetParam();
    TmuxSession tmux;
    tmux.start(std::string("TERM=") + c.term + " '" + binary() + "'; exec sleep 60", dir);
    ASSERT_TRUE(tmux.wait_for_text("Single-player"));
    ASSERT_TRUE(tmux.wait_for([&] { return tmux.cells()[6][25].bg == c.highlight_bg; }, "the highlight on Modem"));
    PaneRows cells = tmux.cells();
    const PaneCell& highlight = cells[6][25];
    EXPECT_EQ(highlight.fg, c.highlight_fg) << "the highlight's text";
    EXPECT_EQ(highlight.bold, c.highlight_bold);
    // The WAD list's shadow falls on the main window's bottom row.
    tmux.send_keys({"F3"});
    ASSERT_TRUE(tmux.wait_for_text("Add WADfiles"));
    ASSERT_TRUE(tmux.wait_for([&] { return tmux.cells()[21][20].bg == 0; }, "the shadow at 20,21, on black"));
    cells = tmux.cells();
    const PaneCell& shadow = cells[21][20];
    EXPECT_EQ(shadow.glyph, "=") << "the text under the shadow";
    EXPECT_EQ(shadow.fg, c.shadow_fg) << "dark grey";
    EXPECT_EQ(shadow.bold, c.shadow_bold);
    EXPECT_EQ(shadow.bg, 0);
}

INSTANTIATE_TEST_SUITE_P(Terminals, FewColours,
                         ::testing::Values(FewColoursCase{"linux", 7, 7, true, 0, true},
                                           FewColoursCase{"xterm", 0, 7, false, 0, true},
                                           FewColoursCase{"xterm-16color", 15, 8, false, 8, false}),
                         [](const auto& info) { return test_name(info.param.term); });

INSTANTIATE_TEST_SUITE_P(Depths, Colours, ::testing::Values("xterm-256color", "xterm-16color", "xterm", "vt100"),
                         [](const auto& info) {
                             std::string n = info.param;
                             for (char& c : n)
                                 if (c == '-') c = '_';
                             return n;
                         });

// A hidden cursor stays in the top ten rows, in every state and through
// resizes: where a terminal (xterm, st) is made smaller it moves its screen
// to keep the cursor's row in sight, and would move the user's screen, kept
// behind ours, with it.
TEST_F(Variety, AHiddenCursorStaysInTheTopRows)
{
    TmuxSession tmux;
    tmux.start("'" + binary() + "'; echo EXIT $?; exec sleep 60", dir);
    ASSERT_TRUE(tmux.wait_for_text("Battlebroker! v1.4"));
    auto hidden_in_the_top_rows = [&](const std::string& when) {
        EXPECT_TRUE(tmux.wait_for([&] { return tmux.format("#{cursor_flag}") == "0" && tmux.cursor().second < 10; },
                                  "the hidden cursor in the top ten rows " + when));
    };
    hidden_in_the_top_rows("at the start");
    for (int i = 0; i < 11; ++i) tmux.send_keys({"Down"}); // down to Timer:, on row 19
    hidden_in_the_top_rows("on Timer");
    tmux.send_keys({"Right", "Up"});
    hidden_in_the_top_rows("on Turbo and Respawn");
    for (auto [w, h] : {std::pair{80, 10}, {40, 12}, {80, 25}}) {
        tmux.resize(w, h);
        hidden_in_the_top_rows("at " + std::to_string(w) + "x" + std::to_string(h));
    }
    tmux.send_keys({"Escape"});
    EXPECT_TRUE(tmux.wait_for_text("EXIT 0"));
}

bool same_screen(const PaneRows& a, const PaneRows& b)
{
    for (size_t y = 0; y < a.size() && y < b.size(); ++y)
        for (size_t x = 0; x < a[y].size() && x < b[y].size(); ++x)
            if (!look_alike(a[y][x], b[y][x])) return false;
    return a.size() == b.size();
}

TEST_F(Variety, SmallTerminalsShowTheSizeNeededAndResizesEndAsTheyBegan)
{
    TmuxSession tmux;
    tmux.start("'" + binary() + "'; echo EXIT $?; exec sleep 60", dir);
    ASSERT_TRUE(tmux.wait_for_text("Battlebroker! v1.4"));
    tmux.send_keys({"Right", "Down"});
    ASSERT_TRUE(tmux.wait_for([&] { return tmux.cells()[7][43].bg == 248; }, "the highlight on Wait for call"))
        << "the highlight on Wait for call";
    PaneRows before = tmux.cells();
    // The notice's sentence whole, broken at its blanks where the
    // terminal is narrow, shorter where it is also low.
    struct Notice {
        int width, height;
        std::vector<std::string> rows;
    };
    for (const Notice& n : {Notice{79, 24, {"Battlebroker needs an 80x25 terminal; this one is 79x24."}},
                            Notice{40, 10, {"Battlebroker needs an 80x25 terminal;", "this one is 40x10."}},
                            Notice{20, 3, {"Battlebroker needs", "an 80x25 terminal;", "this one is 20x3."}},
                            Notice{20, 2, {"Battlebroker needs", "80x25, not 20x2."}}, Notice{20, 1, {"Needs 80x25."}}}) {
        tmux.resize(n.width, n.height);
        EXPECT_TRUE(tmux.wait_for(
            [&] {
                std::vector<std::string> rows = tmux.text();
                for (size_t y = 0; y < n.rows.size(); ++y)
                    if (y >= rows.size() || rows[y].rfind(n.rows[y], 0) != 0) return false;
                return true;
            },
            "the notice in " + std::to_string(n.width) + "x" + std::to_string(n.height) + ", starting \"" + n.rows[0] + "\""));
    }
    tmux.resize(1, 1);
    // Keys still work while the terminal is too small.
    tmux.send_keys({"Down"});
    for (auto [w, h] : {std::pair{80, 25}, {60, 20}, {100, 40}}) tmux.resize(w, h);
    ASSERT_TRUE(tmux.wait_for_text("Battlebroker! v1.4"));
    ASSERT_TRUE(tmux.wait_for(
        [&] {
            PaneRows c = tmux.cells();
            return c[16][50].glyph == "M" && c[10][25].glyph == "\u2553";
        },
        "the window centred in 100x40"))
        << "centred in 100x40";
    for (int i = 0; i < 50; ++i) tmux.resize(60 + i % 41, 18 + i % 23);
    tmux.resize(80, 25);
    tmux.send_keys({"Up"});
    EXPECT_TRUE(tmux.wait_for([&] { return same_screen(tmux.cells(), before); }, "the screen as before"))
        << "cell for cell as before" << [&] {
               std::string diff;
               PaneRows now = tmux.cells();
               for (size_t y = 0; y < now.size() && y < before.size(); ++y)
                   for (size_t x = 0; x < now[y].size() && x < before[y].size(); ++x)
                       if (now[y][x].glyph != before[y][x].glyph || now[y][x].fg != before[y][x].fg ||
                           now[y][x].bg != before[y][x].bg)
                           diff += " " + std::to_string(x) + "," + std::to_string(y) + ":" + before[y][x].glyph + "/" +
                                   now[y][x].glyph + " " + std::to_string(before[y][x].fg) + "/" + std::to_string(now[y][x].fg) +
                                   " " + std::to_string(before[y][x].bg) + "/" + std::to_string(now[y][x].bg);
               return diff.substr(0, 600);
           }();
    tmux.send_keys({"Escape"});
    EXPECT_TRUE(tmux.wait_for_text("EXIT 0"));
}

TEST_F(Variety, HostileTextShowsAsGlyphsInsideItsFields)
{
    // Escape, an OSC title and clipboard sequence, a CSI byte, backspace, DEL
    // and bytes above 0x7F, in the phone book and in the settings file.
    const std::string hostile = "\x1b]0;owned\x07\x1b]52;c;eA==\x07\x9b"
                                "2J\x08\x7f\xe9";
    write("MODEM.NUM", hostile.substr(0, 25) + "\r\n" +
                           "\x1b[2J\x9b"
                           "1m5\r\n\r\n");
    write("CM.CFG",
          "nettype = 0\r\nplayers = 2\r\ngametype = 0\r\nconnection = 2\r\nphonenumber = \x1b[31m\x9b"
          "7\x08\x7f\r\n"
          "episode = 0\r\nmap = 0\r\ncomport = 1\r\nnomonsters = 1\r\nrespawning = 0\r\ntimer = 0\r\nskill = 0\r\n"
          "turbo = 0\r\nusewads = 0\r\nser_exe = \x1b]0;x\x07.exe\r\nipx_exe = netdrv.exe\r\nclass = 0\r\nnumwads = 1\r\n"
          "\x1b]0;wad\x07\x9b\xff.WAD\r\n\r\n");
    TmuxSession tmux;
    tmux.start("'" + binary() + "'; echo EXIT $?; exec sleep 60", dir);
    ASSERT_TRUE(tmux.wait_for_text("Battlebroker! v1.4"));
    std::string title = tmux.format("#{pane_title}");
    auto rows = tmux.text();
    EXPECT_THAT(rows[8], HasSubstr("Call:\u2190[31m\u00a27\u25d8\u2302"));
    tmux.send_keys({"F2"});
    ASSERT_TRUE(tmux.wait_for_text("Select person to call"));
    rows = tmux.text();
    EXPECT_THAT(rows[7], HasSubstr("\u2502\u2190]0;owned\u2022\u2190]52;c;eA==\u2022\u00a22J  ")) << rows[7];
    EXPECT_THAT(rows[7], HasSubstr("\u2190[2J\u00a21m5"));
    tmux.send_keys({"Escape", "F3"});
    ASSERT_TRUE(tmux.wait_for_text("Add WADfiles"));
    rows = tmux.text();
    EXPECT_THAT(rows[4], HasSubstr("\u2502\u2190]0;wad\u2022\u00a2\u00a0.WAD")) << rows[4];
    tmux.send_keys({"Escape", "F10"});
    ASSERT_TRUE(tmux.wait_for_text("EXIT 1"));
    EXPECT_THAT(tmux.text()[0], HasSubstr("Problems EXECVing \u2190]0;x\u2022.exe.")) << tmux.text()[0];
    EXPECT_EQ(tmux.format("#{pane_title}"), title) << "the title is untouched";
    EXPECT_TRUE(tmux.command({"list-buffers"}).empty()) << "no clipboard was set";
}

} // namespace
