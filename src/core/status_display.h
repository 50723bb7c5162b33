// The main window's markers and value fields: the settings as the window shows
// them. Positions are 0-based screen cells; the cursor is 1-based.
#pragma once

#include <cstdint>

#include "screen/line_editor.h"

struct RadioOption {
    int16_t x;
    int16_t y;
    int16_t value; // the target's value when this choice is in force
};

struct RadioGroup {
    const RadioOption* options;
    int16_t count;
    int16_t* target;
    int16_t foreground;
    int16_t background;
};

enum RadioGroupId {
    connect_type_group,
    players_group,
    game_type_group,
    modem_mode_group,
    map_warping_group,
    com_port_group,
    no_monsters_group,
    timer_group,
    skill_group,
    respawn_group,
    turbo_group,
    wads_group,
    radio_group_count,
};

const RadioGroup& radio_group(RadioGroupId id);

extern const Field phone_field;
extern const Field zolt2_map_field;
extern const Field tavir_map_field;
extern const Field class_field;
extern const Field timer_field;
extern const Field skill_field;
extern const Field turbo_field;

// The single-cell places of the episode line, as 1-based cursor positions.
inline constexpr int episode_cell_col = 52, episode_cell_row = 12;
inline constexpr int map_cell_col = 59, map_cell_row = 12;

// Indexed by class 0 to 3; each name is 8 characters, so one covers another.
extern const char class_names[4][12];
// The name shown for `player_class`: any class beyond the four shows as random.
const char* class_name_for(int16_t player_class);

void draw_radio_group(const RadioGroup& group);
void draw_radio_groups();
void draw_value_fields();
