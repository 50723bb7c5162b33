// The real launcher in a real terminal (tmux): what it draws, how keys reach
// it, and the terminal it leaves behind.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <sys/stat.h>

#include "e2e/e2e_directory.h"
#include "e2e/tmux_session.h"
#include "platform/cp437.h"
#include "screen/stored_windows.h"
#include "support/default_main_window.h"
#include "support/test_name.h"

namespace {

using ::testing::HasSubstr;
using ::testing::Not;

// The nearest entries of the 256-colour palette to the sixteen PC colours.
constexpr int palette[16] = {16, 19, 34, 37, 124, 127, 130, 248, 240, 63, 83, 87, 203, 207, 227, 231};

std::string utf8(uint8_t b)
{
    char out[4];
    return std::string(out, static_cast<size_t>(cp437_to_utf8(b, out)));
}

// A stand-in driver that records what it was given and the terminal it got.
const char stand_in[] = "#!/bin/sh\n"
                        "printf '%s\\n' \"$0\" \"$@\" > args.txt\n"
                        "cp 'bb$$$.tmp' got.tmp\n"
                        "stty -g > stty.child\n"
                        "ls -l /proc/self/fd | sed -n 's/.* \\([0-9]*\\) -> /\\1 /p' > fds.child\n"
                        "echo CHILD STARTED\n";

class RealTerminal : public InE2eDirectory {
protected:
    // A shell script that shows some text, waits for one key, runs the
    // launcher and reports how it ended.
    void start_behind_shell_text(TmuxSession& tmux)
    {
        std::ofstream script(dir + "/session.sh");
        script << "printf 'before the launcher\\n\\033[1;33myellow words\\033[0m and plain\\n'\n"
                  "stty -g > stty.before\n"
                  "read -rsn1 _\n"
                  "'"
               << binary()
               << "'; s=$?\n"
                  "stty -g > stty.after\n"
                  "echo \"EXIT $s\"\n"
                  "exec sleep 60\n";
        script.close();
        tmux.start("bash --norc --noprofile session.sh", dir);
        ASSERT_TRUE(tmux.wait_for_text("and plain"));
    }

    // The stand-in as linkdrv.exe, with the file mode `mode`.
    void make_stand_in(mode_t mode)
    {
        std::ofstream(dir + "/linkdrv.exe") << stand_in;
        chmod((dir + "/linkdrv.exe").c_str(), mode);
    }
};

bool is_highlighted(const PaneRows& cells, int x, int y, int width)
{
    for (int i = 0; i < width; ++i)
        if (cells[y][x + i].bg != palette[7] || cells[y][x + i].fg != palette[15]) return false;
    return true;
}

TEST_F(RealTerminal, ShowsTheMainWindowAndGivesTheTerminalBack)
{
    TmuxSession tmux;
    start_behind_shell_text(tmux);
    PaneRows before = tmux.cells();
    auto cursor_before = tmux.cursor();
    tmux.send_text("x");
    ASSERT_TRUE(tmux.wait_for_text("Battlebroker! v1.4"));
    ASSERT_TRUE(tmux.wait_for([&] { return is_highlighted(tmux.cells(), 21, 6, 15); }, "the highlight on Modem"));

    // Every glyph and colour of the picture, at its place.
    PaneRows shown = tmux.cells();
    Cell picture[max_window_cells]{};
    default_main_window(picture);
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 50; ++x) {
            Cell want = picture[y * 50 + x];
            const PaneCell& got = shown[3 + y][15 + x];
            bool highlight = y == 3 && x >= 6 && x < 21;
            EXPECT_EQ(got.glyph, utf8(want.ch)) << x << "," << y;
            // The foreground of a blank cannot be seen, and is not sent.
            if (got.glyph != " ") {
                EXPECT_EQ(got.fg, palette[highlight ? 15 : want.attr & 15]) << x << "," << y;
            }
            EXPECT_EQ(got.bg, palette[highlight ? 7 : want.attr >> 4]) << x << "," << y;
        }
    // Its shadow, on the user's blank screen: black (where tmux leaves the
    // blanks at the end of a row out, in the pane's own colour).
    for (auto [x, y] : {std::pair{65, 10}, {66, 10}, {40, 23}})
        EXPECT_TRUE(shown[y][x].bg == palette[0] || shown[y][x].bg == -1) << x << "," << y;

    tmux.send_keys({"Escape"});
    ASSERT_TRUE(tmux.wait_for_text("EXIT 0"));
    PaneRows after = tmux.cells();
    for (int y = 0; y < cursor_before.second; ++y)
        for (int x = 0; x < 80; ++x) {
            EXPECT_EQ(after[y][x].glyph, before[y][x].glyph) << x << "," << y;
            EXPECT_EQ(after[y][x].fg, before[y][x].fg) << x << "," << y;
            EXPECT_EQ(after[y][x].bold, before[y][x].bold) << x << "," << y;
        }
    EXPECT_EQ(tmux.text()[cursor_before.second].substr(cursor_before.first, 6), "EXIT 0")
        << "the cursor came back to where it was";
    EXPECT_EQ(read("stty.after"), read("stty.before"));
    // The last bytes of the way out reached the terminal: its own screen,
    // the cursor shown, the keypad and the mouse given back.
    EXPECT_FALSE(tmux.alternate_screen());
    EXPECT_EQ(tmux.format("#{cursor_flag}"), "1") << "the cursor is shown";
    EXPECT_EQ(tmux.format("#{keypad_cursor_flag}"), "0") << "keypad mode is off";
    EXPECT_EQ(tmux.format("#{mouse_any_flag}#{mouse_standard_flag}#{mouse_sgr_flag}"), "000") << "the mouse is given back";
}

// The cursor takes the colour of the cell it stands on in some terminals:
// in an editor that cell is the field's white on black, as the PC's cursor
// is, before a character is typed and after.
TEST_F(RealTerminal, TheCellUnderTheCursorInAnEditorIsWhiteOnBlack)
{
    TmuxSession tmux;
    tmux.start("'" + binary() + "'", dir);
    ASSERT_TRUE(tmux.wait_for_text("Battlebroker! v1.4"));
    tmux.send_keys({"Down", "Down", "Down", "Down", "Down", "Down", "Down", "Down", "Down", "Down", "Enter"});
    for (int typed = 0; typed < 3; ++typed) {
        int col = 27 + typed;
        ASSERT_TRUE(tmux.wait_for(
            [&] {
                return tmux.cursor() == std::pair{col, 19};
            },
            "the cursor at " + std::to_string(col) + ",19"));
        PaneCell under = tmux.cells()[19][col];
        EXPECT_EQ(under.fg, palette[15]) << typed << " typed: the cursor's cell white";
        EXPECT_EQ(under.bg, palette[0]) << "on black";
        if (typed < 2) tmux.send_text("1");
    }
    tmux.send_keys({"Enter", "Escape"});
    EXPECT_TRUE(tmux.wait_for([&] { return tmux.dead(); }, "the launcher to end"));
}

TEST_F(RealTerminal, F10StartsTheDriverInTheLaunchersPlaceOnANormalTerminal)
{
    make_stand_in(0755);
    TmuxSession tmux;
    start_behind_shell_text(tmux);
    tmux.send_text("x");
    ASSERT_TRUE(tmux.wait_for_text("Battlebroker! v1.4"));
    tmux.send_keys({"F10"});
    ASSERT_TRUE(tmux.wait_for_text("CHILD STARTED"));
    ASSERT_TRUE(tmux.wait_for_text("EXIT 0"));
    EXPECT_FALSE(tmux.alternate_screen());
    EXPECT_TRUE(tmux.wait_for_text("yellow words")) << "the shell's screen is back";
    EXPECT_EQ(read("args.txt"), "linkdrv.exe\n@bb$$$.tmp\n");
    // The defaults: class 0 is in force until a warp entry runs.
    EXPECT_EQ(read("got.tmp"), "-nomonsters\r\n-deathmatch\r\n-class 0\r\n-answer\r\n\r\n\r\n");
    EXPECT_EQ(read("stty.child"), read("stty.before")) << "the started program gets the terminal in its normal modes";
    // What a program started from the driver inherits: beyond 0, 1 and 2
    // only the directory that ls itself is reading.
    std::istringstream fds(read("fds.child"));
    int fd;
    std::string target;
    int count = 0;
    while (fds >> fd >> target) {
        ++count;
        if (fd > 2) {
            EXPECT_TRUE(target.starts_with("/proc/")) << fd << " " << target;
        }
    }
    EXPECT_GE(count, 3);
    EXPECT_THAT(read("CM.CFG"), HasSubstr("players = 2"));
}

TEST_F(RealTerminal, ASessionOfEditsAndAWarpReachesTheDriver)
{
    make_stand_in(0755);
    TmuxSession tmux;
    tmux.start("'" + binary() + "' -extra; echo EXIT $?; exec sleep 60", dir);
    ASSERT_TRUE(tmux.wait_for_text("Battlebroker! v1.4"));
    // Call: the number is edited in place.
    tmux.send_keys({"Right", "Down", "Down", "Enter", "BSpace"});
    tmux.send_text("555-1234");
    tmux.send_keys({"Enter"});
    // Tavir Map 12, then Mage.
    tmux.send_keys({"Down", "Down", "Down", "Enter"});
    tmux.send_text("12");
    tmux.send_keys({"Enter"});
    ASSERT_TRUE(tmux.wait_for_text("Select Class"));
    tmux.send_keys({"Down", "Down", "Enter"});
    // Respawn switched on.
    tmux.send_keys({"Down", "Down", "Down", "Enter"});
    ASSERT_TRUE(tmux.wait_for_text("(\u2022) Respawn"));
    auto rows = tmux.text();
    EXPECT_THAT(rows[8], HasSubstr("(\u2022) Call:555-1234"));
    EXPECT_THAT(rows[13], HasSubstr("(\u2022) Tavir Map 12/Mage"));
    EXPECT_THAT(rows[18], HasSubstr("(\u2022) Respawn"));
    EXPECT_THAT(rows[13], Not(HasSubstr("Select Class"))) << "the picker is closed";
    tmux.send_keys({"F10"});
    ASSERT_TRUE(tmux.wait_for_text("CHILD STARTED"));
    EXPECT_EQ(read("got.tmp"), "-nomonsters\r\n-respawn\r\n-warp 12\r\n-deathmatch\r\n-class 2\r\n"
                               "-dial 555-1234\r\n-extra \r\n\r\n");
    std::string cfg = read("CM.CFG");
    for (const char* line :
         {"connection = 2\r\n", "phonenumber = 555-1234\r\n", "map = 12\r\n", "respawning = 1\r\n", "class = 2\r\n"})
        EXPECT_THAT(cfg, HasSubstr(line)) << line;
}

TEST_F(RealTerminal, ASessionThroughBothDialogs)
{
    {
        std::ofstream(dir + "/MODEM.NUM") << "bob\r\n555-1234\r\n\r\nAlice\r\n(1) 2-3 *4,#\r\n\r\n";
    }
    TmuxSession tmux;
    tmux.start("'" + binary() + "'; echo EXIT $?; exec sleep 60", dir);
    ASSERT_TRUE(tmux.wait_for_text("Battlebroker! v1.4"));
    // The phone book, sorted; the second entry chosen.
    tmux.send_keys({"F2"});
    ASSERT_TRUE(tmux.wait_for_text("Select person to call"));
    EXPECT_THAT(tmux.text()[7], HasSubstr("Alice"));
    tmux.send_keys({"Down", "Enter"});
    ASSERT_TRUE(tmux.wait_for_text("Call:5551234"));
    // A new entry, written at once.
    tmux.send_keys({"F2"});
    ASSERT_TRUE(tmux.wait_for_text("Select person to call"));
    tmux.send_keys({"F1"});
    ASSERT_TRUE(tmux.wait_for_text("F10=Accept"));
    tmux.send_keys({"Enter"});
    tmux.send_text("Zed");
    tmux.send_keys({"Enter", "Right", "Enter"});
    tmux.send_text("42");
    tmux.send_keys({"Enter", "F10"});
    ASSERT_TRUE(tmux.wait_for([&] { return tmux.text()[9].find("Zed") != std::string::npos; }, "Zed listed on row 9"));
    tmux.send_keys({"Escape"});
    ASSERT_TRUE(
        tmux.wait_for([&] { return tmux.text()[5].find("Select person") == std::string::npos; }, "the phone book closed"));
    // An extra WAD file.
    tmux.send_keys({"F3"});
    ASSERT_TRUE(tmux.wait_for_text("Add WADfiles"));
    tmux.send_keys({"Enter"});
    tmux.send_text("arena.wad");
    tmux.send_keys({"Enter"});
    ASSERT_TRUE(tmux.wait_for_text("ARENA.WAD"));
    tmux.send_keys({"Escape"});
    ASSERT_TRUE(tmux.wait_for([&] { return tmux.text()[3].find("Add WADfiles") == std::string::npos; }, "the WAD list closed"));
    tmux.send_keys({"Escape"});
    ASSERT_TRUE(tmux.wait_for_text("EXIT 0"));
    EXPECT_EQ(read("MODEM.NUM"), "Alice\r\n(1) 2-3 *4,#\r\n\r\nbob\r\n555-1234\r\n\r\nZed\r\n42\r\n\r\n");
    std::string cfg = read("CM.CFG");
    EXPECT_THAT(cfg, HasSubstr("connection = 2\r\nphonenumber = 5551234\r\n"));
    EXPECT_THAT(cfg, HasSubstr("numwads = 1\r\nARENA.WAD\r\n\r\n"));
}

struct BadProgramCase {
    const char* name;
    mode_t mode; // 0: no such file
};

void PrintTo(const BadProgramCase& c, std::ostream* os)
{
    *os << c.name;
}

class BadProgram : public RealTerminal, public ::testing::WithParamInterface<BadProgramCase> {};

TEST_P(BadProgram, GivesItsMessageOnTheRestoredTerminal)
{
    if (GetParam().mode != 0) make_stand_in(GetParam().mode);
    TmuxSession tmux;
    start_behind_shell_text(tmux);
    tmux.send_text("x");
    ASSERT_TRUE(tmux.wait_for_text("Battlebroker! v1.4"));
    tmux.send_keys({"F10"});
    ASSERT_TRUE(tmux.wait_for_text("EXIT 1"));
    EXPECT_FALSE(tmux.alternate_screen());
    auto rows = tmux.text();
    EXPECT_EQ(rows[2].substr(0, 30), "Problems EXECVing linkdrv.exe.");
    EXPECT_EQ(rows[0].substr(0, 19), "before the launcher");
    EXPECT_EQ(read("stty.after"), read("stty.before"));
}

INSTANTIATE_TEST_SUITE_P(Cases, BadProgram,
                         ::testing::Values(BadProgramCase{"missing", 0}, BadProgramCase{"not_executable", 0644}),
                         [](const auto& info) { return std::string(info.param.name); });

struct MoveCase {
    std::vector<std::string> keys; // tmux key names, or "text:..." for typed characters
    int x, y, width;               // the item highlighted afterwards
};

void PrintTo(const MoveCase& c, std::ostream* os)
{
    for (const std::string& k : c.keys) *os << k << " ";
}

class Moves : public RealTerminal, public ::testing::WithParamInterface<MoveCase> {};

TEST_P(Moves, KeysOfTheTerminalMoveTheHighlight)
{
    TmuxSession tmux;
    tmux.start("'" + binary() + "'", dir);
    ASSERT_TRUE(tmux.wait_for([&] { return is_highlighted(tmux.cells(), 21, 6, 15); }, "the highlight on Modem"));
    for (const std::string& k : GetParam().keys) {
        if (k.rfind("text:", 0) == 0)
            tmux.send_text(k.substr(5));
        else
            tmux.send_keys({k});
    }
    const MoveCase& c = GetParam();
    EXPECT_TRUE(tmux.wait_for([&] { return is_highlighted(tmux.cells(), c.x, c.y, c.width); },
                              "the highlight at " + std::to_string(c.x) + "," + std::to_string(c.y) + ", " +
                                  std::to_string(c.width) + " wide"));
    tmux.send_keys({"Escape"});
    EXPECT_TRUE(tmux.wait_for([&] { return tmux.dead(); }, "the launcher to end"));
}

INSTANTIATE_TEST_SUITE_P(Keys, Moves,
                         ::testing::Values(MoveCase{{"Down"}, 21, 7, 15}, MoveCase{{"Right"}, 43, 6, 20},
                                           MoveCase{{"Down", "Right", "Up"}, 43, 6, 20}, MoveCase{{"Right", "Left"}, 21, 6, 15},
                                           MoveCase{{"text:PPM"}, 43, 8, 20},
                                           // Delete ends the menu, which begins again on the same item.
                                           MoveCase{{"Down", "DC", "Down"}, 21, 8, 15},
                                           // An escape sequence that no key is bound to is dropped whole.
                                           MoveCase{{"Down", "C-Up", "Down"}, 21, 8, 15}),
                         [](const auto& info) {
                             std::string keys;
                             for (const std::string& k : info.param.keys) keys += (keys.empty() ? "" : "_") + k;
                             return test_name(keys);
                         });

} // namespace
