/*
 * Shows the settings in the main window, as typed values in fields and as markers beside the
 * chosen options. Each radio group ties a table of cells and values to one setting, and drawing
 * compares the two, so changing a setting and redrawing is enough to move a marker. Drawing the
 * values also writes to the settings: a stored number turns on its flag, and a stored map picks
 * the warp mode. For that reason draw_value_fields has to run before draw_radio_groups when the
 * window is first shown.
 */
#include "core/status_display.h"

#include <array>

#include "files/settings.h"
#include "screen/console.h"

//                                  x   y  width
const Field phone_field = field_at(48, 8, 15);
const Field zolt2_map_field = field_at(53, 12, 3);
const Field tavir_map_field = field_at(53, 13, 3);
// Starts on the third cell of the TAVIR map field, which covers columns 53 to 55, so whatever
// clears or rewrites one of the two has to allow for the other.
const Field class_field = field_at(55, 13, 7);
const Field timer_field = field_at(27, 19, 3);
const Field skill_field = field_at(49, 17, 2);
const Field turbo_field = field_at(49, 19, 4);

const char class_names[4][12] = {"/Fighter", "/Cleric ", "/Mage   ", "/Random "};

namespace {

// The options of each group, in the order of the group's main-window items.
// Each option: {x, y, value}.
constexpr RadioOption connect_type_options[] = {{18, 6, 0}, {18, 7, 1}, {18, 8, 2}};
constexpr RadioOption players_options[] = {{18, 10, 2}, {18, 11, 3}, {18, 12, 4}};
constexpr RadioOption game_type_options[] = {{18, 14, 0}, {18, 15, 1}, {18, 16, 2}};
constexpr RadioOption modem_mode_options[] = {{40, 6, 0}, {40, 7, 1}, {40, 8, 2}};
// Values start at 1, so a warp_mode of 0, left by a cancelled or empty map entry, marks none of
// the three. warp_entry indexes this table by item id, so the order must follow main_item.
constexpr RadioOption map_warping_options[] = {{40, 10, 1}, {40, 12, 2}, {40, 13, 3}};
constexpr RadioOption com_port_options[] = {{40, 15, 1}, {46, 15, 2}, {52, 15, 3}, {58, 15, 4}};
// A group of one option works as a check box: 1 shows the marker and 0 blanks it.
constexpr RadioOption no_monsters_options[] = {{18, 18, 1}};
constexpr RadioOption timer_options[] = {{18, 19, 1}};
constexpr RadioOption skill_options[] = {{40, 17, 1}};
constexpr RadioOption respawn_options[] = {{40, 18, 1}};
constexpr RadioOption turbo_options[] = {{40, 19, 1}};
constexpr RadioOption wads_options[] = {{54, 18, 1}};

template <size_t N>
constexpr RadioGroup group(const RadioOption (&options)[N], int16_t* target)
{
    return {options, static_cast<int16_t>(N), target, colour::yellow, colour::blue};
}

// Indexed by RadioGroupId, so the entries must keep the order of that enum; a swapped pair would
// draw one setting's value at another's cells.
constexpr std::array<RadioGroup, radio_group_count> groups{{
    group(connect_type_options, &settings.nettype),
    group(players_options, &settings.players),
    group(game_type_options, &settings.gametype),
    group(modem_mode_options, &settings.connection),
    group(map_warping_options, &settings.warp_mode),
    group(com_port_options, &settings.comport),
    group(no_monsters_options, &settings.nomonsters),
    group(timer_options, &settings.timer_on),
    group(skill_options, &settings.skill_on),
    group(respawn_options, &settings.respawning),
    group(turbo_options, &settings.turbo_on),
    group(wads_options, &settings.usewads),
}};

// The order the markers are drawn in; no two groups share a cell.
// clang-format off
constexpr RadioGroupId drawing_order[] = {turbo_group, respawn_group, skill_group, no_monsters_group,
                                          com_port_group, map_warping_group, modem_mode_group, game_type_group,
                                          timer_group, players_group, connect_type_group, wads_group};
// clang-format on

void write_number_field(int16_t value, int16_t& flag, const Field& field)
{
    // Zero means no stored value: the field stays as the window drew it and the flag keeps its
    // loaded state.
    if (value == 0) return;
    flag = 1;
    goto_field(field);
    cursor_printf("%d", value);
}

void draw_warp_values()
{
    // The mode follows from which values are stored, with the episode tested first. Map 7 with
    // episode 0 and class_ 1 gives mode 3 and "/Cleric "; with class_ -1 it gives mode 2. Without
    // a map, warp_mode is left alone.
    if (settings.map == 0) return;
    if (settings.episode != 0) {
        settings.warp_mode = 1;
        set_cursor(episode_cell_col, episode_cell_row);
        cursor_printf("%d", settings.episode);
        set_cursor(map_cell_col, map_cell_row);
        cursor_printf("%d", settings.map);
    } else if (settings.class_ >= 0) {
        settings.warp_mode = 3;
        goto_field(tavir_map_field);
        // Two columns wide, so a map of one or two digits stays clear of the cell shared with the
        // class name.
        cursor_printf("%2d", settings.map);
        goto_field(class_field);
        cursor_write(class_name_for(settings.class_));
    } else {
        settings.warp_mode = 2;
        goto_field(zolt2_map_field);
        cursor_printf("%2d", settings.map);
    }
}

} // namespace

const RadioGroup& radio_group(RadioGroupId id)
{
    return groups[id];
}

const char* class_name_for(int16_t player_class)
{
    return class_names[player_class >= 0 && player_class < 3 ? player_class : 3];
}

void draw_radio_group(const RadioGroup& group)
{
    // The background goes in the high four bits and the foreground in the low four.
    auto attr = static_cast<uint8_t>(group.background * 16 + group.foreground);
    int16_t value = *group.target;
    for (int i = 0; i < group.count; ++i) {
        const RadioOption& o = group.options[i];
        // Options that do not match are written as blanks, which erases the old marker without a
        // separate clearing step.
        put_cell(o.x, o.y, o.value == value ? 0x07 : 0x20, attr);
    }
}

void draw_radio_groups()
{
    for (RadioGroupId id : drawing_order) draw_radio_group(groups[id]);
}

void draw_value_fields()
{
    set_colours(colour::white, colour::black);
    write_number_field(settings.skill, settings.skill_on, skill_field);
    write_number_field(settings.turbo, settings.turbo_on, turbo_field);
    write_number_field(settings.timer, settings.timer_on, timer_field);
    if (settings.phonenumber[0] != '\0') {
        goto_field(phone_field);
        cursor_write(settings.phonenumber);
    }
    set_background(colour::blue);
    draw_warp_values();
    park_cursor();
}
