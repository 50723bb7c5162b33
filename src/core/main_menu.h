// The 25 selectable places of the main window and their neighbour links.
#pragma once

#include <cstdint>

#include "screen/menu.h"

// The items of the main window, by the menu's index (which is their id).
namespace main_item {
// clang-format off
enum : int16_t {
    modem, ipx_network, serial_cable,                 // Connect Type
    two_players, three_players, four_players,         // # of Players
    deathmatch, cooperative, old_deathmatch,          // Game Type
    no_monsters, timer,                               // Misc. Options, left
    already_connected, wait_for_call, call,           // Modem/Serial
    zolt_or_morvane, zolt2_map, tavir_map,            // Map Warping
    com_port_1, com_port_2, com_port_3, com_port_4,   // COM Port
    skill, respawn, turbo, wads,                      // Misc. Options, right
    count,
};
// clang-format on
} // namespace main_item

// The items and an entry of nothing after them, which keeps WADs from
// being the last entry.
inline constexpr int main_menu_entries = main_item::count + 1;

extern Menu main_menu;

void reset_main_menu();
