// The settings file: its exact bytes, reading by position, damaged files,
// bounds, and saves that fail.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <sys/resource.h>
#include <sys/stat.h>

#include "core/program.h"
#include "files/settings.h"
#include "files/settings_file.h"
#include "screen/console.h"
#include "screen/layers.h"
#include "support/scenario.h"
#include "support/test_name.h"

namespace {

using ::testing::HasSubstr;
using ::testing::Not;

// The expected bytes of a save with nothing changed: one "key = value" line per setting in the
// order of the file, CR LF ends, the count of names last and then a blank line.
const std::string default_file =
    crlf("nettype = 0\nplayers = 2\ngametype = 0\nconnection = 1\nphonenumber = 0\nepisode = 0\nmap = 0\ncomport = 1\n"
         "nomonsters = 1\nrespawning = 0\ntimer = 0\nskill = 0\nturbo = 0\nusewads = 0\nser_exe = linkdrv.exe\n"
         "ipx_exe = netdrv.exe\nclass = 0\nnumwads = 0\n\n");

// Gives the same lines with LF-only ends. `tail` takes the place of the count line and all that
// follows it, so a test can give names, a bad count or nothing at all.
std::string settings_text(const std::vector<std::pair<std::string, std::string>>& changes, std::string tail = "numwads = 0\n\n")
{
    return settings_file_text(changes, tail);
}

// Starts from default settings with a console attached, so the tests can call load_settings() and
// save_settings() directly instead of running the launcher.
class SettingsFile : public WithFreshProgram {
protected:
    // Runs `step`, which may end the program; returns the exit status or -1.
    template <class F>
    int ends_with(F step)
    {
        // Only ProgramEnded is caught; -1 means that `step` came back by itself, and another
        // exception still fails the test.
        try {
            step();
        } catch (const ProgramEnded& e) {
            return e.status;
        }
        return -1;
    }
};

TEST_F(SettingsFile, DefaultsAreSavedAsThePcWritesThem)
{
    ScriptedPlatform p;
    p.keys({key::esc});
    EXPECT_EQ(run_scenario(p).status, 0);
    EXPECT_EQ(read_file("CM.CFG"), default_file);
}

TEST_F(SettingsFile, WadNamesFollowTheCountWithoutTheEmptySlots)
{
    // Slot 1 stays empty between two used ones. The count says 2, and the two names must follow it
    // directly, with no empty line for the slot between them.
    settings.usewads = 1;
    settings.class_ = -1;
    std::strcpy(settings.WadList[0], "ARENA.WAD");
    std::strcpy(settings.WadList[2], "C:\\WADS\\FORT.WAD");
    settings.numwads = 2;
    save_settings();
    std::string tail = crlf("usewads = 1\nser_exe = linkdrv.exe\nipx_exe = netdrv.exe\nclass = -1\nnumwads = 2\nARENA.WAD\n"
                            "C:\\WADS\\FORT.WAD\n\n");
    std::string file = read_file("CM.CFG");
    ASSERT_GE(file.size(), tail.size());
    // Only the end of the file is compared, from the usewads line on; the size check before it
    // keeps the subtraction from going below zero.
    EXPECT_EQ(file.substr(file.size() - tail.size()), tail);
}

TEST_F(SettingsFile, LinesLoadByPositionAndSaveUnderTheirOwnKeys)
{
    std::string text = settings_text({});
    // The first two lines change places along with their keys. The 3 on the first line goes to
    // nettype although its key says players, and the 1 on the second goes to players.
    text.replace(0, text.find("gametype"), "players = 3\nnettype = 1\n");
    write_file("CM.CFG", text);
    load_settings();
    EXPECT_EQ(settings.nettype, 3);
    EXPECT_EQ(settings.players, 1);
    save_settings();
    // Each of the two lines is 13 bytes with its CR LF, so 26 bytes cover just these two.
    EXPECT_EQ(read_file("CM.CFG").substr(0, 26), crlf("nettype = 3\nplayers = 1\n"));
}

TEST_F(SettingsFile, ReadsWhatAPcEditorWrote)
{
    // Foreign key words, blanks around "=", a blank line, LF-only ends and a
    // Ctrl-Z after the text.
    std::string text =
        settings_text({{"players", "4"}, {"phonenumber", "   555-210  "}}, "numwads =3\nA.WAD\nB.WAD\r\n  C.WAD\n\n\x1A garbage");
    // The new word is as long as the old one, so the rest of the text does not move; the reader
    // must not mind the other case.
    text.replace(0, 7, "NETTYPE");
    // The 11 characters are "players = 4". They give way to two blank lines and an indented
    // foreign key with a tab before the value, and the 4 must still reach players.
    text.replace(text.find("players = 4"), 11, "\n\n  spielers =\t4");
    write_file("CM.CFG", text);
    // A reader that gives up would end the program; this shows its message instead of a row of
    // wrong values.
    ASSERT_EQ(ends_with([] { load_settings(); }), -1) << platform.out;
    EXPECT_EQ(settings.players, 4);
    EXPECT_STREQ(settings.phonenumber, "555-210  ") << "leading blanks go, trailing ones stay";
    EXPECT_EQ(settings.numwads, 3);
    EXPECT_STREQ(settings.WadList[0], "A.WAD");
    EXPECT_STREQ(settings.WadList[1], "B.WAD");
    EXPECT_STREQ(settings.WadList[2], "C.WAD");
}

struct NumberCase {
    const char* value;
    int16_t expected;
};

void PrintTo(const NumberCase& c, std::ostream* os)
{
    *os << "\"" << c.value << "\"";
}

class NumberValues : public SettingsFile, public ::testing::WithParamInterface<NumberCase> {};

// Text after the number is dropped and no number at all gives 0. What is left wraps to 16 bits:
// 70000 - 65536 = 4464, and -32769 + 65536 = 32767.
TEST_P(NumberValues, TakeTheLeadingNumberToSixteenBits)
{
    write_file("CM.CFG", settings_text({{"timer", GetParam().value}}));
    load_settings();
    EXPECT_EQ(settings.timer, GetParam().expected);
}

// In the last case fifteen nines remain, which is 10^15 - 1. As 10^15 is an odd multiple of 32768,
// the low 16 bits are 32767.
INSTANTIATE_TEST_SUITE_P(Values, NumberValues,
                         ::testing::Values(NumberCase{"2 players", 2}, NumberCase{"abc", 0}, NumberCase{"-1", -1},
                                           NumberCase{"+7", 7}, NumberCase{"70000", 4464}, NumberCase{"-32769", 32767},
                                           NumberCase{"65535", -1}, NumberCase{"99999999999999999999", 32767}), // 15 digits kept
                         [](const auto& info) { return test_name(info.param.value); });

struct DamagedCase {
    const char* name;
    std::string text;
    const char* message;
};

void PrintTo(const DamagedCase& c, std::ostream* os)
{
    *os << c.name;
}

// Needs no fresh program of its own, as run_scenario resets the state and attaches the platform
// that the test looks at.
class DamagedFile : public InScratchDirectory, public ::testing::WithParamInterface<DamagedCase> {};

TEST_P(DamagedFile, StopsBeforeTheTerminalIsTaken)
{
    write_file("CM.CFG", GetParam().text);
    ScriptedPlatform p;
    // Esc would leave the main window with status 0, so a damaged file that was let through shows
    // as a wrong status rather than as a script that ran out.
    p.keys({key::esc});
    EXPECT_EQ(run_scenario(p).status, 1);
    EXPECT_EQ(p.out, GetParam().message);
    EXPECT_EQ(p.take_count, 0);
    EXPECT_EQ(read_file("CM.CFG"), GetParam().text) << "a damaged file is left alone";
}

// The cases cut or bend the text at one place each. The first 11 characters are "nettype = 0"; the
// last two of a text without a tail are the final value and its line end, so "last_value_missing"
// stops right after "class = ". A fault in the rows gives the parse message, one in the count line
// or the names gives a message of its own. The blank phone number shows up only at the count,
// because the lines then run one short.
INSTANTIATE_TEST_SUITE_P(
    Cases, DamagedFile,
    ::testing::Values(
        DamagedCase{"key_joined_to_equals", settings_text({}).replace(0, 11, "nettype=0"), "Can't parse CM.CFG file!\n"},
        DamagedCase{"no_equals", settings_text({}).replace(0, 11, "nettype 0"), "Can't parse CM.CFG file!\n"},
        DamagedCase{"ends_early", "nettype = 0\nplayers = 2\n", "Can't parse CM.CFG file!\n"},
        DamagedCase{"empty_file", "", "Can't parse CM.CFG file!\n"},
        DamagedCase{"last_value_missing", settings_text({}, "").replace(settings_text({}, "").size() - 2, 2, ""),
                    "Can't parse CM.CFG file!\n"},
        DamagedCase{"no_count_line", settings_text({}, ""), "Problem with number of external WADs in CM.CFG\n"},
        DamagedCase{"count_not_a_number", settings_text({}, "numwads = many\n"),
                    "Problem with number of external WADs in CM.CFG\n"},
        DamagedCase{"count_word_differs", settings_text({}, "numWADs = 0\n"), "Problem with number of external WADs in CM.CFG\n"},
        DamagedCase{"fewer_names_than_the_count", settings_text({}, "numwads = 2\nA.WAD\n\n"),
                    "Problem reading an external WAD filename in CM.CFG\n"},
        // What a phone number of blanks alone, saved as it is, does at the next start.
        DamagedCase{"blank_phone_number", settings_text({{"phonenumber", "   "}}),
                    "Problem with number of external WADs in CM.CFG\n"}),
    [](const auto& info) { return std::string(info.param.name); });

// The driver name keeps 15 characters and the WAD name 63. That ipx_exe is still right shows that
// the cut-off rest of the driver name is not taken for the next line.
TEST_F(SettingsFile, OverlongValuesKeepTheirStartAndTheNextLineStaysInPlace)
{
    std::string long_name(100, 'W');
    std::string text = settings_text({{"ser_exe", "averyveryverylongdriver.exe"}}, "numwads = 1\n" + long_name + "\n\n");
    write_file("CM.CFG", text);
    load_settings();
    EXPECT_STREQ(settings.ser_exe, "averyveryverylo");
    EXPECT_STREQ(settings.ipx_exe, "netdrv.exe");
    EXPECT_EQ(std::string(settings.WadList[0]), long_name.substr(0, 63));
}

// With 20 names for 14 slots the first 14 load, W0 to W13, and the count is lowered to match. A
// negative count becomes 0, and the name that follows it is not loaded.
TEST_F(SettingsFile, CountsOutsideTheSlotsAreBounded)
{
    std::string names;
    for (int i = 0; i < 20; ++i) names += "W" + std::to_string(i) + ".WAD\n";
    write_file("CM.CFG", settings_text({}, "numwads = 20\n" + names + "\n"));
    load_settings();
    EXPECT_EQ(settings.numwads, 14);
    EXPECT_STREQ(settings.WadList[13], "W13.WAD");

    // Starts over, so that names left from the first load cannot reach the check of the second.
    reset_settings();
    apply_defaults();
    write_file("CM.CFG", settings_text({}, "numwads = -3\nW.WAD\n"));
    load_settings();
    EXPECT_EQ(settings.numwads, 0);
    EXPECT_STREQ(settings.WadList[0], "");
}

// The value is checked twice: right after the save, which also corrects the number in memory, and
// after a reset and a load, which can only get it from the file. Leading blanks go and trailing
// ones stay; where nothing else is left, "0" is saved.
TEST_F(SettingsFile, APhoneNumberTheReaderWouldMisreadIsSavedAsItReadsBack)
{
    for (auto [typed, saved] : {std::pair{"", "0"}, {"   ", "0"}, {"  555", "555"}, {"555  ", "555  "}}) {
        std::strcpy(settings.phonenumber, typed);
        save_settings();
        EXPECT_STREQ(settings.phonenumber, saved) << "'" << typed << "'";
        reset_settings();
        apply_defaults();
        load_settings();
        EXPECT_STREQ(settings.phonenumber, saved) << "'" << typed << "'";
    }
}

// Settings the main window and the dialogs can produce.
Settings variant(int n)
{
    // `n` runs from 0 to 3 and picks a row in each table below. The pointers stand in the same
    // order as the columns of `values`, so a new number needs a place in both.
    Settings s{};
    int16_t* numbers[] = {&s.nettype,    &s.players,    &s.gametype, &s.connection, &s.episode, &s.map,     &s.comport,
                          &s.nomonsters, &s.respawning, &s.timer,    &s.skill,      &s.turbo,   &s.usewads, &s.class_};
    // Row 0 holds the defaults, row 1 differs from them in every column, and row 3 has both ends
    // of the 16-bit range in its first two.
    const int16_t values[][14] = {
        {0, 2, 0, 1, 0, 0, 1, 1, 0, 0, 0, 0, 0, 0},
        {1, 4, 1, 2, 3, 7, 4, 0, 1, 15, 4, 250, 1, -1},
        {2, 3, 2, 0, 0, 12, 2, 3, 2, -5, 9, 999, 0, 3},
        {-32768, 32767, -1, 7, 4, 9, 3, 1, 1, 99, 5, 1, 1, 2},
    };
    for (int i = 0; i < 14; ++i) *numbers[i] = values[n][i];
    // The trailing blank in the third number, like the two after FORT.WAD below, must come back
    // from the file as it was.
    const char* phones[] = {"0", "5551234", "1-800-555-0199 ", "zz{}"};
    std::strcpy(s.phonenumber, phones[n]);
    std::strcpy(s.ser_exe, n == 3 ? "C:\\DRV\\SER.EXE" : "linkdrv.exe");
    std::strcpy(s.ipx_exe, "netdrv.exe");
    if (n >= 1) std::strcpy(s.WadList[0], "ARENA.WAD");
    if (n >= 2) std::strcpy(s.WadList[5], "C:\\WADS\\FORT.WAD  ");
    // Fills every slot, writing over the two names set above. 55 letters, one or two digits and
    // ".WAD" make 60 or 61 characters, within the 63 that a load keeps.
    if (n >= 3)
        for (int i = 0; i < wad_slots; ++i)
            std::snprintf(s.WadList[i], wad_name_size, "%s%d.WAD", std::string(55, 'N').c_str(), i);
    // The count must agree with the slots in use, as it is saved ahead of the names: 0, 1, 2 and
    // 14 for the four variants.
    for (const auto& w : s.WadList) s.numwads = static_cast<int16_t>(s.numwads + (w[0] != 0));
    return s;
}

class RoundTrip : public SettingsFile, public ::testing::WithParamInterface<int> {};

// Between save and load everything goes back to the defaults, so a value that differs from its
// default can only have come from the file.
TEST_P(RoundTrip, WhatIsSavedReadsBackTheSame)
{
    Settings before = variant(GetParam());
    settings = before;
    save_settings();
    reset_settings();
    apply_defaults();
    load_settings();
    for (const ConfigEntry* row = defaults_table(); row->key; ++row) {
        // The table's targets point into the global `settings`. Their distance from its start,
        // added to the start of `before`, finds the same member in the copy, so a row added to the
        // table is tested without a change here.
        auto offset = row->kind == config_number
                          ? reinterpret_cast<char*>(row->number_target) - reinterpret_cast<char*>(&settings)
                          : row->text_target - reinterpret_cast<char*>(&settings);
        const char* was = reinterpret_cast<const char*>(&before) + offset;
        if (row->kind == config_number)
            EXPECT_EQ(*row->number_target, *reinterpret_cast<const int16_t*>(was)) << row->key;
        else
            EXPECT_STREQ(row->text_target, was) << row->key;
    }
    // The names close up into the first slots, in their order.
    int k = 0;
    // In variant 2 the names in slots 0 and 5 come back in slots 0 and 1; the slots from `k` on
    // must then be empty.
    for (const auto& w : before.WadList)
        if (w[0]) {
            EXPECT_STREQ(settings.WadList[k++], w);
        }
    EXPECT_EQ(settings.numwads, before.numwads);
    for (; k < wad_slots; ++k) EXPECT_STREQ(settings.WadList[k], "");
}

// The lambda stands in parentheses because the commas between the names would otherwise split it
// into several macro arguments.
INSTANTIATE_TEST_SUITE_P(Variants, RoundTrip, ::testing::Range(0, 4), ([](const auto& info) {
                             static const char* const names[] = {"defaults", "every_value_changed", "values_past_the_labels",
                                                                 "limits_and_fourteen_long_names"};
                             return std::string(names[info.param]);
                         }));

TEST_F(SettingsFile, AReadOnlyOrMissingFileLeavesTheDefaults)
{
    // A directory of that name gives no line to read. The load then comes back with the defaults
    // in place, while an empty file stops the program.
    ASSERT_EQ(mkdir("CM.CFG", 0755), 0);
    load_settings();
    EXPECT_EQ(settings.players, 2);
    EXPECT_STREQ(settings.ser_exe, "linkdrv.exe");
}

// The player's own chain of links, with relative hops, and the phone book
// reached through a link into another folder: read and saved through, every
// link still a link.
TEST_F(SettingsFile, AreReadAndSavedThroughThePlayersOwnChainOfLinks)
{
    ASSERT_EQ(mkdir("links", 0755), 0);
    ASSERT_EQ(mkdir("real", 0755), 0);
    write_file("real/bb.cfg", settings_text({{"players", "3"}}));
    // A relative target counts from the folder that holds the link, here "links", hence the "../".
    ASSERT_EQ(symlink("../real/./bb.cfg", "links/settings"), 0);
    ASSERT_EQ(symlink("links/settings", "CM.CFG"), 0);
    load_settings();
    EXPECT_EQ(settings.players, 3) << "read through the chain";
    settings.players = 4;
    save_settings();
    EXPECT_EQ(read_file("real/bb.cfg"), crlf(settings_text({{"players", "4"}})));
    char target[64] = {};
    // readlink returns the length of the target and adds no zero byte. "links/settings" has 14
    // characters and "../real/./bb.cfg" has 16; the zeroed buffer, with one byte held back, ends
    // the string.
    EXPECT_EQ(readlink("CM.CFG", target, sizeof target - 1), 14) << "CM.CFG is still a link";
    EXPECT_STREQ(target, "links/settings");
    EXPECT_EQ(readlink("links/settings", target, sizeof target - 1), 16) << "and so is the next hop";
}

class FailedSave : public InScratchDirectory {};

TEST_F(FailedSave, ADirectoryInThePlaceOfTheFileStopsWithTheMessage)
{
    ASSERT_EQ(mkdir("CM.CFG", 0755), 0);
    ScriptedPlatform p;
    p.keys({key::down, key::f(10)});
    // A screen filled with one odd letter, so that any cell the launcher fails to put back shows
    // in the comparison at the end.
    Screen user{};
    for (Cell& c : user) c = {'u', 0x07};
    EXPECT_EQ(run_scenario(p, {"battlebroker"}, &user).status, 1);
    EXPECT_EQ(p.out, "Can't write to CM.CFG defaults file!\n");
    EXPECT_FALSE(p.taken) << "the message is written on the user's own terminal";
    EXPECT_EQ(layer_depth(), 0);
    Screen now;
    copy_screen_out(now.data());
    EXPECT_EQ(now, user);
    EXPECT_EQ(p.started_path, "") << "nothing is started";
    EXPECT_FALSE(exists("bb$$$.tmp"));
}

TEST_F(FailedSave, AWriteThatFailsLeavesTheOldFileAsItWas)
{
    // The LF-only ends differ from the CR LF that a save writes, so the bytes to be saved are not
    // those already in the file.
    const std::string old = settings_text({{"players", "3"}, {"nettype", "1"}});
    write_file("CM.CFG", old);
    ScriptedPlatform p;
    p.keys({key::esc});
    ScenarioResult r;
    {
        // The limit holds for the whole process and passes to its children, so the block ends it
        // before the checks and the shell below.
        NoFileGrowth limit;
        r = run_scenario(p);
    }
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(p.out, "Can't write to CM.CFG defaults file!\n");
    EXPECT_EQ(read_file("CM.CFG"), old);
    // grep -v finds a line if there is any name but CM.CFG. Finding none it exits with 1, which
    // system() reports as a wait status, 1 * 256.
    EXPECT_EQ(std::system("ls | grep -qv '^CM.CFG$'"), 256) << "no temporary file is left behind";
}

} // namespace

namespace {

using UnchangedSave = WithFreshProgram;

// The inode number tells a file left alone from a new one with the same name. The first save
// creates the file, the second has nothing new to write, and the third carries a changed value and
// must bring another inode.
TEST_F(UnchangedSave, LeavesTheFileAloneAndAChangedOneIsWritten)
{
    save_settings();
    struct stat first {};
    ASSERT_EQ(stat("CM.CFG", &first), 0);
    save_settings();
    struct stat second {};
    ASSERT_EQ(stat("CM.CFG", &second), 0);
    EXPECT_EQ(second.st_ino, first.st_ino) << "the same file, not a new one put in its place";
    settings.players = 3;
    save_settings();
    struct stat third {};
    ASSERT_EQ(stat("CM.CFG", &third), 0);
    EXPECT_NE(third.st_ino, first.st_ino);
    EXPECT_THAT(read_file("CM.CFG"), HasSubstr("players = 3\r\n"));
}

} // namespace
