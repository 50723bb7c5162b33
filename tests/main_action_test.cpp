// Every main-window item as a user works it: the settings that result and
// the markers and boxes that show them.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <functional>

#include "core/main_action.h"
#include "core/main_menu.h"
#include "core/program.h"
#include "files/settings.h"
#include "screen/console.h"
#include "support/main_window_keys.h"
#include "support/scenario.h"
#include "support/screen_text.h"

namespace {

// The high digit is the background and the low one the text: markers are yellow on blue, typed
// numbers white on black, the warp texts white on blue.
constexpr uint8_t marker = 0x1E, on_black = 0x0F, on_blue = 0x1F;
const std::string bullet = "•";

// Trailing spaces in text count: "15 " also demands a blank third cell, which is how a case shows
// that an older, longer entry was wiped.
struct CellsShown {
    int x, y;
    std::string text;
    uint8_t attr;
};

// loaded holds the key and value pairs put in CM.CFG, and stays empty for a start from the
// defaults. keys adds the key presses to the script, check reads the settings after the program
// has ended, and cells describes the window just before the final Esc.
struct ActionCase {
    const char* name;
    std::vector<std::pair<std::string, std::string>> loaded;
    std::function<void(MainWindowKeys&)> keys;
    std::function<void(const Settings&)> check;
    std::vector<CellsShown> cells;
};

void PrintTo(const ActionCase& c, std::ostream* os)
{
    *os << c.name;
}

// Runs the keys from a start with the `loaded` settings, then moves the
// highlight out of the way (it recolours the fields of its item) and checks
// the cells shown and that the cursor is parked.
void run_and_check(InScratchDirectory& test, const std::vector<std::pair<std::string, std::string>>& loaded,
                   const std::function<void(MainWindowKeys&)>& add_keys, const std::vector<CellsShown>& cells)
{
    if (!loaded.empty()) test.write_file("CM.CFG", settings_file_text(loaded));
    MainWindowKeys keys;
    add_keys(keys);
    // go only moves the highlight and accepts nothing, so the port stays as the case left it:
    // com_ports still ends with comport 3.
    keys.go(main_item::com_port_1);
    ScriptedPlatform p;
    p.keys(keys.keys());
    // The snapshot is queued ahead of the Esc that ends the program, so it holds the main window
    // with the case's keys worked off.
    p.snapshot().keys({key::esc});
    ScenarioResult r = run_scenario(p);
    // Running out of script means the program wanted more keys than the case gave, as when a
    // prompt is still open. A failed ASSERT returns from this helper only, so the caller's check
    // of the settings still runs.
    ASSERT_FALSE(r.script_ran_out);
    ASSERT_EQ(r.status, 0);
    ASSERT_EQ(p.snapshots.size(), 1u);
    for (const CellsShown& cell : cells) EXPECT_TRUE(cells_show(p.snapshots[0].data(), cell.x, cell.y, cell.text, cell.attr));
    EXPECT_EQ(p.shown_cursor_col, 17) << "the cursor is parked";
    EXPECT_EQ(p.shown_cursor_row, 22);
}

// The fixture base brings the scratch directory and write_file, so the parameter comes in through
// WithParamInterface; TestWithParam would bring in a second ::testing::Test base.
class ItemActions : public InScratchDirectory, public ::testing::WithParamInterface<ActionCase> {};

TEST_P(ItemActions, ChangeTheSettingsAndShowThem)
{
    const ActionCase& c = GetParam();
    run_and_check(*this, c.loaded, c.keys, c.cells);
    // settings is the program's global state, left as the run ended it, so this has to come after
    // run_and_check.
    c.check(settings);
}

// The expected values rest on the defaults: modem, two players, nomonsters 1 and a phone number of
// the single character 0. That is why seventeen typed digits give 01234567890123, the 0 and
// thirteen more. A loaded nomonsters of 2 becomes 3, as flipping its lowest bit does, and shows no
// bullet, since 1 is the value that does. The last lambda makes the test names, which GoogleTest
// requires to be unique and without spaces.
INSTANTIATE_TEST_SUITE_P(
    Table, ItemActions,
    ::testing::Values(
        ActionCase{"four_players_refused_on_modem",
                   {},
                   [](auto& k) { k.act(main_item::four_players); },
                   [](const Settings& s) { EXPECT_EQ(s.players, 2); },
                   {{18, 10, bullet, marker}, {18, 12, " ", marker}}},
        ActionCase{"four_players_after_ipx",
                   {},
                   [](auto& k) { k.act(main_item::ipx_network).act(main_item::four_players); },
                   [](const Settings& s) {
                       // nettype is 0 for modem, 1 for IPX and 2 for the serial cable. The four
                       // players hold only because IPX was chosen first.
                       EXPECT_EQ(s.nettype, 1);
                       EXPECT_EQ(s.players, 4);
                   },
                   {{18, 7, bullet, marker}, {18, 12, bullet, marker}, {18, 10, " ", marker}}},
        ActionCase{
            "modem_sets_two_players_and_ipx_keeps_them",
            {},
            [](auto& k) {
                // IPX lets three players in, the modem cuts them to two, and going back to IPX
                // does not bring the third back.
                k.act(main_item::ipx_network).act(main_item::three_players).act(main_item::modem).act(main_item::ipx_network);
            },
            [](const Settings& s) {
                EXPECT_EQ(s.nettype, 1);
                EXPECT_EQ(s.players, 2);
            },
            {{18, 10, bullet, marker}}},
        ActionCase{"serial_cable_sets_already_connected_and_call_comes_back",
                   {},
                   [](auto& k) {
                       // Each call opens the phone number, so an Enter has to follow before the
                       // next item. The first call sets connection 2, the serial cable moves it to
                       // 0, and the second call sets 2 again.
                       k.act(main_item::call).key(key::enter).act(main_item::serial_cable).act(main_item::call).key(key::enter);
                   },
                   [](const Settings& s) {
                       EXPECT_EQ(s.nettype, 2);
                       EXPECT_EQ(s.connection, 2);
                       EXPECT_EQ(s.players, 2);
                   },
                   {{18, 8, bullet, marker}, {40, 8, bullet, marker}, {40, 6, " ", marker}}},
        ActionCase{"serial_cable_moves_call_to_already_connected",
                   {{"connection", "2"}},
                   [](auto& k) { k.act(main_item::serial_cable); },
                   [](const Settings& s) { EXPECT_EQ(s.connection, 0); },
                   {{40, 6, bullet, marker}, {40, 8, " ", marker}}},
        ActionCase{"timer_typed_then_esc",
                   {},
                   [](auto& k) { k.act(main_item::timer).type("15").key(key::esc); },
                   [](const Settings& s) {
                       // Esc ends the entry just as Enter does and the typed 15 counts; it does
                       // not bring back the old value.
                       EXPECT_EQ(s.timer, 15);
                       EXPECT_EQ(s.timer_on, 1);
                   },
                   {{27, 19, "15 ", on_black}, {18, 19, bullet, marker}}},
        ActionCase{"timer_with_nothing_typed_stays_off",
                   {},
                   [](auto& k) { k.act(main_item::timer).key(key::enter); },
                   [](const Settings& s) {
                       EXPECT_EQ(s.timer, 0);
                       EXPECT_EQ(s.timer_on, 0);
                   },
                   {{27, 19, "   ", on_black}, {18, 19, " ", marker}}},
        ActionCase{"timer_zero_stays_off",
                   {},
                   [](auto& k) { k.act(main_item::timer).type("0").key(key::enter); },
                   [](const Settings& s) {
                       EXPECT_EQ(s.timer, 0);
                       EXPECT_EQ(s.timer_on, 0);
                   },
                   {{27, 19, "   ", on_black}}},
        ActionCase{"timer_letters_stay_off",
                   {},
                   [](auto& k) { k.act(main_item::timer).type("ab").key(key::enter); },
                   [](const Settings& s) {
                       // Letters get past the line editor, whose field is not limited to digits,
                       // but ab reads as the number 0 and so ends like a typed 0.
                       EXPECT_EQ(s.timer, 0);
                       EXPECT_EQ(s.timer_on, 0);
                   },
                   {{27, 19, "   ", on_black}}},
        ActionCase{"timer_takes_a_negative_number",
                   {},
                   [](auto& k) { k.act(main_item::timer).type("-5").key(key::enter); },
                   [](const Settings& s) { EXPECT_EQ(s.timer, -5); },
                   {{27, 19, "-5 ", on_black}}},
        // Each number field takes one character less than its width.
        ActionCase{"timer_takes_two_characters",
                   {},
                   [](auto& k) { k.act(main_item::timer).type("150").key(key::enter); },
                   [](const Settings& s) {
                       // The field is three wide and takes two characters: 1 and 5 go in, the 0 is
                       // refused, and 15 is the number read.
                       EXPECT_EQ(s.timer, 15);
                       EXPECT_EQ(s.timer_on, 1);
                   },
                   {{27, 19, "15 ", on_black}, {18, 19, bullet, marker}}},
        ActionCase{"skill_takes_one_character",
                   {},
                   [](auto& k) { k.act(main_item::skill).type("45").key(key::enter); },
                   [](const Settings& s) {
                       EXPECT_EQ(s.skill, 4);
                       EXPECT_EQ(s.skill_on, 1);
                   },
                   {{49, 17, "4 ", on_black}, {40, 17, bullet, marker}}},
        ActionCase{"turbo_beyond_its_label",
                   {},
                   [](auto& k) { k.act(main_item::turbo).type("9999").key(key::enter); },
                   [](const Settings& s) {
                       // The fourth 9 finds no room in a field of width four, so 999 is the
                       // largest number that can be typed here.
                       EXPECT_EQ(s.turbo, 999);
                       EXPECT_EQ(s.turbo_on, 1);
                   },
                   {{49, 19, "999 ", on_black}, {40, 19, bullet, marker}}},
        ActionCase{"skill_switched_off",
                   {{"skill", "3"}},
                   [](auto& k) { k.act(main_item::skill); },
                   [](const Settings& s) {
                       // Accepting skill while it is on switches it off at once and asks for
                       // nothing, so this script has neither a number nor an Enter. The number
                       // goes back to 0 along with the flag, and the field is blanked.
                       EXPECT_EQ(s.skill, 0);
                       EXPECT_EQ(s.skill_on, 0);
                   },
                   {{49, 17, "  ", on_black}, {40, 17, " ", marker}}},
        ActionCase{"skill_on_again_with_one_character",
                   {{"skill", "3"}},
                   [](auto& k) { k.act(main_item::skill).act(main_item::skill).type("92").key(key::enter); },
                   [](const Settings& s) {
                       // The first act switches the loaded skill 3 off; the second finds it off
                       // and opens the field, where 9 goes in and 2 is refused. The 3 does not
                       // come back.
                       EXPECT_EQ(s.skill, 9);
                       EXPECT_EQ(s.skill_on, 1);
                   },
                   {{49, 17, "9 ", on_black}, {40, 17, bullet, marker}}},
        ActionCase{"cooperative_forces_skill_four_and_monsters",
                   {},
                   [](auto& k) { k.act(main_item::cooperative); },
                   [](const Settings& s) {
                       EXPECT_EQ(s.gametype, 1);
                       EXPECT_EQ(s.skill, 4);
                       EXPECT_EQ(s.skill_on, 1);
                       EXPECT_EQ(s.nomonsters, 0);
                   },
                   {{49, 17, "4 ", on_black}, {40, 17, bullet, marker}, {18, 15, bullet, marker}, {18, 18, " ", marker}}},
        ActionCase{"deathmatch_after_cooperative_undoes_nothing",
                   {},
                   [](auto& k) { k.act(main_item::cooperative).act(main_item::deathmatch); },
                   [](const Settings& s) {
                       // Only gametype goes back to 0. Skill 4 and nomonsters 0 are what
                       // cooperative left, and deathmatch does not restore what was there before.
                       EXPECT_EQ(s.gametype, 0);
                       EXPECT_EQ(s.skill, 4);
                       EXPECT_EQ(s.nomonsters, 0);
                   },
                   {{49, 17, "4 ", on_black}, {18, 14, bullet, marker}}},
        ActionCase{"old_deathmatch",
                   {},
                   [](auto& k) { k.act(main_item::old_deathmatch); },
                   [](const Settings& s) { EXPECT_EQ(s.gametype, 2); },
                   {{18, 16, bullet, marker}, {18, 14, " ", marker}}},
        ActionCase{"no_monsters_twice_is_as_before",
                   {},
                   [](auto& k) { k.act(main_item::no_monsters).act(main_item::no_monsters); },
                   [](const Settings& s) { EXPECT_EQ(s.nomonsters, 1); },
                   {{18, 18, bullet, marker}}},
        ActionCase{"no_monsters_loaded_as_two",
                   {{"nomonsters", "2"}},
                   [](auto& k) { k.act(main_item::no_monsters); },
                   [](const Settings& s) { EXPECT_EQ(s.nomonsters, 3); },
                   {{18, 18, " ", marker}}},
        ActionCase{"call_keeps_edits_after_esc",
                   {},
                   [](auto& k) { k.act(main_item::call).key(key::backspace).type("5551234").key(key::esc); },
                   [](const Settings& s) {
                       // The backspace takes away the default 0, so the number starts with the
                       // first 5. Esc keeps the edited text and the choice of call as well.
                       EXPECT_STREQ(s.phonenumber, "5551234");
                       EXPECT_EQ(s.connection, 2);
                   },
                   {{48, 8, "5551234        ", on_black}, {40, 8, bullet, marker}, {40, 7, " ", marker}}},
        ActionCase{"call_takes_fourteen_characters",
                   {},
                   [](auto& k) { k.act(main_item::call).type("12345678901234567").key(key::enter); },
                   [](const Settings& s) { EXPECT_STREQ(s.phonenumber, "01234567890123"); },
                   {{48, 8, "01234567890123 ", on_black}}},
        ActionCase{"com_ports",
                   {},
                   [](auto& k) { k.act(main_item::com_port_3); },
                   [](const Settings& s) { EXPECT_EQ(s.comport, 3); },
                   {{52, 15, bullet, marker}, {40, 15, " ", marker}}},
        ActionCase{"respawn_and_wads_with_space",
                   {},
                   [](auto& k) { k.act(main_item::respawn, typed(' ')).act(main_item::wads, typed(' ')); },
                   [](const Settings& s) {
                       EXPECT_EQ(s.respawning, 1);
                       EXPECT_EQ(s.usewads, 1);
                   },
                   {{40, 18, bullet, marker}, {54, 18, bullet, marker}}},
        ActionCase{"modem_after_serial_keeps_already_connected",
                   {},
                   [](auto& k) { k.act(main_item::serial_cable).act(main_item::modem); },
                   [](const Settings& s) {
                       // The modem changes nettype but leaves connection at the 0 that the serial
                       // cable set before it.
                       EXPECT_EQ(s.nettype, 0);
                       EXPECT_EQ(s.connection, 0);
                   },
                   {{40, 6, bullet, marker}}}),
    [](const auto& info) { return std::string(info.param.name); });

struct WarpCase {
    const char* name;
    std::vector<std::pair<std::string, std::string>> loaded;
    std::function<void(MainWindowKeys&)> keys;
    // warp_mode is 0 for no warp, 1 for episode and map, 2 for a map alone and 3 for a map with a
    // class. player_class is -1 unless mode 3 applies; 0 to 3 are Fighter, Cleric, Mage and
    // Random.
    int16_t warp_mode, episode, map, player_class;
    std::vector<CellsShown> cells;
};

void PrintTo(const WarpCase& c, std::ostream* os)
{
    *os << c.name;
}

class Warp : public InScratchDirectory, public ::testing::WithParamInterface<WarpCase> {};

TEST_P(Warp, EntriesLeadToTheirStates)
{
    const WarpCase& c = GetParam();
    if (c.loaded.size() > 0) write_file("CM.CFG", settings_file_text(c.loaded));
    MainWindowKeys keys;
    c.keys(keys);
    keys.go(main_item::com_port_1); // out of the way: the highlight recolours the fields of its item
    ScriptedPlatform p;
    p.keys(keys.keys());
    p.snapshot().keys({key::esc});
    ScenarioResult r = run_scenario(p);
    ASSERT_FALSE(r.script_ran_out);
    EXPECT_EQ(settings.warp_mode, c.warp_mode);
    EXPECT_EQ(settings.episode, c.episode);
    EXPECT_EQ(settings.map, c.map);
    EXPECT_EQ(settings.class_, c.player_class);
    ASSERT_EQ(p.snapshots.size(), 1u);
    for (const CellsShown& cell : c.cells) EXPECT_TRUE(cells_show(p.snapshots[0].data(), cell.x, cell.y, cell.text, cell.attr));
    // The warp bullet is where warp_mode says, and nowhere else.
    const int rows[] = {10, 12, 13};
    // Rows 10, 12 and 13 stand for modes 1, 2 and 3: mode 2 wants the bullet in row 12 and blanks
    // in the other two, and mode 0 wants three blanks.
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(cells_show(p.snapshots[0].data(), 40, rows[i], c.warp_mode == i + 1 ? bullet : " ", marker));
    EXPECT_EQ(p.shown_cursor_col, 17);
    EXPECT_EQ(p.shown_cursor_row, 22);
}

// The question marks show an entry that has no value. Cases list these lines to prove that
// choosing one kind of warp leaves no text in the others.
const CellsShown no_episode_line{43, 11, "Episode ?, Map ?", on_blue};
const CellsShown zolt2_unknown{53, 12, "??", on_blue};
// The spaces run past the end of 12/Fighter, the longest entry shown here, so a leftover letter of
// a class name fails the check.
const CellsShown tavir_unknown{53, 13, "??         ", on_blue};

// The episode and the map are single keys without Enter. In 50x3 the 5, 0 and x are ignored and 3
// is the episode; in 07 the 0 is ignored and 7 is the map. Esc at the episode prompt clears even a
// loaded warp, but in the field of zolt2_map it ends the entry like Enter and the 7 stands. A map
// that reads as 0 there means no warp. In tavir_map_takes_two_characters the second Enter belongs
// to the class picker, which opens at Fighter.
INSTANTIATE_TEST_SUITE_P(
    Table, Warp,
    ::testing::Values(
        WarpCase{"episode_keys_outside_the_range_are_ignored",
                 {},
                 [](auto& k) { k.act(main_item::zolt_or_morvane).type("50x3").type("07"); },
                 1,
                 3,
                 7,
                 -1,
                 {{43, 11, "Episode 3, Map 7", on_blue}, zolt2_unknown, tavir_unknown}},
        WarpCase{"function_keys_at_the_episode_prompt_are_ignored",
                 {},
                 [](auto& k) { k.act(main_item::zolt_or_morvane).key(key::f(1)).key(key::up).type("42"); },
                 1,
                 4,
                 2,
                 -1,
                 {{43, 11, "Episode 4, Map 2", on_blue}}},
        WarpCase{"esc_at_the_map_prompt_cancels",
                 {},
                 [](auto& k) { k.act(main_item::zolt_or_morvane).type("3").key(key::esc); },
                 0,
                 0,
                 0,
                 -1,
                 {no_episode_line}},
        WarpCase{"esc_at_the_episode_prompt_cancels",
                 {{"map", "5"}, {"episode", "2"}},
                 [](auto& k) { k.act(main_item::zolt_or_morvane).key(key::esc); },
                 0,
                 0,
                 0,
                 -1,
                 {no_episode_line}},
        WarpCase{"zolt2_map",
                 {},
                 [](auto& k) { k.act(main_item::zolt2_map).type("12").key(key::enter); },
                 2,
                 0,
                 12,
                 -1,
                 {{53, 12, "12 ", on_blue}, no_episode_line, tavir_unknown}},
        WarpCase{"zolt2_map_takes_two_characters",
                 {},
                 [](auto& k) { k.act(main_item::zolt2_map).type("123").key(key::enter); },
                 2,
                 0,
                 12,
                 -1,
                 {{53, 12, "12 ", on_blue}}},
        WarpCase{"tavir_map_takes_two_characters",
                 {},
                 [](auto& k) { k.act(main_item::tavir_map).type("123").key(key::enter).key(key::enter); },
                 3,
                 0,
                 12,
                 0,
                 {{53, 13, "12/Fighter", on_blue}}},
        WarpCase{"zolt2_map_esc_counts_as_enter",
                 {},
                 [](auto& k) { k.act(main_item::zolt2_map).type("7").key(key::esc); },
                 2,
                 0,
                 7,
                 -1,
                 {{53, 12, "7  ", on_blue}}},
        WarpCase{"zolt2_map_of_nothing_is_no_warp",
                 {},
                 [](auto& k) { k.act(main_item::zolt2_map).key(key::enter); },
                 0,
                 0,
                 0,
                 -1,
                 {{53, 12, "?? ", on_blue}}},
        WarpCase{"zolt2_map_of_letters_is_no_warp",
                 {},
                 [](auto& k) { k.act(main_item::zolt2_map).type("ab").key(key::enter); },
                 0,
                 0,
                 0,
                 -1,
                 {{53, 12, "?? ", on_blue}}},
        WarpCase{"tavir_map_and_mage",
                 {},
                 [](auto& k) {
                     // Enter ends the map number and opens the class picker, since 5 is not 0; an
                     // empty map opens none.
                     k.act(main_item::tavir_map).type("5").key(key::enter);
                     // Nothing but Enter closes the picker.
                     k.key(key::esc).key(typed(' ')).key(key::f(1)).key(key::f(2)).key(key::f(3)).key(key::f(10)).key(key::del);
                     // The picker starts at Fighter, class 0, and the ignored keys have not moved
                     // it, so two Downs reach Mage, class 2.
                     k.key(key::down).key(key::down).key(key::enter);
                 },
                 3,
                 0,
                 5,
                 2,
                 {{53, 13, "5 /Mage   ", on_blue}, zolt2_unknown, no_episode_line}},
        WarpCase{"tavir_map_of_nothing_opens_no_picker",
                 {},
                 [](auto& k) { k.act(main_item::tavir_map).key(key::enter); },
                 0,
                 0,
                 0,
                 -1,
                 {tavir_unknown}},
        WarpCase{"picker_left_and_right_lead_to_fighter",
                 {},
                 [](auto& k) {
                     // The first Enter opens the picker, two Downs lead to Mage, and Right goes
                     // back to Fighter from there rather than one step on to Random; hence class
                     // 0.
                     k.act(main_item::tavir_map)
                         .type("9")
                         .key(key::enter)
                         .key(key::down)
                         .key(key::down)
                         .key(key::right)
                         .key(key::enter);
                 },
                 3,
                 0,
                 9,
                 0,
                 {{53, 13, "9 /Fighter", on_blue}}},
        WarpCase{"picker_stops_at_random",
                 {},
                 [](auto& k) {
                     // Three Downs go from Fighter over Cleric and Mage to Random, class 3. The
                     // fourth has to stay there: wrapping round would give Fighter.
                     k.act(main_item::tavir_map)
                         .type("9")
                         .key(key::enter)
                         .key(key::down)
                         .key(key::down)
                         .key(key::down)
                         .key(key::down)
                         .key(key::enter);
                 },
                 3,
                 0,
                 9,
                 3,
                 {{53, 13, "9 /Random ", on_blue}}},
        WarpCase{"picker_opens_where_it_last_ended",
                 {},
                 [](auto& k) {
                     k.act(main_item::tavir_map).type("1").key(key::enter).key(key::down).key(key::enter);
                     // The visit before ended at Cleric, class 1, and the picker opens there
                     // again, so one Down gives Mage, class 2; opening at Fighter would give 1.
                     k.act(main_item::tavir_map).type("2").key(key::enter).key(key::down).key(key::enter);
                 },
                 3,
                 0,
                 2,
                 2,
                 {{53, 13, "2 /Mage   ", on_blue}}},
        WarpCase{"another_entry_blanks_the_class_name_whole",
                 {},
                 [](auto& k) {
                     // The second Enter takes Fighter in the picker. The zolt2 map that follows
                     // sets mode 2, puts the class back to -1 and must wipe 5 /Fighter to the last
                     // letter.
                     k.act(main_item::tavir_map)
                         .type("5")
                         .key(key::enter)
                         .key(key::enter)
                         .act(main_item::zolt2_map)
                         .type("3")
                         .key(key::enter);
                 },
                 2,
                 0,
                 3,
                 -1,
                 {{53, 12, "3  ", on_blue}, tavir_unknown}},
        WarpCase{"zero_tavir_map_blanks_the_class_name_whole",
                 {{"map", "7"}, {"class", "1"}},
                 [](auto& k) { k.act(main_item::tavir_map).type("0").key(key::enter); },
                 0,
                 0,
                 0,
                 -1,
                 {tavir_unknown}},
        WarpCase{"any_entry_drops_the_class_even_cancelled",
                 {{"map", "7"}, {"class", "1"}},
                 [](auto& k) { k.act(main_item::zolt_or_morvane).key(key::esc); },
                 0,
                 0,
                 0,
                 -1,
                 {no_episode_line, tavir_unknown}}),
    [](const auto& info) { return std::string(info.param.name); });

// There are no keys here: warp_mode is not among the loaded pairs and is what the program works
// out from map, episode and class.
struct StartCase {
    const char* name;
    std::vector<std::pair<std::string, std::string>> loaded;
    int16_t warp_mode;
    std::vector<CellsShown> cells;
};

void PrintTo(const StartCase& c, std::ostream* os)
{
    *os << c.name;
}

class StartUpDisplay : public InScratchDirectory, public ::testing::WithParamInterface<StartCase> {};

TEST_P(StartUpDisplay, ShowsTheLoadedSettings)
{
    write_file("CM.CFG", settings_file_text(GetParam().loaded));
    ScriptedPlatform p;
    p.snapshot().keys({key::esc});
    run_scenario(p);
    EXPECT_EQ(settings.warp_mode, GetParam().warp_mode);
    for (const CellsShown& cell : GetParam().cells)
        EXPECT_TRUE(cells_show(p.snapshots.at(0).data(), cell.x, cell.y, cell.text, cell.attr));
}

// A map with class -1 gives mode 2, with a class from 0 up mode 3, with an episode mode 1, and an
// episode without a map gives 0. Loaded maps are right-aligned, so 7 shows as " 7/Mage", while a
// typed 5 in the table above shows as "5 /Mage". A class past the last name, such as 7, shows
// Random. Flags of 2 and 5 show no bullet.
INSTANTIATE_TEST_SUITE_P(
    Table, StartUpDisplay,
    ::testing::Values(
        StartCase{
            "zolt2_map_right_aligned", {{"map", "7"}, {"class", "-1"}}, 2, {{53, 12, " 7", on_blue}, {40, 12, bullet, marker}}},
        StartCase{"tavir_map_with_its_class",
                  {{"map", "7"}, {"class", "2"}},
                  3,
                  {{53, 13, " 7/Mage   ", on_blue}, {40, 13, bullet, marker}}},
        // Every class from the first name to the last.
        StartCase{"tavir_map_with_fighter",
                  {{"map", "7"}, {"class", "0"}},
                  3,
                  {{53, 13, " 7/Fighter", on_blue}, {40, 13, bullet, marker}}},
        StartCase{"tavir_map_with_cleric", {{"map", "12"}, {"class", "1"}}, 3, {{53, 13, "12/Cleric ", on_blue}}},
        StartCase{"tavir_map_with_random", {{"map", "3"}, {"class", "3"}}, 3, {{53, 13, " 3/Random ", on_blue}}},
        StartCase{"class_beyond_the_names_shows_random", {{"map", "4"}, {"class", "7"}}, 3, {{53, 13, " 4/Random ", on_blue}}},
        StartCase{"episode_and_map",
                  {{"map", "5"}, {"episode", "2"}},
                  1,
                  {{43, 11, "Episode 2, Map 5", on_blue}, zolt2_unknown, {53, 13, "??", on_blue}, {40, 10, bullet, marker}}},
        StartCase{"episode_without_map_is_no_warp", {{"episode", "3"}}, 0, {no_episode_line}},
        StartCase{"flag_of_two_shows_no_bullet",
                  {{"nomonsters", "2"}, {"respawning", "5"}},
                  0,
                  {{18, 18, " ", marker}, {40, 18, " ", marker}}},
        StartCase{"loaded_numbers",
                  {{"skill", "3"}, {"timer", "-7"}, {"turbo", "250"}},
                  0,
                  {{49, 17, "3 ", on_black},
                   {40, 17, bullet, marker},
                   {27, 19, "-7 ", on_black},
                   {18, 19, bullet, marker},
                   {49, 19, "250 ", on_black},
                   {40, 19, bullet, marker}}},
        StartCase{"phone_number",
                  {{"phonenumber", "555-210"}, {"connection", "2"}},
                  0,
                  {{48, 8, "555-210        ", on_black}, {40, 8, bullet, marker}}}),
    [](const auto& info) { return std::string(info.param.name); });

// Space does on every item what Enter does: the same settings and the same
// window, with the same keys after it for the items that ask for more.
struct SpaceCase {
    int item;
    const char* after; // typed after the item's Enter or Space
    bool then_enter;   // and Enter to end it
};

void PrintTo(const SpaceCase& c, std::ostream* os)
{
    *os << "item " << c.item;
}

class SpaceAsEnter : public InScratchDirectory, public ::testing::WithParamInterface<SpaceCase> {
protected:
    // The settings and the window after the item is accepted with `accept`.
    std::pair<Settings, Screen> accept_with(KeyWord accept)
    {
        const SpaceCase& c = GetParam();
        std::remove("CM.CFG"); // each run from the defaults
        MainWindowKeys keys;
        // With the modem four_players would be refused, and the two runs would then agree although
        // nothing had happened.
        keys.act(main_item::ipx_network); // IPX Network first, so every item has something to do
        keys.act(c.item, accept).type(c.after);
        if (c.then_enter) keys.key(key::enter);
        // The Enter before this one ends the map number and opens the picker. The picker ignores
        // Esc, so without a second Enter the closing Esc would be lost and the script would run
        // out.
        if (c.item == 16) keys.key(key::enter); // the class picker
        ScriptedPlatform p;
        p.keys(keys.keys());
        p.snapshot().keys({key::esc});
        EXPECT_FALSE(run_scenario(p).script_ran_out);
        // The pair holds copies: settings is global and the next call overwrites it, and p with
        // its snapshots is gone after the return.
        return {settings, p.snapshots.at(0)};
    }
};

TEST_P(SpaceAsEnter, OnEveryItem)
{
    auto [by_enter, enter_screen] = accept_with(key::enter);
    auto [by_space, space_screen] = accept_with(typed(' '));
    EXPECT_TRUE(same_settings(by_enter, by_space)) << "after Enter, and after Space";
    // Compares the characters only, in 50 columns and 20 rows from column 15, row 3; the colours
    // are left out.
    EXPECT_EQ(region_text(space_screen.data(), 15, 3, 50, 20), region_text(enter_screen.data(), 15, 3, 50, 20))
        << "the same window";
}

// The entries with true open a field that Enter must close. "34" needs none, because 3 is taken at
// once as the episode and 4 as the map. The 9 is added to the default phone number, giving 09.
INSTANTIATE_TEST_SUITE_P(
    Items, SpaceAsEnter,
    ::testing::Values(SpaceCase{main_item::modem, "", false}, SpaceCase{main_item::ipx_network, "", false},
                      SpaceCase{main_item::serial_cable, "", false}, SpaceCase{main_item::two_players, "", false},
                      SpaceCase{main_item::three_players, "", false}, SpaceCase{main_item::four_players, "", false},
                      SpaceCase{main_item::deathmatch, "", false}, SpaceCase{main_item::cooperative, "", false},
                      SpaceCase{main_item::old_deathmatch, "", false}, SpaceCase{main_item::no_monsters, "", false},
                      SpaceCase{main_item::timer, "42", true}, SpaceCase{main_item::already_connected, "", false},
                      SpaceCase{main_item::wait_for_call, "", false}, SpaceCase{main_item::call, "9", true},
                      SpaceCase{main_item::zolt_or_morvane, "34", false}, SpaceCase{main_item::zolt2_map, "12", true},
                      SpaceCase{main_item::tavir_map, "5", true}, SpaceCase{main_item::com_port_1, "", false},
                      SpaceCase{main_item::com_port_2, "", false}, SpaceCase{main_item::com_port_3, "", false},
                      SpaceCase{main_item::com_port_4, "", false}, SpaceCase{main_item::skill, "3", true},
                      SpaceCase{main_item::respawn, "", false}, SpaceCase{main_item::turbo, "200", true},
                      SpaceCase{main_item::wads, "", false}),
    [](const auto& info) { return "item_" + std::to_string(info.param.item); });

TEST(MainAction, AnUnknownIdOnlyRedrawsTheMarkers)
{
    ScriptedPlatform p;
    // No scenario runs here, so the state, the console and the defaults have to be set up by hand
    // before main_action is called. The copy of the settings comes after the defaults, or it would
    // differ from the start.
    reset_program_state();
    console_attach(p);
    apply_defaults();
    Settings before = settings;
    // None of the three is the id of an item; each has to leave the settings alone and still get
    // the markers drawn.
    for (int16_t id : {-1, 25, 1000}) main_action(id);
    EXPECT_TRUE(same_settings(before, settings));
    // 0x07 is the bullet in code page 437; here it marks the modem, the default nettype.
    EXPECT_EQ(screen_cell(18, 6), (Cell{0x07, 0x1E}));
    // No warp is set, so this marker is blank. The colour 1E tells that it was drawn, as cells not
    // painted keep 07.
    EXPECT_EQ(screen_cell(40, 10), (Cell{0x20, 0x1E}));
}

} // namespace
