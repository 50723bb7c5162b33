// The menu navigator over the real main menu and over small menus.
#include <gtest/gtest.h>

#include <cctype>
#include <string>

#include "core/main_menu.h"
#include "screen/console.h"
#include "screen/menu.h"
#include "screen/stored_windows.h"
#include "support/scripted_platform.h"
#include "support/test_name.h"

namespace {

struct MenuRun {
    int16_t id;
    int16_t last_key;
    std::vector<Click> clicks;
};

MenuRun run_keys(ScriptedPlatform& p, Menu& menu, int16_t start)
{
    console_attach(p);
    reset_navigator();
    menu.current = start;
    begin_menu(menu);
    int16_t id = run_menu();
    return {id, last_key, p.clicks};
}

struct MoveCase {
    int16_t start;
    KeyWord key;
    int16_t expected;
    bool clicks;
};

// A key of the cases, by name.
std::string key_name(KeyWord k)
{
    switch (k) {
    case key::up: return "up";
    case key::down: return "down";
    case key::left: return "left";
    case key::right: return "right";
    case key::enter: return "enter";
    case key::esc: return "esc";
    case key::del: return "del";
    case 0x2000: return "alt_d";
    }
    for (int n = 1; n <= 10; ++n)
        if (k == key::f(n)) return "f" + std::to_string(n);
    char c = static_cast<char>(k & 0xFF);
    if (c == ' ') return "space";
    if (std::isalpha(static_cast<unsigned char>(c))) return std::string("typed_") + (std::isupper(static_cast<unsigned char>(c)) ? "capital_" : "") + c;
    return "typed_" + test_name(std::string(1, c)) + "_" + std::to_string(static_cast<int>(c));
}

void PrintTo(const MoveCase& c, std::ostream* os) { *os << "item " << c.start << ", key " << key_name(c.key); }

class MainMenuMove : public ::testing::TestWithParam<MoveCase> {};

TEST_P(MainMenuMove, FollowsTheLinks)
{
    const MoveCase& c = GetParam();
    reset_main_menu();
    ScriptedPlatform p;
    p.keys({c.key, key::enter});
    MenuRun r = run_keys(p, main_menu, c.start);
    EXPECT_EQ(r.id, c.expected);
    EXPECT_EQ(main_menu.current, c.expected);
    std::vector<Click> expected_clicks;
    if (c.clicks) expected_clicks.push_back({50, 10});
    expected_clicks.push_back({2000, 10});
    EXPECT_EQ(r.clicks, expected_clicks);
}

constexpr KeyWord up = key::up, down = key::down, left = key::left, right = key::right;

INSTANTIATE_TEST_SUITE_P(
    Links, MainMenuMove,
    ::testing::Values(
        // The first-entry check comes before Modem's up link.
        MoveCase{0, up, 0, false}, MoveCase{0, down, 1, true}, MoveCase{1, up, 0, true}, MoveCase{0, right, 11, true},
        // Links that name their own entry click and stay.
        MoveCase{10, down, 10, true}, MoveCase{23, down, 23, true}, MoveCase{11, up, 11, true},
        // WADs and the COM ports.
        MoveCase{24, down, 23, true}, MoveCase{24, up, 21, true}, MoveCase{24, left, 22, true}, MoveCase{17, down, 21, true},
        MoveCase{18, down, 21, true}, MoveCase{20, down, 21, true}, MoveCase{18, up, 16, true}, MoveCase{19, up, 16, true},
        MoveCase{20, up, 16, true}, MoveCase{17, up, 16, true}, MoveCase{17, right, 18, true}, MoveCase{17, left, 6, true},
        // A left link of 0 is entry 0.
        MoveCase{11, left, 0, true}, MoveCase{21, left, 8, true},
        // No link: no move and no sound.
        MoveCase{0, left, 0, false}, MoveCase{5, left, 5, false}, MoveCase{10, left, 10, false},
        MoveCase{11, right, 11, false}, MoveCase{13, right, 13, false}, MoveCase{16, right, 16, false},
        MoveCase{20, right, 20, false}, MoveCase{24, right, 24, false},
        // The typed characters that stand for the cursor keys.
        MoveCase{0, 'P', 1, true}, MoveCase{1, 'H', 0, true}, MoveCase{0, 'M', 11, true}, MoveCase{11, 'K', 0, true},
        MoveCase{0, 'p', 0, false}, MoveCase{1, 'h', 1, false}),
    [](const auto& info) { return "from_" + std::to_string(info.param.start) + "_" + key_name(info.param.key); });

struct EndCase {
    KeyWord key;
    int16_t last_key;
    bool stores;
    int hz;
};

void PrintTo(const EndCase& c, std::ostream* os) { *os << "key " << key_name(c.key); }

class MainMenuEnd : public ::testing::TestWithParam<EndCase> {};

TEST_P(MainMenuEnd, ReportsTheKeyAndTheItem)
{
    const EndCase& c = GetParam();
    reset_main_menu();
    ScriptedPlatform p;
    p.keys({key::down, key::down, c.key});
    MenuRun r = run_keys(p, main_menu, 3);
    EXPECT_EQ(r.last_key, c.last_key);
    EXPECT_EQ(r.id, c.last_key == 27 ? -1 : 5);
    EXPECT_EQ(main_menu.current, c.stores ? 5 : 3);
    EXPECT_EQ(r.clicks.back(), (Click{c.hz, 10}));
}

INSTANTIATE_TEST_SUITE_P(
    Keys, MainMenuEnd,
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
    draw_window(window_desc(WindowId::main));
    Screen before;
    copy_screen_out(before.data());
    begin_menu(main_menu);
    run_menu();
    for (int x = 0; x < screen_cols; ++x) {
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
    const MenuItem items[] = {{7, 2, 3, 4, -1, -1, 0, 0}};
    Menu menu{items, 0, 1, 0x7F};
    ScriptedPlatform p;
    p.keys({key::enter});
    console_attach(p);
    Screen before;
    copy_screen_out(before.data());
    begin_menu(menu);
    put_char(60, 3, 'X'); // drawn on the row while highlighted
    EXPECT_EQ(run_menu(), 7);
    Screen after;
    copy_screen_out(after.data());
    EXPECT_EQ(after, before);
}

TEST(Navigator, OneEntryMenuMovesOnlyByItsSideLinks)
{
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
    const MenuItem items[] = {{0, 2, 3, 0, -1, -1, 0, 0}, {1, 2, 4, -3, -1, -1, 0, 0}};
    Menu menu{items, 0, 2, 0x7F};
    ScriptedPlatform p;
    p.snapshot().keys({key::down}).snapshot().keys({key::enter});
    MenuRun r = run_keys(p, menu, 0);
    EXPECT_EQ(r.id, 1);
    for (const Screen& s : p.snapshots)
        for (Cell c : s) EXPECT_EQ(c, blank_cell);
}

} // namespace
