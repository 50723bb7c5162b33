// The "Add WADfiles" dialog: names typed, changed and deleted, and where they go.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>

#include "core/main_menu.h"
#include "files/settings.h"
#include "support/main_window_keys.h"
#include "support/scenario.h"
#include "support/screen_text.h"

namespace {

using ::testing::HasSubstr;
using ::testing::Not;

// Keys are queued in `p` and played by run_scenario. A test that starts from stored names has to
// write CM.CFG before that call.
class AddWads : public InScratchDirectory {
protected:
    // Opens the dialog, runs `keys` in it, snapshots, closes it and leaves.
    ScenarioResult run(const std::vector<KeyWord>& keys, KeyWord leave = key::esc)
    {
        // These keys are added after any the test has queued already, which lets a test work in
        // the main window before the dialog opens.
        p.keys({key::f(3)});
        p.keys(keys);
        // The snapshot comes before the Esc that closes the dialog, so it still shows the list;
        // `leave` then goes to the main window.
        p.snapshot().keys({key::esc, leave});
        return run_scenario(p);
    }
    // Slot 0 is on screen row 4 and the names start at column 10, so slot 2 is read from row 6.
    std::string row(int slot) { return region_text(p.snapshots.back().data(), 10, 4 + slot, 60, 1); }
    ScriptedPlatform p;
};

std::vector<KeyWord> typing(const char* text)
{
    std::vector<KeyWord> keys;
    for (const char* c = text; *c; ++c) keys.push_back(typed(*c));
    return keys;
}

// Joins key lists in the order they are pressed. A bare braced list cannot be an operand, so the
// tests spell out std::vector<KeyWord>.
std::vector<KeyWord> operator+(std::vector<KeyWord> a, const std::vector<KeyWord>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

struct CaseCase {
    const char* name;
    const char* typed;
    const char* stored;
};

// GoogleTest finds this by argument lookup and shows the typed text when a case fails.
void PrintTo(const CaseCase& c, std::ostream* os)
{
    *os << c.typed;
}

class UpperCase : public AddWads, public ::testing::WithParamInterface<CaseCase> {};

TEST_P(UpperCase, TypedNamesAreStoredInUpperCase)
{
    const CaseCase& c = GetParam();
    // The first Enter opens the editor on slot 0, the last one stores the name.
    run(std::vector<KeyWord>{key::enter} + typing(c.typed) + std::vector<KeyWord>{key::enter});
    EXPECT_STREQ(settings.WadList[0], c.stored);
    EXPECT_EQ(settings.numwads, 1);
    // The row is filled with blanks to its full 60 cells: the 16 characters of C:\WADS\FORT.WAD
    // are followed by 44.
    EXPECT_EQ(row(0), c.stored + std::string(60 - std::strlen(c.stored), ' '));
    EXPECT_EQ(row_colours(p.snapshots.back().data(), 10, 4, 60), "0-59: 7F") << "highlighted while the list waits";
}

// The lambda makes each case's `name` part of the test name, so it must be unique and hold just
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Names, UpperCase,
                         ::testing::Values(CaseCase{"a_path", "c:\\wads\\fort.wad", "C:\\WADS\\FORT.WAD"},
                                           CaseCase{"every_letter", "abcdefghijklmnopqrstuvwxyz", "ABCDEFGHIJKLMNOPQRSTUVWXYZ"},
                                           // The characters beside the letters stay as they are.
                                           CaseCase{"neighbours_of_the_letters", "`@[_AZ{", "`@[_AZ"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(AddWads, EnterTwiceOnAnEmptySlotLeavesItEmpty)
{
    run({key::enter, key::enter});
    EXPECT_STREQ(settings.WadList[0], "");
    EXPECT_EQ(settings.numwads, 0);
}

TEST_F(AddWads, EscInTheEditorKeepsTheOldName)
{
    write_file("CM.CFG", settings_file_text({}, "numwads = 1\nARENA.WAD\n\n"));
    // Esc ends the editor but not the dialog, and drops both the backspace and the xx. Down then
    // moves the highlight off slot 0, which is why its row is expected in 1F and not 7F.
    run(std::vector<KeyWord>{key::enter, key::backspace} + typing("xx") + std::vector<KeyWord>{key::esc, key::down});
    EXPECT_STREQ(settings.WadList[0], "ARENA.WAD");
    EXPECT_EQ(settings.numwads, 1);
    EXPECT_EQ(row(0), "ARENA.WAD" + std::string(51, ' '));
    EXPECT_EQ(row_colours(p.snapshots.back().data(), 10, 4, 60), "0-59: 1F") << "white on blue again";
}

TEST_F(AddWads, DelAndCapitalSDeleteTheHighlightedSlot)
{
    write_file("CM.CFG", settings_file_text({}, "numwads = 3\nA.WAD\nB.WAD\nC.WAD\n\n"));
    // Del empties slot 0, S empties slot 2, and the last Del falls on slot 3, which was never
    // filled. B.WAD stays in slot 1, as deleting does not close the gaps, and the count goes from
    // 3 to 1.
    run({key::del, key::down, key::down, typed('S'), key::down, key::del});
    EXPECT_STREQ(settings.WadList[0], "");
    EXPECT_STREQ(settings.WadList[1], "B.WAD");
    EXPECT_STREQ(settings.WadList[2], "");
    EXPECT_EQ(settings.numwads, 1) << "Del on an empty slot changes nothing";
    EXPECT_EQ(row(0), std::string(60, ' '));
    EXPECT_EQ(row(2), std::string(60, ' '));
}

TEST_F(AddWads, OtherEndingKeysDoNothing)
{
    write_file("CM.CFG", settings_file_text({}, "numwads = 1\nA.WAD\n\n"));
    // The characters ; < = and D have the codes that are the PC scan codes of F1, F2, F3 and F10,
    // so a mix-up of the two kinds of key would show here.
    run({typed(' '), key::f(1), key::f(2), key::f(3), key::f(10), typed(';'), typed('<'), typed('='), typed('D'), key::left,
         key::right});
    EXPECT_STREQ(settings.WadList[0], "A.WAD");
    EXPECT_EQ(p.started_path, "");
    EXPECT_EQ(settings.usewads, 0) << "the dialog never turns the option on";
}

TEST_F(AddWads, TheSixtiethCharacterIsRefused)
{
    // 60 letters are typed and 59 are stored; the last one is dropped without disturbing the rest.
    run(std::vector<KeyWord>{key::enter} + typing(std::string(60, 'w').c_str()) + std::vector<KeyWord>{key::enter});
    EXPECT_EQ(std::string(settings.WadList[0]), std::string(59, 'W'));
}

TEST_F(AddWads, ALongLoadedNameShowsAsFarAsItsRowGoes)
{
    std::string name(63, 'L');
    write_file("CM.CFG", settings_file_text({}, "numwads = 1\n" + name + "\n\n"));
    // The keys are queued by hand because the snapshot is needed while the editor is open, and run
    // takes its own after the test's keys.
    p.keys({key::f(3), key::down, key::up, key::enter})
        .snapshot()
        .keys({key::backspace, key::backspace, key::backspace, key::backspace, key::enter, key::esc, key::esc});
    run_scenario(p);
    const Screen& editing = p.snapshots[0];
    // Reads one cell more than the row holds: 60 of the 63 letters, then the border, which a
    // longer text would overwrite.
    EXPECT_EQ(region_text(editing.data(), 10, 4, 61, 1), std::string(60, 'L') + "│") << "the border stays";
    // The four backspaces count from the end of the whole name, not of the part that is shown: 63
    // - 4 = 59.
    EXPECT_EQ(std::string(settings.WadList[0]), std::string(59, 'L'));
}

TEST_F(AddWads, BlanksAreNotAName)
{
    run(std::vector<KeyWord>{key::enter} + typing("   ") + std::vector<KeyWord>{key::enter, key::down, key::enter} +
        typing("  b.wad") + std::vector<KeyWord>{key::enter});
    EXPECT_STREQ(settings.WadList[0], "");
    EXPECT_STREQ(settings.WadList[1], "B.WAD") << "blanks before a name are dropped, as the settings file drops them";
    // The slot given only blanks stays empty and is not counted.
    EXPECT_EQ(settings.numwads, 1);
}

TEST_F(AddWads, TheDialogReopensOnTheSlotLastActedOn)
{
    p.keys({key::f(3)});
    for (int i = 0; i < 6; ++i) p.keys({key::down});
    p.keys({key::enter, typed('x'), key::enter, key::esc, key::f(3)}).snapshot().keys({key::esc, key::esc});
    run_scenario(p);
    // Six downs lead to slot 6, on row 4 + 6 = 10, and it is highlighted again after the dialog
    // was closed and reopened.
    EXPECT_EQ(row_colours(p.snapshots[0].data(), 10, 10, 60), "0-59: 7F");
}

TEST_F(AddWads, NamesReachTheResponseFileAndTheSettingsFile)
{
    write_file("ZOLT.EXE", "");
    MainWindowKeys k;
    k.act(main_item::wads); // WADs on
    p.keys(k.keys());
    // Fills slots 0 and 5 and leaves the four between them empty. F1 replaces the usual Esc in the
    // main window, and the response file is read after that.
    run(std::vector<KeyWord>{key::enter} + typing("a.wad") +
            std::vector<KeyWord>{key::enter, key::down, key::down, key::down, key::down, key::down, key::enter} +
            typing("e.wad") + std::vector<KeyWord>{key::enter},
        key::f(1));
    std::string response = read_file("bb$$$.tmp");
    // Empty slots leave no trace: the names follow one another, each with a blank after it.
    EXPECT_THAT(response, HasSubstr("-file A.WAD E.WAD \r\n"));
    std::string cfg = read_file("CM.CFG");
    // The settings file closes the gap too, so the count of 2 matches the two lines below it.
    EXPECT_THAT(cfg, HasSubstr("numwads = 2\r\nA.WAD\r\nE.WAD\r\n\r\n"));
}

} // namespace
