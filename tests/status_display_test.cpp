// The main window's markers: every option of every radio group, each value
// its group's target can take, a bullet in yellow on blue at the one place
// the design gives it and a blank at the others.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/status_display.h"
#include "files/settings.h"
#include "screen/console.h"
#include "screen/stored_windows.h"
#include "support/scripted_platform.h"
#include "support/test_name.h"

namespace {

struct Marker {
    int x, y; // the cell inside the option's "( )", 0-based
    int16_t value;
};

// One group of options that share a target. The pointer to member lets a single test body set any
// group's field in the global `settings`, after each reset.
struct GroupCase {
    const char* name;
    int16_t Settings::*target;
    std::vector<Marker> options;
};

void PrintTo(const GroupCase& c, std::ostream* os)
{
    *os << c.name;
}

class RadioMarkers : public ::testing::TestWithParam<GroupCase> {};

// Each group is drawn once for each of its values and once more for 99, where every option must be
// blank. For a group with a single option, such as the timer, that last pass is the one that shows
// it switched off.
TEST_P(RadioMarkers, ShowTheValueInForceAndNoOther)
{
    const GroupCase& g = GetParam();
    std::vector<int16_t> values;
    for (const Marker& m : g.options) values.push_back(m.value);
    values.push_back(99); // a value no option stands for
    for (int16_t value : values) {
        // Every value starts from a new platform and default settings, so a bullet left from the
        // value before cannot pass for a right one.
        ScriptedPlatform p;
        console_attach(p);
        reset_settings();
        apply_defaults();
        // The window goes first: its picture covers the cells that the markers are then drawn on.
        // The target must also be set by then, as draw_radio_groups takes the value from
        // `settings`.
        draw_window(window_desc(WindowId::main));
        settings.*g.target = value;
        draw_radio_groups();
        for (const Marker& m : g.options) {
            Cell c = screen_cell(m.x, m.y);
            bool chosen = m.value == value;
            // Both characters are checked at every place, so a second bullet in the group fails as
            // surely as a missing one.
            EXPECT_EQ(c.ch, chosen ? 0x07 : 0x20)
                << g.name << " = " << value << ": " << (chosen ? "a bullet" : "a blank") << " at " << m.x << "," << m.y;
            EXPECT_EQ(c.attr, 0x1E) << g.name << " = " << value << ": yellow on blue at " << m.x << "," << m.y;
        }
    }
}

// The values are those of the settings, not positions in the list: players runs from 2 to 4.
// Places can skip a row too, as map warping does between 10 and 12.
INSTANTIATE_TEST_SUITE_P(
    EveryGroup, RadioMarkers,
    ::testing::Values(
        GroupCase{"connect type", &Settings::nettype, {{18, 6, 0}, {18, 7, 1}, {18, 8, 2}}},
        GroupCase{"players", &Settings::players, {{18, 10, 2}, {18, 11, 3}, {18, 12, 4}}},
        GroupCase{"game type", &Settings::gametype, {{18, 14, 0}, {18, 15, 1}, {18, 16, 2}}},
        GroupCase{"modem mode", &Settings::connection, {{40, 6, 0}, {40, 7, 1}, {40, 8, 2}}},
        GroupCase{"map warping", &Settings::warp_mode, {{40, 10, 1}, {40, 12, 2}, {40, 13, 3}}},
        GroupCase{"COM port", &Settings::comport, {{40, 15, 1}, {46, 15, 2}, {52, 15, 3}, {58, 15, 4}}},
        GroupCase{"no monsters", &Settings::nomonsters, {{18, 18, 1}}}, GroupCase{"timer", &Settings::timer_on, {{18, 19, 1}}},
        GroupCase{"skill", &Settings::skill_on, {{40, 17, 1}}}, GroupCase{"respawn", &Settings::respawning, {{40, 18, 1}}},
        GroupCase{"turbo", &Settings::turbo_on, {{40, 19, 1}}}, GroupCase{"WADs", &Settings::usewads, {{54, 18, 1}}}),
    [](const auto& info) { return test_name(info.param.name); });

} // namespace
