// The phone book dialog and its entry window, as the user works them from the
// main window.
#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>

#include "core/main_menu.h"
#include "files/phone_book.h"
#include "files/settings.h"
#include "screen/layers.h"
#include "support/main_window_keys.h"
#include "support/scenario.h"
#include "support/screen_text.h"
#include "support/test_name.h"

namespace {

// The two-digit names sort in the order they are made, so after loading, record k is still "Person
// k" with the number 100 + k, on which the list checks rely.
std::string numbered_book(int n)
{
    std::string text;
    for (int i = 0; i < n; ++i) {
        char name[24];
        std::snprintf(name, sizeof name, "Person %02d", i);
        text += std::string(name) + "\r\n" + std::to_string(100 + i) + "\r\n\r\n";
    }
    return text;
}

class PhoneBookDialog : public InScratchDirectory {
protected:
    // Queues the keys, a snapshot of the screen they lead to and three Escs, then plays the whole
    // script. Three Escs are enough for the entry window, the list and the main window, the most
    // these tests leave open.
    ScenarioResult run(const std::vector<KeyWord>& keys, bool snapshot_last = true)
    {
        p.keys(keys);
        if (snapshot_last) p.snapshot();
        p.keys({key::esc, key::esc, key::esc});
        return run_scenario(p);
    }
    // Needs a snapshot to have been taken, so run() comes first: back() on an empty vector is
    // undefined.
    const Screen& last() { return p.snapshots.back(); }
    ScriptedPlatform p;
};

struct MoveCase {
    int records;
    std::vector<KeyWord> keys;
    // top_index is the record in the top row and bar_row counts from 0 to 9 below it, so the bar
    // is on record top_index + bar_row.
    int top_index, bar_row;
};

// The keys of a case for its name, a run of one key as the key and its count.
std::string key_names(const std::vector<KeyWord>& keys)
{
    std::string names;
    for (size_t i = 0; i < keys.size();) {
        // A run is at least one key long, so the outer loop always moves on. Five downs become
        // "down5".
        size_t run = 1;
        while (i + run < keys.size() && keys[i + run] == keys[i]) ++run;
        KeyWord k = keys[i];
        std::string name = k == key::down                    ? "down"
                           : k == key::up                    ? "up"
                           : k == key::pgdn                  ? "pgdn"
                           : k == key::pgup                  ? "pgup"
                           : k == 0x4838                     ? "keypad_8"
                           : k == key::keypad_enter_extended ? "keypad_enter"
                                                             : "key";
        names += (names.empty() ? "" : "_") + name + (run > 1 ? std::to_string(run) : "");
        i += run;
    }
    return names;
}

void PrintTo(const MoveCase& c, std::ostream* os)
{
    *os << c.records << " records, keys " << key_names(c.keys);
}

// The parameter comes through WithParamInterface because the fixture is already a googletest Test;
// TestWithParam would bring in that base a second time.
class ListMovement : public PhoneBookDialog, public ::testing::WithParamInterface<MoveCase> {};

TEST_P(ListMovement, ScrollsUnderTheBar)
{
    const MoveCase& c = GetParam();
    write_file("MODEM.NUM", numbered_book(c.records));
    std::vector<KeyWord> keys = {key::f(2)};
    keys.insert(keys.end(), c.keys.begin(), c.keys.end());
    run(keys);
    // The bar on its row, the rest of the list in light cyan on blue.
    for (int r = 0; r < 10; ++r)
        EXPECT_EQ(row_colours(last().data(), 16, 7 + r, 48), r == c.bar_row ? "0-47: 7F" : "0-47: 1B") << "row " << r;
    // The rows shown, from top_index on.
    for (int r = 0; r < 10; ++r) {
        int k = c.top_index + r;
        char expected[96];
        // Rows past the last record must be blank for all 48 cells. In the others the number is
        // padded to 16 cells and so starts 32 cells in.
        if (k < c.records)
            std::snprintf(expected, sizeof expected, "Person %02d                       %-16d", k, 100 + k);
        else
            std::snprintf(expected, sizeof expected, "%48s", "");
        EXPECT_EQ(region_text(last().data(), 16, 7 + r, 48, 1), expected) << "row " << r;
    }
}

std::vector<KeyWord> times(int n, KeyWord k)
{
    return std::vector<KeyWord>(static_cast<size_t>(n), k);
}

std::vector<KeyWord> operator+(std::vector<KeyWord> a, const std::vector<KeyWord>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// With 11 records the first five downs move the bar to row 5, the sixth scrolls the list to its
// last top, 1, and the next four take the bar down to row 9; further downs change nothing. Going
// up mirrors this. PgDn brings the bottom record to the top: with 25 records the top goes from 0
// to 9, then stops at 15, not 18, with the bar on the last record, 24. PgUp goes back nine, from
// 15 to 6, and then to 0 with the bar on row 0.
INSTANTIATE_TEST_SUITE_P(
    Counts, ListMovement,
    ::testing::Values(MoveCase{3, times(5, key::down), 0, 2}, MoveCase{3, {key::pgdn}, 0, 2},
                      MoveCase{3, {key::pgdn, key::pgup}, 0, 0}, MoveCase{3, {key::down, key::up, key::up}, 0, 0},
                      MoveCase{10, times(12, key::down), 0, 9}, MoveCase{10, {key::pgdn}, 0, 9},
                      MoveCase{11, times(6, key::down), 1, 5}, MoveCase{11, times(10, key::down), 1, 9},
                      MoveCase{11, times(11, key::down), 1, 9}, MoveCase{11, times(10, key::down) + times(4, key::up), 1, 5},
                      MoveCase{11, times(10, key::down) + times(5, key::up), 0, 5},
                      MoveCase{11, times(10, key::down) + times(10, key::up), 0, 0}, MoveCase{25, {key::pgdn}, 9, 0},
                      MoveCase{25, {key::pgdn, key::pgdn}, 15, 9}, MoveCase{25, {key::pgdn, key::pgdn, key::pgup}, 6, 9},
                      MoveCase{25, {key::pgdn, key::pgdn, key::pgup, key::pgup}, 0, 0},
                      // Keys told apart by scan code alone: keypad 8 moves up, the keypad's Enter does nothing.
                      MoveCase{25, {key::down, key::down, 0x4838, key::keypad_enter_extended}, 0, 1}),
    [](const auto& info) { return "of_" + std::to_string(info.param.records) + "_" + key_names(info.param.keys); });

TEST_F(PhoneBookDialog, EnterCopiesTheDialableCharactersAndSetsCall)
{
    write_file("MODEM.NUM", "Alice\r\n(1) 2-3 *4,#\r\n\r\nBob\r\n555-1234\r\n\r\n");
    write_file("CM.CFG", settings_file_text({{"nettype", "1"}}));
    MainWindowKeys k;
    // Down passes over Alice, so it is Bob's 555-1234 that is dialled, without its hyphen.
    k.go(main_item::two_players).key(key::f(2)).key(key::down).key(key::enter).go(main_item::com_port_1);
    run(k.keys());
    EXPECT_STREQ(settings.phonenumber, "5551234");
    EXPECT_EQ(settings.connection, 2) << "whatever the connection type";
    EXPECT_EQ(settings.nettype, 1);
    EXPECT_TRUE(cells_show(last().data(), 48, 8, "5551234        ", 0x0F));
    EXPECT_TRUE(cells_show(last().data(), 40, 8, "•", 0x1E));
    EXPECT_EQ(layer_depth(), 0);
}

// Only the digits, "#", "*" and "," (a dialling pause) are dialled, at most
// 15 of them; the characters beside each of them in the code table are not.
struct DialCase {
    const char* name;
    const char* number;  // as the book holds it
    const char* dialled; // "" nothing, and the number to call stays
};

void PrintTo(const DialCase& c, std::ostream* os)
{
    *os << c.number;
}

class Dialable : public PhoneBookDialog, public ::testing::WithParamInterface<DialCase> {};

TEST_P(Dialable, CharactersAreTakenAndNoOthers)
{
    const DialCase& c = GetParam();
    write_file("MODEM.NUM", std::string("Amy\r\n") + c.number + "\r\n\r\n");
    run({key::f(2), key::enter});
    bool any = *c.dialled != '\0';
    // With no CM.CFG the number starts as "0" and the connection as 1, so these values mean that
    // Enter changed nothing.
    EXPECT_STREQ(settings.phonenumber, any ? c.dialled : "0");
    EXPECT_EQ(settings.connection, any ? 2 : 1) << (any ? "Call: is chosen" : "nothing to dial changes nothing");
}

// The neighbours are '/' and ':' around the digits, '"' and '$' around '#', ')' and '+' around
// '*', and '+' and '-' around ','; a range test that is off by one would let one of them through.
// In the last case commas and signs count towards the 15 as digits do. Loading already cuts a
// number to 15 characters, so the "345" at its end never reaches the dialog.
INSTANTIATE_TEST_SUITE_P(Numbers, Dialable,
                         ::testing::Values(DialCase{"every_digit", "0123456789", "0123456789"},
                                           DialCase{"pause_tone_and_star", "9,9#9*9", "9,9#9*9"},
                                           DialCase{"punctuation_dropped", "(1) 2-3 *4,#", "123*4,#"},
                                           DialCase{"neighbours_of_the_dialable", "/:\"$)+-.", ""},
                                           DialCase{"fifteen_at_the_most", "1234567890,#*12345", "1234567890,#*12"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PhoneBookDialog, TheHighlightComesBackWhereF2WasPressed)
{
    write_file("MODEM.NUM", "Alice\r\n1\r\n\r\n");
    MainWindowKeys k;
    k.go(main_item::two_players).key(key::f(2)).key(key::enter);
    run(k.keys());
    EXPECT_EQ(row_colours(last().data(), 21, 10, 15), "0-14: 7F");
    EXPECT_STREQ(settings.phonenumber, "1");
}

TEST_F(PhoneBookDialog, EscLeavesEverythingAsItWas)
{
    write_file("MODEM.NUM", "Alice\r\n1\r\n\r\n");
    // Queued before run() adds its keys, so the front snapshot is the main window untouched and
    // the back one is the same window after the dialog has closed.
    p.snapshot();
    run({key::f(2), key::down, key::esc});
    EXPECT_STREQ(settings.phonenumber, "0");
    EXPECT_EQ(settings.connection, 1);
    EXPECT_EQ(p.snapshots.front(), p.snapshots.back());
}

TEST_F(PhoneBookDialog, ANumberWithoutDialableCharactersChangesNothing)
{
    write_file("MODEM.NUM", "Nobody\r\nnone\r\n\r\n");
    run({key::f(2), key::enter});
    EXPECT_STREQ(settings.phonenumber, "0");
    EXPECT_EQ(settings.connection, 1);
}

TEST_F(PhoneBookDialog, AnEmptyBookShowsNoRecordAndDialsNothing)
{
    write_file("MODEM.NUM", "");
    run({key::f(2), key::pgdn, key::enter});
    EXPECT_STREQ(settings.phonenumber, "0");
    EXPECT_EQ(settings.connection, 1);
}

// A book from a file, one entry added, and the book read again: what the
// file then holds and what the list shows.
struct RoundTripCase {
    const char* name;
    std::string file;
    std::string written;
    const char* listed; // the first rows of the list afterwards, names only
};

void PrintTo(const RoundTripCase& c, std::ostream* os)
{
    *os << c.name;
}

class BookRoundTrip : public PhoneBookDialog, public ::testing::WithParamInterface<RoundTripCase> {};

TEST_P(BookRoundTrip, TheAddedEntryAndEveryWholeRecordReadBack)
{
    write_file("MODEM.NUM", GetParam().file);
    // F1 opens the entry window, and Enter starts and ends the typing in a field, with Right
    // between name and number. F10 saves, and Esc and the second F2 make the list come from the
    // file again. The blank typed before "Zed" must not be written, since reading would skip it
    // before any name but the first.
    run({key::f(2), key::f(1), key::enter, typed(' '), typed('Z'), typed('e'), typed('d'), key::enter, key::right, key::enter,
         typed('9'), typed('9'), key::enter, key::f(10), key::esc, key::f(2)});
    EXPECT_EQ(read_file("MODEM.NUM"), GetParam().written);
    EXPECT_EQ(region_text(last().data(), 16, 7, 5, 3), GetParam().listed);
}

// Ben has no number, and reading skips blank lines in search of one, so with Zed behind him he
// would take "Zed" as his number. He is therefore written last, and the sort on reading puts him
// back between Ann and Zed. In the last case \x01 sorts before a blank, so the list starts with
// that name although the file starts with "  Al".
INSTANTIATE_TEST_SUITE_P(
    Books, BookRoundTrip,
    ::testing::Values(RoundTripCase{"empty_file", "", "Zed\r\n99\r\n\r\n", "Zed  \n     \n     "},
                      RoundTripCase{"blank_lines_only", "\r\n \r\n\r\n", "Zed\r\n99\r\n\r\n", "Zed  \n     \n     "},
                      RoundTripCase{"ends_after_a_name", "Ann\r\n1\r\n\r\nBen",
                                    "Ann\r\n1\r\n\r\nZed\r\n99\r\n\r\nBen\r\n\r\n\r\n", "Ann  \nBen  \nZed  "},
                      // Only the file's first name keeps its leading blanks, so
                      // it is written first, also where another sorts before it.
                      RoundTripCase{"first_name_with_blanks",
                                    "  Al\r\n1\r\n\r\n\x01"
                                    "Cy\r\n3\r\n\r\n",
                                    "  Al\r\n1\r\n\r\n\x01"
                                    "Cy\r\n3\r\n\r\nZed\r\n99\r\n\r\n",
                                    "☺Cy  \n  Al \nZed  "}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PhoneBookDialog, ARecordWithoutANumberDialsNobody)
{
    write_file("MODEM.NUM", "Ben\r\n\r\n\r\n");
    // A number other than the default "0" shows both a cleared number and one set back to its
    // default.
    write_file("CM.CFG", settings_file_text({{"phonenumber", "555"}}));
    run({key::f(2), key::enter});
    EXPECT_STREQ(settings.phonenumber, "555");
    EXPECT_EQ(settings.connection, 1);
}

TEST_F(PhoneBookDialog, ANewEntryIsWrittenAtOnceAndListedAtTheEnd)
{
    write_file("MODEM.NUM", "bob\r\n2\r\n\r\nAmy\r\n1\r\n\r\n");
    run({key::f(2), key::f(1), key::enter, typed('Z'), typed('e'), typed('d'), key::enter, key::right, key::enter, typed('4'),
         typed('2'), key::enter, key::f(10)});
    // Loading sorts by bytes, so Amy comes before bob in the file once it is saved. The new entry
    // is only appended: "Zed" would sort before "bob", as capitals have lower codes, but stays
    // last until the book is read again.
    EXPECT_EQ(read_file("MODEM.NUM"), "Amy\r\n1\r\n\r\nbob\r\n2\r\n\r\nZed\r\n42\r\n\r\n");
    EXPECT_EQ(region_text(last().data(), 16, 9, 48, 1), "Zed                             42              ");
    EXPECT_EQ(p.snapshots.size(), 1u);
}

TEST_F(PhoneBookDialog, TypedDActsAsF10AndSpaceDoesNothing)
{
    write_file("MODEM.NUM", "Amy\r\n1\r\n\r\n");
    // The last two keys come after Enter has ended the typing, so they are commands and not text
    // for the number. Down reaches the number field as Right does.
    run({key::f(2), key::f(1), key::enter, typed('Q'), key::enter, key::down, key::enter, typed('9'), key::enter, typed(' '),
         typed('D')});
    EXPECT_EQ(read_file("MODEM.NUM"), "Amy\r\n1\r\n\r\nQ\r\n9\r\n\r\n");
}

TEST_F(PhoneBookDialog, F10WithBothFieldsEmptyWritesNothing)
{
    write_file("MODEM.NUM", "Amy\r\n1\r\n\r\n");
    run({key::f(2), key::f(1), key::f(10)});
    EXPECT_EQ(read_file("MODEM.NUM"), "Amy\r\n1\r\n\r\n");
    EXPECT_EQ(region_text(last().data(), 16, 7, 5, 2), "Amy  \n     ") << "the list is back, with nothing added";
}

TEST_F(PhoneBookDialog, F10WithOneFieldEmptyOrBlankIsRefused)
{
    write_file("MODEM.NUM", "Amy\r\n1\r\n\r\n");
    // The number empty or blank, and the name.
    for (auto [name, number] : {std::pair{"Q", ""}, {"Q", "   "}, {"", "7"}, {"   ", "7"}}) {
        // run() adds to the script, so each pair needs a new one, without the keys, snapshots and
        // clicks of the pair before.
        p = ScriptedPlatform{};
        std::vector<KeyWord> keys = {key::f(2), key::f(1), key::enter};
        for (const char* c = name; *c; ++c) keys.push_back(typed(*c));
        keys.insert(keys.end(), {key::enter, key::right, key::enter});
        for (const char* c = number; *c; ++c) keys.push_back(typed(*c));
        keys.push_back(key::enter);
        keys.push_back(key::f(10));
        run(keys);
        std::string entry = std::string("name \"") + name + "\", number \"" + number + "\"";
        EXPECT_EQ(read_file("MODEM.NUM"), "Amy\r\n1\r\n\r\n") << entry;
        // The Escs after the snapshot may click too, so the last click is looked up by the count
        // at the snapshot and not taken from the end of the list.
        EXPECT_EQ(p.clicks[p.clicks_at_snapshot.back() - 1], (Click{2500, 3})) << entry << ": the error tone after F10's click";
        EXPECT_EQ(region_text(last().data(), 18, 10, 4, 1), "Name") << entry << ": the entry window stays open";
    }
}

// Each field of the entry takes one character less than its limit: a name
// of 27 characters and a number of 15, what a record holds.
TEST_F(PhoneBookDialog, TheEntryFieldsTakeWhatARecordHolds)
{
    write_file("MODEM.NUM", "Amy\r\n1\r\n\r\n");
    std::vector<KeyWord> keys = {key::f(2), key::f(1), key::enter};
    // 30 letters are typed and 27 kept, a to z and one more a; of the 20 digits the first 15 stay.
    // Surplus keys are dropped and do not replace the last character. A name read from a file can
    // be longer, up to 31 characters.
    for (int i = 0; i < 30; ++i) keys.push_back(typed(static_cast<char>('a' + i % 26)));
    keys.insert(keys.end(), {key::enter, key::right, key::enter});
    for (int i = 0; i < 20; ++i) keys.push_back(typed(static_cast<char>('0' + i % 10)));
    keys.insert(keys.end(), {key::enter, key::f(10)});
    run(keys);
    EXPECT_EQ(read_file("MODEM.NUM"), "Amy\r\n1\r\n\r\nabcdefghijklmnopqrstuvwxyza\r\n012345678901234\r\n\r\n");
}

TEST_F(PhoneBookDialog, AnEntryLeftWithEscIsStillThereNextTime)
{
    write_file("MODEM.NUM", "Amy\r\n1\r\n\r\n");
    // The second visit types nothing: F10 saves the Q and 7 that the entry window still holds
    // after both windows were closed.
    run({key::f(2), key::f(1), key::enter, typed('Q'), key::enter, key::right, key::enter, typed('7'), key::enter, key::esc,
         key::esc, key::f(2), key::f(1), key::f(10)});
    EXPECT_EQ(read_file("MODEM.NUM"), "Amy\r\n1\r\n\r\nQ\r\n7\r\n\r\n");
}

TEST_F(PhoneBookDialog, AFullBookHasNoRoomForAnEntry)
{
    write_file("MODEM.NUM", numbered_book(40));
    // 40 records are as many as loading takes from a file, so F1 gives the error tone and opens no
    // entry window.
    run({key::f(2), key::f(1)});
    EXPECT_EQ(p.clicks[p.clicks_at_snapshot.back() - 1], (Click{2500, 3}));
    EXPECT_EQ(region_text(last().data(), 15, 5, 50, 1), "│             Select person to call              │")
        << "only the list is open";
}

TEST_F(PhoneBookDialog, AMissingBookIsToldAndTheMainWindowGoesOn)
{
    run({key::f(2), typed('x')});
    EXPECT_EQ(region_text(last().data(), 1, 24, 61, 1), "There's no MODEM.NUM file!  Press a key.                     ");
    EXPECT_STREQ(settings.phonenumber, "0");
    EXPECT_EQ(layer_depth(), 0);
}

TEST_F(PhoneBookDialog, ABookThatCannotBeWrittenEndsTheDialogWithoutANumber)
{
    const std::string old = "Amy\r\n1\r\n\r\n";
    write_file("MODEM.NUM", old);
    // CM.CFG is written at the end too, so the limit holds only while the
    // dialog runs: it is lifted before the key that dismisses the message.
    NoFileGrowth limit;
    for (KeyWord k :
         {key::f(2), key::f(1), key::enter, typed('Q'), key::enter, key::right, key::enter, typed('7'), key::enter, key::f(10)})
        p.keys({k});
    // The steps run in this order: the message is captured, the limit goes, 'x' dismisses the
    // message, and the second snapshot shows what is behind it. A single Esc then ends the
    // program, because the failed save has already closed the entry window and the list. The
    // lambda holds a reference, so limit must outlive run_scenario().
    p.snapshot().then([&] { limit.lift(); }).keys({typed('x')}).snapshot().keys({key::esc});
    ScenarioResult r = run_scenario(p);
    // Repeated here for a run that ends before the script reaches its own lift.
    limit.lift();
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(read_file("MODEM.NUM"), old);
    EXPECT_EQ(region_text(p.snapshots[0].data(), 1, 24, 44, 1), "Error creating MODEM.NUM file!  Press a key.");
    EXPECT_STREQ(settings.phonenumber, "0");
    EXPECT_EQ(region_text(p.snapshots[1].data(), 15, 3, 20, 1), "╓───────────────────") << "back on the main window";
    EXPECT_EQ(layer_depth(), 0);
}

} // namespace
