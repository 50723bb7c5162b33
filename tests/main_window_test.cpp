// The whole launcher on the scripted platform: the main window over the
// user's screen, and the way back to it.
#include <gtest/gtest.h>

#include "core/main_menu.h"
#include "screen/console.h"
#include "screen/layers.h"
#include "screen/stored_windows.h"
#include "support/default_main_window.h"
#include "support/scenario.h"
#include "support/screen_text.h"

namespace {

// An arbitrary user's screen: text in several colours on every row.
Screen user_screen()
{
    Screen s;
    // The character runs from '!' to 'z' and starts over after 90 cells, while the colour has a
    // period of 7: cell 0 is '!' in 0x1E, cell 1 is '"' in 0x07, and cell 90 is '!' again but in
    // 0x07. No cell holds a space, so a cell that was blanked cannot pass for one left alone.
    for (int i = 0; i < screen_cells; ++i)
        s[i] = {static_cast<uint8_t>('!' + i % 90), static_cast<uint8_t>(i % 7 == 0 ? 0x1E : 0x07)};
    return s;
}

class MainWindow : public InScratchDirectory {};

TEST_F(MainWindow, LiesOverTheUserScreenWithItsShadow)
{
    ScriptedPlatform p;
    p.snapshot().keys({key::esc});
    Screen user = user_screen();
    ScenarioResult r = run_scenario(p, {"battlebroker"}, &user);
    ASSERT_EQ(r.status, 0);
    ASSERT_EQ(p.snapshots.size(), 1u);
    const Screen& s = p.snapshots[0];

    // The picture, with the markers and values of the defaults on it and the
    // highlight on Modem.
    Cell picture[max_window_cells]{};
    default_main_window(picture);
    // Turns screen coordinates into an index in the picture, which is 50 cells wide and has its
    // corner at (15, 3) on the screen: at(21, 6) is cell 3 * 50 + 6 = 156. It holds only for x
    // from 15 to 64 and y from 3 to 22.
    auto at = [&](int x, int y) -> Cell& { return picture[(y - 3) * 50 + x - 15]; };
    for (int x = 21; x < 36; ++x) at(x, 6).attr = 0x7F;

    for (int y = 0; y < screen_rows; ++y)
        for (int x = 0; x < screen_cols; ++x) {
            Cell got = s[y * screen_cols + x];
            Cell under = user[y * screen_cols + x];
            bool in_window = x >= 15 && x < 65 && y >= 3 && y < 23;
            // The shadow is two columns to the right of the window, starting one row down, and one
            // row beneath it, starting two columns in. So (15, 23) and (16, 23) still show the
            // user's own cells. A shadowed cell keeps its character and takes colour 0x08.
            bool in_shadow = ((x == 65 || x == 66) && y >= 4 && y <= 23) || (y == 23 && x >= 17 && x <= 66);
            if (in_window)
                EXPECT_EQ(got, at(x, y)) << x << "," << y;
            else if (in_shadow)
                EXPECT_EQ(got, (Cell{under.ch, 0x08})) << x << "," << y;
            else
                EXPECT_EQ(got, under) << x << "," << y;
        }
    // The cursor is parked on the main window's hidden cell.
    EXPECT_EQ(p.shown_cursor_col, 17);
    EXPECT_EQ(p.shown_cursor_row, 22);
}

TEST_F(MainWindow, EscGivesTheUserScreenAndCursorBack)
{
    ScriptedPlatform p;
    p.keys({key::down, key::right, key::esc});
    Screen user = user_screen();
    ScenarioResult r = run_scenario(p, {"battlebroker"}, &user);
    EXPECT_EQ(r.status, 0);
    Screen now;
    copy_screen_out(now.data());
    EXPECT_EQ(now, user);
    EXPECT_EQ(cursor_col(), 1);
    EXPECT_EQ(cursor_row(), 1);
    EXPECT_EQ(layer_depth(), 0);
    EXPECT_FALSE(p.taken);
    EXPECT_EQ(p.take_count, 1);
    // Down and Right sound a move each, and Esc has its own tone.
    EXPECT_EQ(p.clicks, (std::vector<Click>{{50, 10}, {50, 10}, {3000, 10}}));
    EXPECT_EQ(p.keys_left(), 0u);
}

TEST_F(MainWindow, TheHighlightComesBackWhereTheMenuLastEnded)
{
    ScriptedPlatform p;
    // Del ends the menu on IPX Network and the main loop begins it again there.
    p.keys({key::down, key::del}).snapshot().keys({key::esc});
    run_scenario(p);
    ASSERT_EQ(p.snapshots.size(), 1u);
    EXPECT_EQ(p.snapshots[0][7 * screen_cols + 21].attr, 0x7F);
    EXPECT_EQ(p.snapshots[0][6 * screen_cols + 21].attr, 0x1F);
    // Del stored index 1. The Esc that ends the second round stores nothing, so the 1 is still
    // there after the run.
    EXPECT_EQ(main_menu.current, 1);
}

TEST_F(MainWindow, TwoRunsInARowBehaveAlike)
{
    // Both runs share one process and its globals. Del on Serial Cable leaves main_menu.current at
    // 2, so a run that started from leftovers would show its first highlight on another row and
    // the tuples would differ.
    auto one_run = [] {
        ScriptedPlatform p;
        p.snapshot().keys({key::down, key::down, key::del, key::right}).snapshot().keys({key::esc});
        ScenarioResult r = run_scenario(p);
        return std::tuple{r.status, p.snapshots, p.clicks, p.out};
    };
    auto first = one_run();
    auto second = one_run();
    EXPECT_EQ(first, second);
}

TEST_F(MainWindow, ATerminalThatCannotBeTakenEndsWithItsReason)
{
    ScriptedPlatform p;
    p.take_failure = "battlebroker: standard input and output must be a terminal.";
    ScenarioResult r = run_scenario(p);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(p.err, "battlebroker: standard input and output must be a terminal.\n");
    EXPECT_EQ(p.out, "") << "standard output may be a file or a pipe";
    EXPECT_EQ(p.take_count, 0);
}

class Layers : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The layers live outside the fixture, so a depth left by an earlier test would shift the
        // counts checked here.
        reset_layers();
        console_attach(p);
        take_terminal();
        // One cell that is not blank, so a saved screen that comes back can be told from a cleared
        // one.
        put_cell(3, 3, 'U', 0x1E);
    }
    ScriptedPlatform p;
};

TEST_F(Layers, PopGivesBackThePushedScreenByteForByte)
{
    Screen before;
    copy_screen_out(before.data());
    push_layer();
    draw_window(window_desc(WindowId::main));
    pop_layer();
    Screen after;
    copy_screen_out(after.data());
    EXPECT_EQ(after, before);
    EXPECT_EQ(layer_depth(), 0);
}

TEST_F(Layers, ASixthPushStopsTheProgram)
{
    // Five pushes are held. The sixth ends the program, which reaches the test as a ProgramEnded
    // exception, so the state left behind can still be checked.
    for (int i = 0; i < 5; ++i) push_layer();
    try {
        push_layer();
        FAIL() << "the sixth push returned";
    } catch (const ProgramEnded& e) {
        EXPECT_EQ(e.status, 1);
    }
    EXPECT_EQ(p.out, "More than 6 layers!\n");
    EXPECT_FALSE(p.taken) << "the terminal is given back before the message";
    for (int i = 0; i < screen_cells; ++i) ASSERT_EQ(screen_cells_now()[i], blank_cell) << "no saved screen comes back";
}

TEST_F(Layers, APopWithNoneHeldStopsTheProgram)
{
    push_layer();
    pop_layer();
    EXPECT_THROW(pop_layer(), ProgramEnded);
    EXPECT_EQ(p.out, "Restored one layer too many!\n");
    EXPECT_EQ(p.exit_status, 1);
}

} // namespace
