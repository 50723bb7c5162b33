// The mouse in every window: a click on an item chooses it, on a key label
// presses that key, on a phone book row moves the bar; the wheel moves;
// while a text is edited a click ends the edit; anywhere else nothing.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <iterator>

#include "files/settings.h"
#include "screen/layers.h"
#include "support/scenario.h"
#include "support/screen_text.h"

namespace {

// One row of the table: `script` fills the platform with input before the run, and `check` looks
// at the platform, the result and the global settings after it.
struct ClickCase {
    const char* name;
    std::string book; // MODEM.NUM, "" none
    std::function<void(ScriptedPlatform&)> script;
    std::function<void(const ScriptedPlatform&, const ScenarioResult&)> check;
};

// GoogleTest finds this overload by its name and argument type and prints the case name in failure
// messages instead of the bytes of the struct.
void PrintTo(const ClickCase& c, std::ostream* os)
{
    *os << c.name;
}

// InScratchDirectory is already a test fixture, so the parameter comes in through
// WithParamInterface; TestWithParam would bring a second ::testing::Test base.
class Clicks : public InScratchDirectory, public ::testing::WithParamInterface<ClickCase> {};

TEST_P(Clicks, DoWhatTheirPlaceSays)
{
    const ClickCase& c = GetParam();
    if (!c.book.empty()) write_file("MODEM.NUM", c.book);
    ScriptedPlatform p;
    c.script(p);
    // Three Escs are enough to back out of the deepest nesting used here: the entry window, the
    // phone book, the main window. Keys that are left over tell what ended the run: 3 left means
    // the script did it by itself, 2 left means it took the first Esc.
    p.keys({key::esc, key::esc, key::esc});
    ScenarioResult r = run_scenario(p);
    c.check(p, r);
}

// The script must have taken a snapshot, as back() on an empty vector is undefined.
const Screen& last(const ScriptedPlatform& p)
{
    return p.snapshots.back();
}

// Three records, each a name, a number and an empty line, with CR LF line ends. The phone book
// shows them on rows 7, 8 and 9. The string has to stand above `cases`, which copies it during
// initialisation, and that runs from top to bottom within a file.
const std::string three = "Amy\r\n111\r\n\r\nBob\r\n222\r\n\r\nCid\r\n333\r\n\r\n";

// Places are column and row counted from 0. Snapshots are numbered in the order the script asks
// for them, and a check may index only as many as its script takes.
const ClickCase cases[] = {
    {"main_radio_item", "", [](ScriptedPlatform& p) { p.click_at(22, 7).snapshot(); },
     [](const ScriptedPlatform& p, const ScenarioResult&) {
         EXPECT_EQ(settings.nettype, 1);
         EXPECT_EQ(p.clicks[0], (Click{50, 10})) << "the move's click";
         EXPECT_EQ(p.clicks[1], (Click{2000, 10})) << "then Enter's";
         // The 15 cells from column 21 form a single run of 0x7F, which is the whole width of the
         // item on row 7.
         EXPECT_EQ(row_colours(last(p).data(), 21, 7, 15), "0-14: 7F") << "the highlight where the click was";
     }},
    {"main_flag_item", "", [](ScriptedPlatform& p) { p.click_at(49, 18); },
     [](const ScriptedPlatform&, const ScenarioResult&) { EXPECT_EQ(settings.respawning, 1); }},
    {"main_value_item_opens_its_editor", "", [](ScriptedPlatform& p) { p.click_at(25, 19).type("7").keys({key::enter}); },
     [](const ScriptedPlatform&, const ScenarioResult&) {
         // The value item does two things when its edit ends with Enter: it stores the number
         // typed and switches the timer on.
         EXPECT_EQ(settings.timer, 7);
         EXPECT_EQ(settings.timer_on, 1);
     }},
    {"main_label_f3", "", [](ScriptedPlatform& p) { p.click_at(44, 21).snapshot(); },
     [](const ScriptedPlatform& p, const ScenarioResult&) {
         EXPECT_EQ(region_text(last(p).data(), 34, 3, 12, 1), "Add WADfiles");
     }},
    {"main_label_esc", "", [](ScriptedPlatform& p) { p.click_at(24, 21); },
     [](const ScriptedPlatform& p, const ScenarioResult& r) {
         EXPECT_EQ(r.status, 0);
         EXPECT_EQ(p.keys_left(), 3u) << "ended by the click";
         EXPECT_EQ(p.clicks.back(), (Click{3000, 10})) << "Esc's click";
     }},
    // A click is a press and its release on the same item or label.
    {"a_press_alone_does_nothing", "", [](ScriptedPlatform& p) { p.mouse(MouseAction::press, 24, 21).snapshot(); },
     [](const ScriptedPlatform& p, const ScenarioResult&) {
         EXPECT_EQ(p.snapshots.size(), 1u) << "still running after the press on ESC=Exit";
         // The three Escs follow the script. The press did not end the program, so the first of
         // them did, and two remain.
         EXPECT_EQ(p.keys_left(), 2u) << "ended by the Esc key after it";
     }},
    {"the_release_acts", "",
     [](ScriptedPlatform& p) { p.mouse(MouseAction::press, 24, 21).snapshot().mouse(MouseAction::release, 24, 21); },
     [](const ScriptedPlatform& p, const ScenarioResult& r) {
         EXPECT_EQ(r.status, 0);
         EXPECT_EQ(p.keys_left(), 3u) << "ended by the release";
     }},
    {"a_release_on_another_cell_of_the_label_acts", "",
     [](ScriptedPlatform& p) { p.mouse(MouseAction::press, 17, 21).mouse(MouseAction::release, 24, 21); },
     [](const ScriptedPlatform& p, const ScenarioResult&) { EXPECT_EQ(p.keys_left(), 3u) << "ESC=Exit, pressed and released"; }},
    {"a_release_elsewhere_lets_the_press_go", "",
     [](ScriptedPlatform& p) { p.mouse(MouseAction::press, 24, 21).mouse(MouseAction::release, 22, 7).snapshot(); },
     [](const ScriptedPlatform& p, const ScenarioResult&) {
         EXPECT_EQ(p.snapshots.size(), 1u) << "ESC=Exit not taken";
         EXPECT_EQ(settings.nettype, 0) << "nor the item the release fell on";
     }},
    {"a_release_beside_the_screen_lets_the_press_go", "",
     [](ScriptedPlatform& p) { p.mouse(MouseAction::press, 22, 7).mouse(MouseAction::release, -1, -1).snapshot(); },
     [](const ScriptedPlatform& p, const ScenarioResult&) {
         EXPECT_EQ(p.snapshots.size(), 1u);
         EXPECT_EQ(settings.nettype, 0);
     }},
    {"a_key_between_lets_the_press_go", "",
     [](ScriptedPlatform& p) {
         // Down moves the highlight from Modem to IPX Network, the very item pressed. The
         // highlight therefore cannot show whether the release acted, and the check has to look at
         // nettype.
         p.mouse(MouseAction::press, 22, 7).keys({key::down}).mouse(MouseAction::release, 22, 7).snapshot();
     },
     [](const ScriptedPlatform& p, const ScenarioResult&) {
         EXPECT_EQ(p.snapshots.size(), 1u);
         EXPECT_EQ(settings.nettype, 0) << "IPX Network not chosen";
     }},
    {"main_label_f10", "", [](ScriptedPlatform& p) { p.click_at(62, 21); },
     [](const ScriptedPlatform& p, const ScenarioResult&) { EXPECT_EQ(p.started_path, "linkdrv.exe"); }},
    {"main_label_f1", "", [](ScriptedPlatform& p) { p.click_at(51, 22); },
     [](const ScriptedPlatform& p, const ScenarioResult& r) {
         EXPECT_EQ(r.status, 1);
         // This case writes no file into the scratch directory, so F1 finds none of the four
         // programs and the run ends with status 1.
         EXPECT_EQ(p.out, "Couldn't find TAVIR.EXE, MORVANE.EXE, ZOLT2.EXE or ZOLT.EXE!\n");
     }},
    {"main_wheel", "", [](ScriptedPlatform& p) { p.mouse(MouseAction::wheel_down).mouse(MouseAction::wheel_down).snapshot(); },
     [](const ScriptedPlatform& p, const ScenarioResult&) {
         // The highlight starts on Modem in row 6, so two wheel steps bring it to Serial Cable in
         // row 8.
         EXPECT_EQ(row_colours(last(p).data(), 21, 8, 15), "0-14: 7F") << "two items down";
         EXPECT_EQ(settings.nettype, 0) << "nothing chosen";
     }},
    {"main_elsewhere_does_nothing", "",
     [](ScriptedPlatform& p) { p.snapshot().click_at(0, 0).click_at(16, 4).click_at(42, 21).click_at(79, 24).snapshot(); },
     [](const ScriptedPlatform& p, const ScenarioResult&) {
         // The four clicks fall on the first cell of the screen, on a cell inside the window that
         // holds no item, between two labels, and on the last cell.
         EXPECT_EQ(p.snapshots[0], p.snapshots[1]);
         EXPECT_EQ(p.clicks_at_snapshot[0], p.clicks_at_snapshot[1]) << "no sound";
     }},
    {"a_click_ends_the_edit_and_is_used_up", "",
     [](ScriptedPlatform& p) { p.click_at(45, 8).type("5").click_at(60, 21).snapshot(); },
     [](const ScriptedPlatform& p, const ScenarioResult&) {
         // The number starts as "0" and the edit adds to it, so typing 5 gives "05". The click
         // that ends the edit keeps the text, as Enter would.
         EXPECT_STREQ(settings.phonenumber, "05");
         EXPECT_EQ(settings.connection, 2);
         EXPECT_EQ(p.started_path, "") << "the click on F10=Go! only ended the edit";
     }},
    {"class_picker_item", "",
     [](ScriptedPlatform& p) { p.click_at(45, 13).type("3").keys({key::enter}).snapshot().click_at(47, 12); },
     [](const ScriptedPlatform& p, const ScenarioResult&) {
         EXPECT_EQ(region_text(p.snapshots[0].data(), 44, 9, 14, 1), "┤Select Class├");
         EXPECT_EQ(settings.map, 3);
         // The picker's items lie on rows 10 to 13, so the click on row 12 takes index 2.
         EXPECT_EQ(settings.class_, 2);
     }},
    {"episode_prompt_ignores_clicks", "",
     [](ScriptedPlatform& p) { p.click_at(45, 10).click_at(51, 11).type("2").click_at(58, 11).type("5"); },
     [](const ScriptedPlatform&, const ScenarioResult&) {
         // Unlike the edit of a phone number, these prompts are not ended by a click: both digits
         // arrive although a click comes before each of them.
         EXPECT_EQ(settings.episode, 2);
         EXPECT_EQ(settings.map, 5);
     }},
    {"wad_list_slot_and_labels", "",
     [](ScriptedPlatform& p) {
         // The slots begin on row 4, so the click on row 7 opens slot 3 and the one on row 8 opens
         // slot 4. The highlight stays on slot 4, which is why the DEL label clicked next deletes
         // "B" and not "A".
         p.keys({key::f(3)}).click_at(20, 7).type("a").keys({key::enter}).click_at(20, 8).type("b").keys({key::enter});
         p.snapshot().click_at(40, 19).snapshot().click_at(11, 19).snapshot();
     },
     [](const ScriptedPlatform& p, const ScenarioResult&) {
         // Typed as "a": the list stores names in capitals.
         EXPECT_STREQ(settings.WadList[3], "A");
         EXPECT_STREQ(settings.WadList[4], "") << "deleted by DEL=Delete WAD entry";
         EXPECT_EQ(region_text(p.snapshots[0].data(), 10, 8, 1, 1), "B");
         // The list covered this part of row 3; with the list closed, the main window's top left
         // corner shows there again.
         EXPECT_EQ(region_text(p.snapshots[2].data(), 15, 3, 10, 1), "╓─────────") << "ESC=Exit closed the list";
     }},
    {"wad_list_wheel_and_enter_label", "",
     [](ScriptedPlatform& p) {
         // One wheel step goes from slot 0 to slot 1, and the label at (68, 19) opens the editor
         // there as the Enter key would.
         p.keys({key::f(3)}).mouse(MouseAction::wheel_down).click_at(68, 19).type("w").keys({key::enter});
     },
     [](const ScriptedPlatform&, const ScenarioResult&) { EXPECT_STREQ(settings.WadList[1], "W"); }},
    {"phone_book_rows", three, [](ScriptedPlatform& p) { p.keys({key::f(2)}).click_at(20, 9).snapshot().click_at(30, 9); },
     [](const ScriptedPlatform& p, const ScenarioResult&) {
         EXPECT_EQ(row_colours(p.snapshots[0].data(), 16, 9, 48), "0-47: 7F") << "the bar on the row clicked";
         // The first click on row 9 only moved the bar to Cid, and the second, on the row that now
         // held the bar, took the number. Menu items differ: one click on them both moves and
         // chooses.
         EXPECT_STREQ(settings.phonenumber, "333") << "a click on the bar's row is Enter";
         EXPECT_EQ(settings.connection, 2);
     }},
    {"phone_book_wheel_and_esc_label", three,
     [](ScriptedPlatform& p) { p.keys({key::f(2)}).mouse(MouseAction::wheel_down).snapshot().click_at(17, 18).snapshot(); },
     [](const ScriptedPlatform& p, const ScenarioResult&) {
         EXPECT_EQ(row_colours(p.snapshots[0].data(), 16, 8, 48), "0-47: 7F");
         EXPECT_EQ(region_text(p.snapshots[1].data(), 15, 3, 10, 1), "╓─────────") << "closed";
         // Moving the bar to Bob and closing the book takes no number, so the starting value "0"
         // stays.
         EXPECT_STREQ(settings.phonenumber, "0");
     }},
    {"phone_book_below_the_records", three, [](ScriptedPlatform& p) { p.keys({key::f(2)}).click_at(20, 14).snapshot(); },
     [](const ScriptedPlatform& p, const ScenarioResult&) {
         // The records end on row 9. A click on row 14 leaves the bar on the first record instead
         // of moving it to the last.
         EXPECT_EQ(row_colours(p.snapshots[0].data(), 16, 7, 48), "0-47: 7F") << "the bar stays";
     }},
    {"entry_window_items_and_labels", three,
     [](ScriptedPlatform& p) {
         // The label at (29, 18) opens the entry window over the book. Name and Number lie side by
         // side on row 12, so only the column tells which one is clicked: 20 is Name and 50 is
         // Number.
         p.keys({key::f(2)}).click_at(29, 18).click_at(20, 12).type("Zed").keys({key::enter});
         p.click_at(50, 12).type("9").keys({key::enter}).click_at(63, 14);
     },
     [](const ScriptedPlatform&, const ScenarioResult&) {
         // Binary mode keeps the CR LF pairs as they are on disk, so the comparison covers the
         // line ends too.
         std::ifstream in("MODEM.NUM", std::ios::binary);
         std::string book((std::istreambuf_iterator<char>(in)), {});
         // The new record goes after the existing ones, whose bytes do not change.
         EXPECT_EQ(book, three + "Zed\r\n9\r\n\r\n") << "F10=Accept added the entry";
     }},
};

// The case name becomes part of the test name, so it must be unique in the table and made of
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Windows, Clicks, ::testing::ValuesIn(cases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
