#include "core/main_menu.h"

#include <array>

namespace {

// Positions are 0-based screen cells. Up and down 0 mean the previous and next
// entry; left and right -1 mean none. The last entry is never reached: it only
// keeps WADs from being the last entry, so Down on WADs follows its link.
constexpr std::array<MenuItem, main_menu_entries> items{{
    // id   x   y  width left right up down
    {0, 21, 6, 15, -1, 11, 10, 0},    // Modem
    {1, 21, 7, 15, -1, 12, 0, 0},     // IPX Network
    {2, 21, 8, 15, -1, 13, 0, 0},     // Serial Cable
    {3, 21, 10, 15, -1, 14, 0, 0},    // 2 players
    {4, 21, 11, 15, -1, 14, 0, 0},    // 3 players
    {5, 21, 12, 15, -1, 15, 0, 0},    // 4 players
    {6, 21, 14, 15, -1, 17, 0, 0},    // DeathMatch
    {7, 21, 15, 15, -1, 18, 0, 0},    // Cooperative
    {8, 21, 16, 15, -1, 21, 0, 0},    // Old DeathMatch
    {9, 21, 18, 16, -1, 22, 0, 0},    // No Monsters
    {10, 21, 19, 16, -1, 23, 0, 10},  // Timer:
    {11, 43, 6, 20, 0, -1, 11, 0},    // Already connected
    {12, 43, 7, 20, 1, -1, 0, 0},     // Wait for call
    {13, 43, 8, 20, 2, -1, 0, 0},     // Call:
    {14, 43, 10, 20, 3, -1, 0, 0},    // ZOLT or MORVANE
    {15, 43, 12, 20, 5, -1, 0, 0},    // ZOLT2 Map
    {16, 43, 13, 20, 6, -1, 0, 0},    // Tavir Map
    {17, 43, 15, 1, 6, 18, 0, 21},    // COM Port 1
    {18, 49, 15, 1, 17, 19, 16, 21},  // COM Port 2
    {19, 55, 15, 1, 18, 20, 16, 21},  // COM Port 3
    {20, 61, 15, 1, 19, -1, 16, 21},  // COM Port 4
    {21, 43, 17, 14, 8, 24, 17, 0},   // Skill
    {22, 43, 18, 7, 9, 24, 0, 0},     // Respawn
    {23, 43, 19, 18, 10, 24, 0, 23},  // Turbo:
    {24, 57, 18, 4, 22, -1, 21, 23},  // WADs
    {0, 0, 0, 0, 0, 0, 0, 0},
}};

constexpr bool ids_match_index()
{
    for (int i = 0; i < main_menu_entries - 1; ++i)
        if (items[i].id != i) return false;
    return true;
}
static_assert(ids_match_index());

constexpr bool links_in_table()
{
    for (const MenuItem& it : items)
        for (int16_t link : {it.left, it.right, it.up, it.down})
            if (link < -1 || link >= main_menu_entries) return false;
    return true;
}
static_assert(links_in_table());

// The key labels of the window's bottom rows, for the mouse.
constexpr KeyLabel labels[] = {
    // x   y  width key
    {17, 21, 8, menu_key::esc},  // ESC=Exit
    {26, 21, 16, menu_key::f2},  // F2=Phone Numbers
    {44, 21, 11, menu_key::f3},  // F3=Add WADs
    {56, 21, 7, menu_key::f10},  // F10=Go!
    {29, 22, 23, menu_key::f1},  // F1=Single-player launch
};

constexpr Menu start_state{items.data(), 0, main_menu_entries, highlight_attr, labels, 5};

} // namespace

Menu main_menu = start_state;

void reset_main_menu() { main_menu = start_state; }
