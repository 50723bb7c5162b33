// The menu navigator over the real main menu and over small menus.
#include <gtest/gtest.h>

#include <cctype>
#include <string>

#include "core/main_menu.h"
#include "screen/console.h"
#include "screen/menu.h"
#include "screen/stored_windows.h"
#include "support/main_window_keys.h"
#include "support/scenario.h"
#include "support/scripted_platform.h"
#include "support/test_name.h"

namespace {

// What a finished menu leaves behind: the id that run_menu() returned, the global last_key, and
// the clicks heard from the first key to the last.
struct MenuRun {
    int16_t id;
    int16_t last_key;
    std::vector<Click> clicks;
};

// Runs one menu to its end without the launcher around it. The start index has to be set before
// begin_menu(), which puts the highlight on the current entry, and the script must hold a key that
// ends the menu. The platform comes from the caller, so snapshots can still be read afterwards.
MenuRun run_keys(ScriptedPlatform& p, Menu& menu, int16_t start)
{
    console_attach(p);
    reset_navigator();
    menu.current = start;
    begin_menu(menu);
    int16_t id = run_menu();
    // Inside these braces last_key is the navigator's global, not the member of the same name.
    return {id, last_key, p.clicks};
}

// From item `start`, `key` is pressed once and `expected` is the item the highlight is on
// afterwards. `clicks` tells a move from no move where `expected` equals `start`: Timer's Down
// link names Timer itself and sounds, while Modem's missing Left link is silent.
struct MoveCase {
    int16_t start;
    KeyWord key;
    int16_t expected;
    bool clicks;
};

// A key of the cases, by name.
std::string key_name(KeyWord k)
{
    // The names end up in test names, so they hold only letters, digits and underscores. Keys with
    // a name of their own are sorted out first, because the code further down looks at nothing but
    // the low byte.
    switch (k) {
    case key::up:
        return "up";
    case key::down:
        return "down";
    case key::left:
        return "left";
    case key::right:
        return "right";
    case key::enter:
        return "enter";
    case key::esc:
        return "esc";
    case key::del:
        return "del";
    case 0x2000:
        return "alt_d";
    }
    for (int n = 1; n <= 10; ++n)
        if (k == key::f(n)) return "f" + std::to_string(n);
    // For a typed key the low byte is the character: 'p' gives "typed_p" and 'P' gives
    // "typed_capital_P".
    char c = static_cast<char>(k & 0xFF);
    if (c == ' ') return "space";
    // The casts matter because isalpha() and isupper() are undefined for a negative char.
    if (std::isalpha(static_cast<unsigned char>(c)))
        return std::string("typed_") + (std::isupper(static_cast<unsigned char>(c)) ? "capital_" : "") + c;
    // Punctuation is told apart by its code, so the name for ';' ends in "_59" and the one for '<'
    // in "_60".
    return "typed_" + test_name(std::string(1, c)) + "_" + std::to_string(static_cast<int>(c));
}

void PrintTo(const MoveCase& c, std::ostream* os)
{
    *os << "item " << c.start << ", key " << key_name(c.key);
}

class MainMenuMove : public ::testing::TestWithParam<MoveCase> {};

TEST_P(MainMenuMove, FollowsTheLinks)
{
    const MoveCase& c = GetParam();
    // main_menu is a global that earlier tests leave changed, so it is put back before the start
    // index is set.
    reset_main_menu();
    ScriptedPlatform p;
    // The arrow alone would not end the menu. The Enter after it does, and reports the item that
    // the arrow led to.
    p.keys({c.key, key::enter});
    MenuRun r = run_keys(p, main_menu, c.start);
    EXPECT_EQ(r.id, c.expected);
    EXPECT_EQ(main_menu.current, c.expected);
    std::vector<Click> expected_clicks;
    // The order counts: the move sounds first, then Enter's 2000.
    if (c.clicks) expected_clicks.push_back({50, 10});
    expected_clicks.push_back({2000, 10});
    EXPECT_EQ(r.clicks, expected_clicks);
}

constexpr KeyWord up = key::up, down = key::down, left = key::left, right = key::right;

// A test is named after its start and key, as in from_0_down, so a pair of start and key may stand
// in the list only once. The capitals at the end work because their character codes equal the scan
// codes of the arrows: 'H' is 0x48 for Up, 'K' 0x4B for Left, 'M' 0x4D for Right and 'P' 0x50 for
// Down. The small letters have other codes and do nothing.
INSTANTIATE_TEST_SUITE_P(
    Links, MainMenuMove,
    ::testing::Values(
        // The first-entry check comes before Modem's up link.
        MoveCase{main_item::modem, up, main_item::modem, false}, MoveCase{main_item::modem, down, main_item::ipx_network, true},
        MoveCase{main_item::ipx_network, up, main_item::modem, true},
        MoveCase{main_item::modem, right, main_item::already_connected, true},
        // Links that name their own entry click and stay.
        MoveCase{main_item::timer, down, main_item::timer, true}, MoveCase{main_item::turbo, down, main_item::turbo, true},
        MoveCase{main_item::already_connected, up, main_item::already_connected, true},
        // WADs and the COM ports.
        MoveCase{main_item::wads, down, main_item::turbo, true}, MoveCase{main_item::wads, up, main_item::skill, true},
        MoveCase{main_item::wads, left, main_item::respawn, true}, MoveCase{main_item::com_port_1, down, main_item::skill, true},
        MoveCase{main_item::com_port_2, down, main_item::skill, true},
        MoveCase{main_item::com_port_4, down, main_item::skill, true},
        MoveCase{main_item::com_port_2, up, main_item::tavir_map, true},
        MoveCase{main_item::com_port_3, up, main_item::tavir_map, true},
        MoveCase{main_item::com_port_4, up, main_item::tavir_map, true},
        MoveCase{main_item::com_port_1, up, main_item::tavir_map, true},
        MoveCase{main_item::com_port_1, right, main_item::com_port_2, true},
        MoveCase{main_item::com_port_1, left, main_item::deathmatch, true},
        // A left link of 0 is entry 0.
        MoveCase{main_item::already_connected, left, main_item::modem, true},
        MoveCase{main_item::skill, left, main_item::old_deathmatch, true},
        // No link: no move and no sound.
        MoveCase{main_item::modem, left, main_item::modem, false},
        MoveCase{main_item::four_players, left, main_item::four_players, false},
        MoveCase{main_item::timer, left, main_item::timer, false},
        MoveCase{main_item::already_connected, right, main_item::already_connected, false},
        MoveCase{main_item::call, right, main_item::call, false},
        MoveCase{main_item::tavir_map, right, main_item::tavir_map, false},
        MoveCase{main_item::com_port_4, right, main_item::com_port_4, false},
        MoveCase{main_item::wads, right, main_item::wads, false},
        // The typed characters that stand for the cursor keys.
        MoveCase{main_item::modem, 'P', main_item::ipx_network, true},
        MoveCase{main_item::ipx_network, 'H', main_item::modem, true},
        MoveCase{main_item::modem, 'M', main_item::already_connected, true},
        MoveCase{main_item::already_connected, 'K', main_item::modem, true},
        MoveCase{main_item::modem, 'p', main_item::modem, false},
        MoveCase{main_item::ipx_network, 'h', main_item::ipx_network, false}),
    [](const auto& info) { return "from_" + std::to_string(info.param.start) + "_" + key_name(info.param.key); });

// Every link of the main window, in every direction, as the design's table
// and the navigator's rules make them: where each arrow key leads from each
// item, `none` where it does not move (and makes no sound).
constexpr int none = -1;

// `item` is the index of the entry that the four links start from, and the links are indices too,
// or `none`. `label` serves the failure messages and, in the main window's table, the test names.
struct ItemLinks {
    int16_t item;
    int16_t up, down, left, right;
    const char* label;
};

void PrintTo(const ItemLinks& c, std::ostream* os)
{
    *os << c.item << " " << c.label;
}

class MainMenuLinks : public ::testing::TestWithParam<ItemLinks> {};

TEST_P(MainMenuLinks, LeadWhereTheDesignSays)
{
    const ItemLinks& c = GetParam();
    // The first element spells out std::pair so that the list has a type, and the braced ones
    // after it convert to that type.
    for (auto [key, to] : {std::pair{up, c.up}, {down, c.down}, {left, c.left}, {right, c.right}}) {
        // Enter stores the index it ends on, and the platform collects clicks, so each direction
        // gets a fresh menu and a fresh platform.
        reset_main_menu();
        ScriptedPlatform p;
        p.keys({key, key::enter});
        MenuRun r = run_keys(p, main_menu, c.item);
        // Where there is no link, the Enter that follows still reports an item: the one the
        // highlight never left.
        EXPECT_EQ(r.id, to == none ? c.item : to) << key_name(key) << " from " << c.label;
        std::vector<Click> expected_clicks;
        if (to != none) expected_clicks.push_back({50, 10});
        expected_clicks.push_back({2000, 10});
        EXPECT_EQ(r.clicks, expected_clicks)
            << key_name(key) << " from " << c.label << (to == none ? ": no move, no sound" : ": a move clicks");
    }
}

// Links need not lead back. Right from both 2 players and 3 players goes to ZOLT or MORVANE, whose
// Left goes to 2 players; Down from any of the four COM ports goes to Skill, whose Up goes to COM
// Port 1. An entry that names itself, such as Down on Timer, is not the same as `none`: it makes a
// sound.
INSTANTIATE_TEST_SUITE_P(
    EveryItem, MainMenuLinks,
    ::testing::Values(
        // clang-format off
        //        item                           up                             down                         left                        right
        ItemLinks{main_item::modem,              none,                          main_item::ipx_network,      none,                       main_item::already_connected, "Modem"},
        ItemLinks{main_item::ipx_network,        main_item::modem,              main_item::serial_cable,     none,                       main_item::wait_for_call,     "IPX Network"},
        ItemLinks{main_item::serial_cable,       main_item::ipx_network,        main_item::two_players,      none,                       main_item::call,              "Serial Cable"},
        ItemLinks{main_item::two_players,        main_item::serial_cable,       main_item::three_players,    none,                       main_item::zolt_or_morvane,   "2 players"},
        ItemLinks{main_item::three_players,      main_item::two_players,        main_item::four_players,     none,                       main_item::zolt_or_morvane,   "3 players"},
        ItemLinks{main_item::four_players,       main_item::three_players,      main_item::deathmatch,       none,                       main_item::zolt2_map,         "4 players"},
        ItemLinks{main_item::deathmatch,         main_item::four_players,       main_item::cooperative,      none,                       main_item::com_port_1,        "DeathMatch"},
        ItemLinks{main_item::cooperative,        main_item::deathmatch,         main_item::old_deathmatch,   none,                       main_item::com_port_2,        "Cooperative"},
        ItemLinks{main_item::old_deathmatch,     main_item::cooperative,        main_item::no_monsters,      none,                       main_item::skill,             "Old DeathMatch"},
        ItemLinks{main_item::no_monsters,        main_item::old_deathmatch,     main_item::timer,            none,                       main_item::respawn,           "No Monsters"},
        ItemLinks{main_item::timer,              main_item::no_monsters,        main_item::timer,            none,                       main_item::turbo,             "Timer"},
        ItemLinks{main_item::already_connected,  main_item::already_connected,  main_item::wait_for_call,    main_item::modem,           none,                         "Already connected"},
        ItemLinks{main_item::wait_for_call,      main_item::already_connected,  main_item::call,             main_item::ipx_network,     none,                         "Wait for call"},
        ItemLinks{main_item::call,               main_item::wait_for_call,      main_item::zolt_or_morvane,  main_item::serial_cable,    none,                         "Call"},
        ItemLinks{main_item::zolt_or_morvane,    main_item::call,               main_item::zolt2_map,        main_item::two_players,     none,                         "ZOLT or MORVANE"},
        ItemLinks{main_item::zolt2_map,          main_item::zolt_or_morvane,    main_item::tavir_map,        main_item::four_players,    none,                         "ZOLT2 Map"},
        ItemLinks{main_item::tavir_map,          main_item::zolt2_map,          main_item::com_port_1,       main_item::deathmatch,      none,                         "Tavir Map"},
        ItemLinks{main_item::com_port_1,         main_item::tavir_map,          main_item::skill,            main_item::deathmatch,      main_item::com_port_2,        "COM Port 1"},
        ItemLinks{main_item::com_port_2,         main_item::tavir_map,          main_item::skill,            main_item::com_port_1,      main_item::com_port_3,        "COM Port 2"},
        ItemLinks{main_item::com_port_3,         main_item::tavir_map,          main_item::skill,            main_item::com_port_2,      main_item::com_port_4,        "COM Port 3"},
        ItemLinks{main_item::com_port_4,         main_item::tavir_map,          main_item::skill,            main_item::com_port_3,      none,                         "COM Port 4"},
        ItemLinks{main_item::skill,              main_item::com_port_1,         main_item::respawn,          main_item::old_deathmatch,  main_item::wads,              "Skill"},
        ItemLinks{main_item::respawn,            main_item::skill,              main_item::turbo,            main_item::no_monsters,     main_item::wads,              "Respawn"},
        ItemLinks{main_item::turbo,              main_item::respawn,            main_item::turbo,            main_item::timer,           main_item::wads,              "Turbo"},
        ItemLinks{main_item::wads,               main_item::skill,              main_item::turbo,            main_item::respawn,         none,                         "WADs"} // clang-format on
        ),
    [](const auto& info) { return test_name(info.param.label); });

// The other menus, each opened as a user opens it: the class picker after
// a TAVIR map, the WAD list, the Name/Number entry. From every item, each
// arrow key leaves the highlight where the design's links say.
struct Place {
    // Column and row of the first cell, counted from 0, and the number of cells the highlight
    // covers.
    int x, y, width;
};

// `items` and `links` describe the same entries: the `item` of a link is an index into `items`.
// `close` has to carry the program all the way out, or the run asks for a key that the script does
// not have.
struct DialogMenu {
    const char* name;
    std::vector<KeyWord> open;  // from the main window
    std::vector<KeyWord> close; // after the snapshot, back out and leave
    std::vector<Place> items;
    std::vector<ItemLinks> links;
};

void PrintTo(const DialogMenu& c, std::ostream* os)
{
    *os << c.name;
}

// The item whose cells carry the highlight, -1 for none.
int highlighted_item(const Screen& screen, const std::vector<Place>& items)
{
    // An item counts only if its whole width is 0x7F, so a highlight that is cut short is not
    // taken for one. For {45, 11, 12} that means columns 45 to 56 of row 11. The width must be
    // above 0, since an item without cells would match at once. The first match wins.
    for (size_t i = 0; i < items.size(); ++i) {
        const Place& at = items[i];
        bool all = true;
        for (int x = at.x; x < at.x + at.width; ++x) all = all && screen[at.y * screen_cols + x].attr == 0x7F;
        if (all) return static_cast<int>(i);
    }
    return -1;
}

class DialogMenuLinks : public InScratchDirectory, public ::testing::WithParamInterface<DialogMenu> {};

TEST_P(DialogMenuLinks, LeadWhereTheDesignSays)
{
    const DialogMenu& m = GetParam();
    // Written for all the dialogs, though only the Name/Number entry is reached through the phone
    // book.
    write_file("MODEM.NUM", "Amy\r\n1\r\n\r\n");
    for (const ItemLinks& from : m.links)
        for (auto [key, to] : {std::pair{up, from.up}, {down, from.down}, {left, from.left}, {right, from.right}}) {
            // The whole program runs once for each arrow of each item, so no move depends on where
            // an earlier one ended.
            ScriptedPlatform p;
            p.keys(m.open);
            // Item n is reached with n presses of Down from item 0. This needs a menu that opens
            // on item 0 and whose Down links visit the entries in order, as those of the three
            // dialogs do.
            for (int i = 0; i < from.item; ++i) p.keys({down});
            // The two snapshots enclose just the key under test, so what they differ in comes from
            // that key alone.
            p.snapshot().keys({key}).snapshot().keys(m.close);
            ASSERT_FALSE(run_scenario(p).script_ran_out) << m.name;
            ASSERT_EQ(p.snapshots.size(), 2u);
            std::string move = std::string(m.name) + ": " + key_name(key) + " from " + from.label;
            // Without this check, a Down that went wrong on the way to the item would look like a
            // fault in the link under test.
            ASSERT_EQ(highlighted_item(p.snapshots[0], m.items), from.item) << move << ": reached the item first";
            EXPECT_EQ(highlighted_item(p.snapshots[1], m.items), to == none ? from.item : to) << move;
            // The difference leaves out the sounds made while opening the dialog and walking to
            // the item. A link to the item itself moves nothing on the screen, so this count is
            // what tells it from no link.
            EXPECT_EQ(p.clicks_at_snapshot[1] - p.clicks_at_snapshot[0], to == none ? 0u : 1u) << move << ": clicks";
        }
}

std::vector<Place> wad_rows()
{
    std::vector<Place> rows;
    // Fourteen slots of 60 cells each, one to a row, on rows 4 to 17.
    for (int i = 0; i < 14; ++i) rows.push_back({10, 4 + i, 60});
    return rows;
}

std::vector<ItemLinks> wad_links()
{
    std::vector<ItemLinks> links;
    // ItemLinks keeps only a pointer to its label. String literals last as long as the program, so
    // the pointers stay good after this function returns.
    static const char* const slots[] = {"slot 0", "slot 1", "slot 2", "slot 3",  "slot 4",  "slot 5",  "slot 6",
                                        "slot 7", "slot 8", "slot 9", "slot 10", "slot 11", "slot 12", "slot 13"};
    // The slots form a plain chain without wrapping: slot 0 has no Up, slot 13 has no Down, and no
    // slot has a side link. The casts are needed because i - 1 and i + 1 are int, which braces do
    // not narrow to int16_t.
    for (int16_t i = 0; i < 14; ++i)
        links.push_back(
            {i, static_cast<int16_t>(i == 0 ? none : i - 1), static_cast<int16_t>(i == 13 ? none : i + 1), none, none, slots[i]});
    return links;
}

// `close` differs with how deep each dialog lies. The class picker is left by choosing a class
// with Enter and then Esc on the main window; the WAD list takes one Esc for itself and one for
// the main window; the entry takes a third because the phone book lies between. In the picker,
// Left on Fighter is a link to itself, so a click is expected there without a move.
INSTANTIATE_TEST_SUITE_P(Dialogs, DialogMenuLinks,
                         ::testing::Values(DialogMenu{"select_class",
                                                      MainWindowKeys().act(main_item::tavir_map).type("5").key(key::enter).keys(),
                                                      {key::enter, key::esc},
                                                      {{45, 10, 12}, {45, 11, 12}, {45, 12, 12}, {45, 13, 12}},
                                                      // Left and Right both lead to Fighter.
                                                      {{0, none, 1, 0, 0, "Fighter"},
                                                       {1, 0, 2, 0, 0, "Cleric"},
                                                       {2, 1, 3, 0, 0, "Mage"},
                                                       {3, 2, none, 0, 0, "Random"}}},
                                           DialogMenu{"add_wadfiles", {key::f(3)}, {key::esc, key::esc}, wad_rows(), wad_links()},
                                           DialogMenu{"name_number_entry",
                                                      {key::f(2), key::f(1)},
                                                      {key::esc, key::esc, key::esc},
                                                      {{17, 12, 28}, {46, 12, 18}},
                                                      {{0, none, 1, none, 1, "Name"}, {1, 0, none, 0, none, "Number"}}}),
                         [](const auto& info) { return std::string(info.param.name); });

// `last_key` is the code the navigator reports for `key`, `stores` tells whether the menu
// remembers the item it ended on, and `hz` is the pitch of the closing click.
struct EndCase {
    KeyWord key;
    int16_t last_key;
    bool stores;
    int hz;
};

void PrintTo(const EndCase& c, std::ostream* os)
{
    *os << "key " << key_name(c.key);
}

class MainMenuEnd : public ::testing::TestWithParam<EndCase> {};

TEST_P(MainMenuEnd, ReportsTheKeyAndTheItem)
{
    const EndCase& c = GetParam();
    reset_main_menu();
    ScriptedPlatform p;
    // The start is item 3 and two Downs lead to item 5. Neither is 0, so a stored index, an
    // untouched one and one that was reset can be told apart.
    p.keys({key::down, key::down, c.key});
    MenuRun r = run_keys(p, main_menu, 3);
    EXPECT_EQ(r.last_key, c.last_key);
    // Esc is the one key of the table that reports no item.
    EXPECT_EQ(r.id, c.last_key == 27 ? -1 : 5);
    EXPECT_EQ(main_menu.current, c.stores ? 5 : 3);
    // Only the last click is compared, since the two moves before it sound as well. A choice gives
    // 2000, Esc gives 3000, and the function keys and Del sound like a move.
    EXPECT_EQ(r.clicks.back(), (Click{c.hz, 10}));
}

// Several keys share a result because the navigator goes by one code. A typed ';' is 0x3B, which
// is also the scan code of F1; in the same way '<' stands for F2, '=' for F3, 'D' (0x44) for F10
// and 'S' (0x53) for Del. Alt+D has no character, and its scan code 0x20 equals the code of a
// space, so it chooses as Space does.
INSTANTIATE_TEST_SUITE_P(Keys, MainMenuEnd,
                         ::testing::Values(EndCase{key::enter, 13, true, 2000}, EndCase{typed(' '), 32, true, 2000},
                                           EndCase{0x2000 /* Alt+D */, 32, true, 2000}, EndCase{key::esc, 27, false, 3000},
                                           EndCase{key::f(1), 0x3B, true, 50}, EndCase{typed(';'), 0x3B, true, 50},
                                           EndCase{key::f(2), 0x3C, true, 50}, EndCase{typed('<'), 0x3C, true, 50},
                                           EndCase{key::f(3), 0x3D, true, 50}, EndCase{typed('='), 0x3D, true, 50},
                                           EndCase{key::f(10), 0x44, true, 50}, EndCase{typed('D'), 0x44, true, 50},
                                           EndCase{key::del, 0x53, true, 50}, EndCase{typed('S'), 0x53, true, 50}),
                         [](const auto& info) { return key_name(info.param.key); });

TEST(Navigator, HighlightRecoloursTheItemAndUnhighlightGivesTheRowBack)
{
    reset_main_menu();
    ScriptedPlatform p;
    p.snapshot().keys({key::right}).snapshot().keys({key::esc});
    console_attach(p);
    // The window has to be drawn after the console is attached and before the menu begins, which
    // is why run_keys() is not used here. `before` is copied ahead of begin_menu() and so holds
    // the row without a highlight.
    draw_window(window_desc(WindowId::main));
    Screen before;
    copy_screen_out(before.data());
    begin_menu(main_menu);
    run_menu();
    for (int x = 0; x < screen_cols; ++x) {
        // Modem covers columns 21 to 35 and Already connected 43 to 62 of the same row 6. The
        // second snapshot therefore shows two things at once: the new item is highlighted and the
        // old one has its own colours again.
        bool on_modem = x >= 21 && x < 36;
        EXPECT_EQ(p.snapshots[0][6 * screen_cols + x].attr, on_modem ? 0x7F : before[6 * screen_cols + x].attr) << x;
        EXPECT_EQ(p.snapshots[0][6 * screen_cols + x].ch, before[6 * screen_cols + x].ch);
        bool on_already = x >= 43 && x < 63;
        EXPECT_EQ(p.snapshots[1][6 * screen_cols + x].attr, on_already ? 0x7F : before[6 * screen_cols + x].attr) << x;
    }
    Screen after;
    copy_screen_out(after.data());
    EXPECT_EQ(after, before);
    EXPECT_EQ(main_menu.current, 0) << "Esc does not store the index";
}

TEST(Navigator, UnhighlightUndoesWhatChangedOnTheRow)
{
    // The fields are id, column, row, width, then the Left and Right links with -1 for none, then
    // the two vertical links. The id is 7 while the index is 0, so the result of run_menu() shows
    // that it returns the id.
    const MenuItem items[] = {{7, 2, 3, 4, -1, -1, 0, 0}};
    // The entries, the current index, the number of entries and the highlight colour.
    Menu menu{items, 0, 1, 0x7F};
    ScriptedPlatform p;
    p.keys({key::enter});
    console_attach(p);
    Screen before;
    copy_screen_out(before.data());
    begin_menu(menu);
    // The item covers only columns 2 to 5 of row 3, yet the 'X' in column 60 is gone at the end:
    // the navigator gives back the whole row as it was before the highlight. Whatever is drawn on
    // a highlighted row is lost when the highlight leaves it.
    put_char(60, 3, 'X'); // drawn on the row while highlighted
    EXPECT_EQ(run_menu(), 7);
    Screen after;
    copy_screen_out(after.data());
    EXPECT_EQ(after, before);
}

TEST(Navigator, OneEntryMenuMovesOnlyByItsSideLinks)
{
    // The vertical links are 0, but the single entry is both first and last, so Up and Down stop
    // before any link is followed. The Left link of 0 is a real link to entry 0, and Right has
    // none.
    const MenuItem items[] = {{0, 2, 3, 4, 0, -1, 0, 0}};
    Menu menu{items, 0, 1, 0x7F};
    ScriptedPlatform p;
    p.keys({key::up, key::down, key::right, key::left, key::enter});
    MenuRun r = run_keys(p, menu, 0);
    EXPECT_EQ(r.id, 0);
    EXPECT_EQ(r.clicks, (std::vector<Click>{{50, 10}, {2000, 10}})) << "only Left, a link to itself, clicks";
}

TEST(Navigator, ItemOfNoWidthRecoloursNothing)
{
    // A width of 0 and a negative one. Such an entry can still be reached and chosen, but no cell
    // changes colour. With vertical links of 0, Down goes on to the next entry in the list, here
    // from index 0 to 1.
    const MenuItem items[] = {{0, 2, 3, 0, -1, -1, 0, 0}, {1, 2, 4, -3, -1, -1, 0, 0}};
    Menu menu{items, 0, 2, 0x7F};
    ScriptedPlatform p;
    p.snapshot().keys({key::down}).snapshot().keys({key::enter});
    MenuRun r = run_keys(p, menu, 0);
    EXPECT_EQ(r.id, 1);
    // Nothing was drawn before the menu began, so one coloured cell anywhere in either snapshot
    // would fail here.
    for (const Screen& s : p.snapshots)
        for (Cell c : s) EXPECT_EQ(c, blank_cell);
}

} // namespace
