// The response file and the start of the next program.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <sys/stat.h>

#include "core/program.h"
#include "files/settings.h"
#include "launch/program_args.h"
#include "launch/response_file.h"
#include "screen/console.h"
#include "support/scenario.h"

namespace {

// Checks what the launcher hands to the next program and how it ends when it cannot start one. The
// ResponseFile tests change the global settings, call write_response_file directly and compare the
// whole file. The Start tests run the whole program through run_scenario with scripted keys, then
// look at the path, the arguments, the exit status and the printed text that the scripted platform
// recorded. Both kinds leave their files in the current directory, so the names and contents
// planted before a run decide what the launcher finds.
struct ResponseCase {
    const char* name;
    // Applied to the global settings after the test has set its baseline, so a case names just the
    // fields it is about.
    std::function<void(Settings&)> change;
    const char* lines; // with "\n" for each line end
};

// Without this, gtest would print the case as raw bytes, since it cannot show a std::function.
void PrintTo(const ResponseCase& c, std::ostream* os)
{
    *os << c.name;
}

// The first base is already a gtest fixture, so the parameter comes in through WithParamInterface;
// TestWithParam would bring in a second Test base.
class ResponseFile : public WithFreshProgram, public ::testing::WithParamInterface<ResponseCase> {
protected:
    void SetUp() override
    {
        // The base goes first, so that its setup cannot undo the arguments set on the next line.
        WithFreshProgram::SetUp();
        // One argument, the program's own name, so no extra options from the command line end up
        // in the file.
        program_args = {1, argv};
    }
    // A writable array, because argv holds plain char pointers; 12 letters and the closing NUL
    // make 13.
    char name[13] = "battlebroker";
    // Ends with a null pointer, as the argv of main does.
    char* argv[2] = {name, nullptr};
};

TEST_P(ResponseFile, HoldsTheLinesTheSettingsAskFor)
{
    // From the defaults less no monsters, the modem mode and the class, so
    // each case shows its own lines.
    settings.nomonsters = 0;
    settings.connection = 0;
    settings.class_ = -1;
    GetParam().change(settings);
    // Stops here on failure, since there would be no file worth comparing.
    ASSERT_TRUE(write_response_file());
    EXPECT_EQ(read_file("bb$$$.tmp"), crlf(GetParam().lines));
}

// Options come out in a fixed order, whatever order a case sets them in. Two more line ends close
// the file, so a cooperative game with no options is just "\n\n". Numbers are written as they
// stand, such as skill 9 or timer -5, but only when their switch is on. Each name after -file is
// followed by a space, which is why that line ends in one, and empty slots are passed over: slots
// 0 and 5 give "A.WAD B.WAD ".
INSTANTIATE_TEST_SUITE_P(
    Settings, ResponseFile,
    ::testing::Values(
        ResponseCase{"plain", [](Settings&) {}, "-altdeath\n-deathmatch\n\n\n"},
        ResponseCase{"flags", [](Settings& s) { s.nomonsters = 2, s.respawning = 1; },
                     "-nomonsters\n-respawn\n-altdeath\n-deathmatch\n\n\n"},
        ResponseCase{"skill", [](Settings& s) { s.skill_on = 1, s.skill = 9; }, "-skill 9\n-altdeath\n-deathmatch\n\n\n"},
        ResponseCase{"skill_off_keeps_no_value", [](Settings& s) { s.skill = 3; }, "-altdeath\n-deathmatch\n\n\n"},
        ResponseCase{"episode_warp", [](Settings& s) { s.warp_mode = 1, s.episode = 2, s.map = 5; },
                     "-warp 2 5\n-altdeath\n-deathmatch\n\n\n"},
        ResponseCase{"map_warp", [](Settings& s) { s.warp_mode = 3, s.map = 12; }, "-warp 12\n-altdeath\n-deathmatch\n\n\n"},
        ResponseCase{"class_chosen", [](Settings& s) { s.class_ = 0; }, "-deathmatch\n-class 0\n\n\n"},
        ResponseCase{"random_class", [](Settings& s) { s.class_ = 3; }, "-deathmatch\n-randclass\n\n\n"},
        ResponseCase{"class_above_random", [](Settings& s) { s.class_ = 7; }, "-deathmatch\n-randclass\n\n\n"},
        ResponseCase{"cooperative", [](Settings& s) { s.gametype = 1; }, "\n\n"},
        ResponseCase{"old_deathmatch", [](Settings& s) { s.gametype = 2, s.class_ = 2; }, "-deathmatch\n-class 2\n\n\n"},
        ResponseCase{"ipx", [](Settings& s) { s.nettype = 1, s.players = 4, s.comport = 3, s.connection = 2; },
                     "-altdeath\n-deathmatch\n-nodes 4\n\n\n"},
        ResponseCase{"com_port", [](Settings& s) { s.comport = 3; }, "-altdeath\n-deathmatch\n-com3\n\n\n"},
        ResponseCase{"timer_and_turbo", [](Settings& s) { s.timer_on = 1, s.timer = -5, s.turbo_on = 1, s.turbo = 999; },
                     "-altdeath\n-deathmatch\n-timer -5\n-turbo 999\n\n\n"},
        ResponseCase{"answer", [](Settings& s) { s.connection = 1; }, "-altdeath\n-deathmatch\n-answer\n\n\n"},
        ResponseCase{"serial_dial", [](Settings& s) { s.nettype = 2, s.connection = 2, std::strcpy(s.phonenumber, "555"); },
                     "-altdeath\n-deathmatch\n-dial 555\n\n\n"},
        ResponseCase{"wads_on_without_names", [](Settings& s) { s.usewads = 1; }, "-altdeath\n-deathmatch\n-file \n\n\n"},
        ResponseCase{"wads_in_slot_order",
                     [](Settings& s) { s.usewads = 1, std::strcpy(s.WadList[5], "B.WAD"), std::strcpy(s.WadList[0], "A.WAD"); },
                     "-altdeath\n-deathmatch\n-file A.WAD B.WAD \n\n\n"},
        ResponseCase{"names_without_the_option", [](Settings& s) { std::strcpy(s.WadList[0], "A.WAD"); },
                     "-altdeath\n-deathmatch\n\n\n"}),
    [](const auto& info) { return std::string(info.param.name); });

// The design's table whole where its conditions meet: every connection type
// with every modem mode and a first and another COM port (3 players, the
// number 555), and every game type with every kind of class.
void connect(Settings& s, int16_t nettype, int16_t connection, int16_t comport)
{
    // The player count shows up only for IPX, as -nodes 3, and the number only where a call is
    // dialled; setting both in each case proves that the other modes leave them out.
    s.nettype = nettype, s.connection = connection, s.comport = comport, s.players = 3;
    std::strcpy(s.phonenumber, "555");
}

// Three connection types by three modes by two ports make 18 cases. Types 0 and 2 give the same
// lines: -com3 for port 3 and nothing for port 1, then -answer for mode 1 or -dial for mode 2.
// Type 1 ignores mode and port, so its six cases all expect -nodes 3.
INSTANTIATE_TEST_SUITE_P(
    Connections, ResponseFile,
    ::testing::Values(
        ResponseCase{"modem_already_connected_com1", [](Settings& s) { connect(s, 0, 0, 1); }, "-altdeath\n-deathmatch\n\n\n"},
        ResponseCase{"modem_already_connected_com3", [](Settings& s) { connect(s, 0, 0, 3); },
                     "-altdeath\n-deathmatch\n-com3\n\n\n"},
        ResponseCase{"modem_wait_for_call_com1", [](Settings& s) { connect(s, 0, 1, 1); },
                     "-altdeath\n-deathmatch\n-answer\n\n\n"},
        ResponseCase{"modem_wait_for_call_com3", [](Settings& s) { connect(s, 0, 1, 3); },
                     "-altdeath\n-deathmatch\n-com3\n-answer\n\n\n"},
        ResponseCase{"modem_call_com1", [](Settings& s) { connect(s, 0, 2, 1); }, "-altdeath\n-deathmatch\n-dial 555\n\n\n"},
        ResponseCase{"modem_call_com3", [](Settings& s) { connect(s, 0, 2, 3); },
                     "-altdeath\n-deathmatch\n-com3\n-dial 555\n\n\n"},
        ResponseCase{"ipx_already_connected_com1", [](Settings& s) { connect(s, 1, 0, 1); },
                     "-altdeath\n-deathmatch\n-nodes 3\n\n\n"},
        ResponseCase{"ipx_already_connected_com3", [](Settings& s) { connect(s, 1, 0, 3); },
                     "-altdeath\n-deathmatch\n-nodes 3\n\n\n"},
        ResponseCase{"ipx_wait_for_call_com1", [](Settings& s) { connect(s, 1, 1, 1); },
                     "-altdeath\n-deathmatch\n-nodes 3\n\n\n"},
        ResponseCase{"ipx_wait_for_call_com3", [](Settings& s) { connect(s, 1, 1, 3); },
                     "-altdeath\n-deathmatch\n-nodes 3\n\n\n"},
        ResponseCase{"ipx_call_com1", [](Settings& s) { connect(s, 1, 2, 1); }, "-altdeath\n-deathmatch\n-nodes 3\n\n\n"},
        ResponseCase{"ipx_call_com3", [](Settings& s) { connect(s, 1, 2, 3); }, "-altdeath\n-deathmatch\n-nodes 3\n\n\n"},
        ResponseCase{"serial_already_connected_com1", [](Settings& s) { connect(s, 2, 0, 1); }, "-altdeath\n-deathmatch\n\n\n"},
        ResponseCase{"serial_already_connected_com3", [](Settings& s) { connect(s, 2, 0, 3); },
                     "-altdeath\n-deathmatch\n-com3\n\n\n"},
        ResponseCase{"serial_wait_for_call_com1", [](Settings& s) { connect(s, 2, 1, 1); },
                     "-altdeath\n-deathmatch\n-answer\n\n\n"},
        ResponseCase{"serial_wait_for_call_com3", [](Settings& s) { connect(s, 2, 1, 3); },
                     "-altdeath\n-deathmatch\n-com3\n-answer\n\n\n"},
        ResponseCase{"serial_call_com1", [](Settings& s) { connect(s, 2, 2, 1); }, "-altdeath\n-deathmatch\n-dial 555\n\n\n"},
        ResponseCase{"serial_call_com3", [](Settings& s) { connect(s, 2, 2, 3); },
                     "-altdeath\n-deathmatch\n-com3\n-dial 555\n\n\n"}),
    [](const auto& info) { return std::string(info.param.name); });

// Game type 0 adds -altdeath only while no class is chosen (-1); with a class it gives the same
// lines as type 2. Type 1 writes neither deathmatch line but keeps the class. Class values from 3
// up mean a random one, so 3 and 7 both give -randclass.
INSTANTIATE_TEST_SUITE_P(
    GameTypes, ResponseFile,
    ::testing::Values(
        ResponseCase{"deathmatch_no_class", [](Settings& s) { s.gametype = 0, s.class_ = -1; }, "-altdeath\n-deathmatch\n\n\n"},
        ResponseCase{"deathmatch_fighter", [](Settings& s) { s.gametype = 0, s.class_ = 0; }, "-deathmatch\n-class 0\n\n\n"},
        ResponseCase{"deathmatch_mage", [](Settings& s) { s.gametype = 0, s.class_ = 2; }, "-deathmatch\n-class 2\n\n\n"},
        ResponseCase{"deathmatch_random", [](Settings& s) { s.gametype = 0, s.class_ = 3; }, "-deathmatch\n-randclass\n\n\n"},
        ResponseCase{"deathmatch_beyond_random", [](Settings& s) { s.gametype = 0, s.class_ = 7; },
                     "-deathmatch\n-randclass\n\n\n"},
        ResponseCase{"cooperative_no_class", [](Settings& s) { s.gametype = 1, s.class_ = -1; }, "\n\n"},
        ResponseCase{"cooperative_fighter", [](Settings& s) { s.gametype = 1, s.class_ = 0; }, "-class 0\n\n\n"},
        ResponseCase{"cooperative_mage", [](Settings& s) { s.gametype = 1, s.class_ = 2; }, "-class 2\n\n\n"},
        ResponseCase{"cooperative_random", [](Settings& s) { s.gametype = 1, s.class_ = 3; }, "-randclass\n\n\n"},
        ResponseCase{"cooperative_beyond_random", [](Settings& s) { s.gametype = 1, s.class_ = 7; }, "-randclass\n\n\n"},
        ResponseCase{"old_deathmatch_no_class", [](Settings& s) { s.gametype = 2, s.class_ = -1; }, "-deathmatch\n\n\n"},
        ResponseCase{"old_deathmatch_fighter", [](Settings& s) { s.gametype = 2, s.class_ = 0; }, "-deathmatch\n-class 0\n\n\n"},
        ResponseCase{"old_deathmatch_mage", [](Settings& s) { s.gametype = 2, s.class_ = 2; }, "-deathmatch\n-class 2\n\n\n"},
        ResponseCase{"old_deathmatch_random", [](Settings& s) { s.gametype = 2, s.class_ = 3; }, "-deathmatch\n-randclass\n\n\n"},
        ResponseCase{"old_deathmatch_beyond_random", [](Settings& s) { s.gametype = 2, s.class_ = 7; },
                     "-deathmatch\n-randclass\n\n\n"}),
    [](const auto& info) { return std::string(info.param.name); });

// Mode 0 writes no warp line although episode and map are set. Mode 2 writes the map alone and
// ignores the episode, while mode 1 in the first table writes both.
INSTANTIATE_TEST_SUITE_P(
    Warps, ResponseFile,
    ::testing::Values(ResponseCase{"no_warp_with_a_map", [](Settings& s) { s.warp_mode = 0, s.episode = 2, s.map = 5; },
                                   "-altdeath\n-deathmatch\n\n\n"},
                      ResponseCase{"zolt2_map", [](Settings& s) { s.warp_mode = 2, s.episode = 2, s.map = 7; },
                                   "-warp 7\n-altdeath\n-deathmatch\n\n\n"},
                      ResponseCase{"timer_and_turbo_off_keep_no_value", [](Settings& s) { s.timer = 15, s.turbo = 200; },
                                   "-altdeath\n-deathmatch\n\n\n"}),
    [](const auto& info) { return std::string(info.param.name); });

class Start : public InScratchDirectory {
protected:
    // The content does not matter, since the scripted platform records a start instead of running
    // the file; what counts is that a file of this name exists.
    void make_program(const char* name) { write_file(name, "#!/bin/sh\n"); }
};

// Written exactly as the launcher saves it, in key order, line ends and the empty last line,
// because the test below expects the saved file to equal this text byte for byte.
const char worked_example_settings[] =
    "nettype = 0\r\nplayers = 2\r\ngametype = 0\r\nconnection = 2\r\nphonenumber = 555-210\r\nepisode = 0\r\nmap = 7\r\n"
    "comport = 2\r\nnomonsters = 1\r\nrespawning = 0\r\ntimer = 0\r\nskill = 4\r\nturbo = 0\r\nusewads = 1\r\n"
    "ser_exe = linkdrv.exe\r\nipx_exe = netdrv.exe\r\nclass = -1\r\nnumwads = 2\r\nARENA.WAD\r\nC:\\WADS\\FORT.WAD\r\n\r\n";

TEST_F(Start, F10StartsTheDriverWithTheWorkedExampleResponseFile)
{
    write_file("CM.CFG", worked_example_settings);
    ScriptedPlatform p;
    p.keys({key::f(10)});
    // The arguments after the program's name are passed on: they return as the line "-extra 3 " at
    // the end of the response file.
    EXPECT_EQ(run_scenario(p, {"battlebroker", "-extra", "3"}).status, 0);
    EXPECT_EQ(p.started_path, "linkdrv.exe");
    // The driver gets a single argument, the response file's name behind an @; the options
    // themselves are in that file.
    EXPECT_EQ(p.started_argv, (std::vector<std::string>{"linkdrv.exe", "@bb$$$.tmp"}));
    EXPECT_FALSE(p.taken_at_start) << "the terminal is given back before the start";
    // Traced from the settings above: skill 4 gives -skill 4, episode 0 with map 7 gives -warp 7,
    // port 2 gives -com2, and connection 2 dials the number. Timer, turbo and respawning are 0 and
    // leave no line, and the player count is not written for a modem.
    EXPECT_EQ(read_file("bb$$$.tmp"), crlf("-nomonsters\n-skill 4\n-warp 7\n-altdeath\n-deathmatch\n-com2\n-dial 555-210\n"
                                           "-file ARENA.WAD C:\\WADS\\FORT.WAD \n-extra 3 \n\n"));
    EXPECT_EQ(read_file("CM.CFG"), worked_example_settings) << "saved before the start";
}

TEST_F(Start, TheTypedCharactersOfF10AndF1StartAsTheKeysDo)
{
    // F1 looks for a game on disk, so one has to be there; the driver that F10 starts needs no
    // file here.
    make_program("ZOLT.EXE");
    // "D" is 0x44 and ";" is 0x3B, the scan codes of F10 and F1, so the typed characters must lead
    // to the same actions as the function keys.
    for (auto [keyword, program] : {std::pair{typed('D'), "linkdrv.exe"}, {typed(';'), "ZOLT.EXE"}}) {
        ScriptedPlatform p;
        p.keys({keyword});
        run_scenario(p);
        EXPECT_EQ(p.started_path, program);
    }
}

TEST_F(Start, F10OnIpxStartsTheIpxDriver)
{
    // No settings file is written, so the driver's name comes from the defaults.
    ScriptedPlatform p;
    p.keys({key::down, key::enter, key::f(10)}); // Enter on IPX Network
    EXPECT_EQ(run_scenario(p).status, 0);
    EXPECT_EQ(p.started_argv, (std::vector<std::string>{"netdrv.exe", "@bb$$$.tmp"}));
}

TEST_F(Start, F1StartsTheFirstGameFound)
{
    make_program("ZOLT.EXE");
    make_program("ZOLT2.EXE");
    ScriptedPlatform p;
    p.keys({key::f(1)});
    EXPECT_EQ(run_scenario(p).status, 0);
    // ZOLT2.EXE wins although ZOLT.EXE was made first: the launcher's own order decides, not the
    // order of the files.
    EXPECT_EQ(p.started_argv, (std::vector<std::string>{"ZOLT2.EXE", "@bb$$$.tmp"}));
}

// The four games in their order, each the first one present in turn.
TEST_F(Start, F1TakesTheGamesInTheirOrder)
{
    // Listed in the order the launcher searches, which the loop below depends on.
    const char* games[] = {"TAVIR.EXE", "MORVANE.EXE", "ZOLT2.EXE", "ZOLT.EXE"};
    for (const char* g : games) make_program(g);
    for (const char* first : games) {
        ScriptedPlatform p;
        p.keys({key::f(1)});
        EXPECT_EQ(run_scenario(p).status, 0);
        EXPECT_EQ(p.started_argv, (std::vector<std::string>{first, "@bb$$$.tmp"})) << "the first of those left";
        // Taking away the game just started makes the next in the list the first one present, so
        // four passes prove the whole order.
        std::remove(first);
    }
}

struct FailedStartCase {
    const char* name;
    // Game files to plant before the run; the driver case needs none, because the failure comes
    // from the start itself.
    std::vector<const char*> present;
    KeyWord key;
    // The complete output, not a part of it.
    const char* message;
};

void PrintTo(const FailedStartCase& c, std::ostream* os)
{
    *os << c.name;
}

class FailedStart : public Start, public ::testing::WithParamInterface<FailedStartCase> {};

TEST_P(FailedStart, EndsWithItsMessageOnTheUsersTerminal)
{
    for (const char* f : GetParam().present) make_program(f);
    ScriptedPlatform p;
    // Makes the start itself report failure, so the launcher goes on running and has to explain
    // and leave with status 1.
    p.start_succeeds = false;
    p.keys({GetParam().key});
    EXPECT_EQ(run_scenario(p).status, 1);
    EXPECT_EQ(p.out, GetParam().message);
    // The terminal must be given back by now, or the message would not be left on the user's own
    // screen.
    EXPECT_FALSE(p.taken);
    EXPECT_TRUE(exists("bb$$$.tmp")) << "the response file stays";
}

// With two games present only the first is tried: the message names TAVIR.EXE and there is no
// fallback to the second. The driver's message ends in a full stop, the games' in an exclamation
// mark. With no game at all the message lists the names searched for, in their order.
INSTANTIATE_TEST_SUITE_P(
    Cases, FailedStart,
    ::testing::Values(
        FailedStartCase{"driver", {}, key::f(10), "Problems EXECVing linkdrv.exe.\n"},
        FailedStartCase{"first_game_only", {"TAVIR.EXE", "MORVANE.EXE"}, key::f(1), "Problems EXECVing TAVIR.EXE!\n"},
        FailedStartCase{"zolt", {"ZOLT.EXE"}, key::f(1), "Problems EXECVing ZOLT.EXE!\n"},
        FailedStartCase{"no_game", {}, key::f(1), "Couldn't find TAVIR.EXE, MORVANE.EXE, ZOLT2.EXE or ZOLT.EXE!\n"}),
    [](const auto& info) { return std::string(info.param.name); });

// A program name longer than its field would be started cut, and so
// another program than the one named: a planted file of the cut name.
struct OverlongNameCase {
    const char* name;
    // Keys and values that settings_file_text puts into the text of the settings file.
    std::vector<std::pair<std::string, std::string>> lines; // of the settings file
    std::string message;
};

void PrintTo(const OverlongNameCase& c, std::ostream* os)
{
    *os << c.name;
}

class OverlongName : public Start, public ::testing::WithParamInterface<OverlongNameCase> {};

TEST_P(OverlongName, IsNeverStartedCutAndIsSavedWhole)
{
    const OverlongNameCase& c = GetParam();
    std::string settings_text = settings_file_text(c.lines);
    write_file("CM.CFG", crlf(settings_text));
    // The planted names are the first 15 characters of the long ones: "linkdrv.exe.orig1" has 17
    // and would be cut to "linkdrv.exe.ori". A launcher that used the cut name would find a file
    // here.
    make_program("linkdrv.exe.ori");
    make_program("netdrv.exe.orig");
    ScriptedPlatform p;
    p.keys({key::f(10)});
    // Starts succeed by default on the scripted platform, so status 1 shows that the launcher
    // itself refused.
    EXPECT_EQ(run_scenario(p).status, 1);
    EXPECT_EQ(p.out, c.message);
    EXPECT_EQ(p.started_path, "") << "nothing is started";
    EXPECT_EQ(read_file("CM.CFG"), crlf(settings_text)) << "the whole name is saved back";
}

// The IPX case also sets nettype to 1, as F10 would otherwise take the serial driver's name. The
// last case, with 3000 characters, demands that the message carries the name in full, whatever its
// length.
INSTANTIATE_TEST_SUITE_P(Cases, OverlongName,
                         ::testing::Values(OverlongNameCase{"serial_driver",
                                                            {{"ser_exe", "linkdrv.exe.orig1"}},
                                                            "Problems EXECVing linkdrv.exe.orig1.\n"},
                                           OverlongNameCase{"ipx_driver",
                                                            {{"nettype", "1"}, {"ipx_exe", "netdrv.exe.origin"}},
                                                            "Problems EXECVing netdrv.exe.origin.\n"},
                                           OverlongNameCase{"a_path",
                                                            {{"ser_exe", "/usr/local/games/bin/linkdrv"}},
                                                            "Problems EXECVing /usr/local/games/bin/linkdrv.\n"},
                                           OverlongNameCase{"longer_than_any_message_buffer",
                                                            {{"ser_exe", std::string(3000, 'x')}},
                                                            "Problems EXECVing " + std::string(3000, 'x') + ".\n"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Start, ANameThatFitsItsFieldStartsAsItStands)
{
    // "123456789012345" has 15 characters and still fits, so together with the cases above it
    // marks the limit from the other side. The relative path shows that a slash in a name is no
    // reason to refuse it.
    write_file("CM.CFG", crlf(settings_file_text({{"ser_exe", "../bin/drv.exe"}, {"ipx_exe", "123456789012345"}})));
    // The second key list first selects IPX in the menu, so that F10 takes ipx_exe instead of
    // ser_exe.
    for (auto [keys, program] : {std::pair{std::vector<KeyWord>{key::f(10)}, "../bin/drv.exe"},
                                 {std::vector<KeyWord>{key::down, key::enter, key::f(10)}, "123456789012345"}}) {
        ScriptedPlatform p;
        p.keys(keys);
        run_scenario(p);
        EXPECT_EQ(p.started_path, program);
    }
}

TEST_F(Start, AResponseFileThatCannotBeWrittenStartsNothing)
{
    // A directory of that name makes opening the file for writing fail, even for a user whom file
    // permissions would not stop.
    ASSERT_EQ(mkdir("bb$$$.tmp", 0755), 0);
    ScriptedPlatform p;
    p.keys({key::f(10)});
    EXPECT_EQ(run_scenario(p).status, 1);
    EXPECT_EQ(p.out, "Can't write to bb$$$.tmp response file!\n");
    // Without its response file the driver would have no options to read, so the launcher must
    // stop before the start.
    EXPECT_EQ(p.started_path, "");
}

} // namespace
