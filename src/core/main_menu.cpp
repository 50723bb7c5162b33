/*
 * Holds the main window's menu as data: where each item stands, how wide it is and where each
 * arrow key leads from it, with the key labels that the mouse can hit. An item's id is also its
 * index in the table, so a link can simply name the item it leads to. Two checks at compile time
 * stop the build when an id or a link breaks that scheme. The table and the labels are constant;
 * main_menu is a writable structure that points to them, and a reset copies its start state back.
 */
#include "core/main_menu.h"

#include <array>

namespace {

using namespace main_item;

// The arguments follow the column heading of the table. All are int16_t, so the compiler will not
// notice two swapped columns. A link may name its own item, as Down on timer does, and links need
// not be mutual: Right from three_players leads to zolt_or_morvane, whose Left leads to
// two_players.
constexpr MenuItem item(int16_t id, int16_t x, int16_t y, int16_t width, int16_t left, int16_t right, int16_t up, int16_t down)
{
    return {.id = id, .x = x, .y = y, .width = width, .left = left, .right = right, .up = up, .down = down};
}

// Positions are 0-based screen cells. The last entry is never reached: it
// only keeps WADs from being the last entry, so Down on WADs follows its link.
// clang-format off
constexpr std::array<MenuItem, main_menu_entries> items{{
    //    id                 x   y  width  left               right              up              down
    item(modem,             21,  6, 15,    no_link,           already_connected, timer,          adjacent),
    item(ipx_network,       21,  7, 15,    no_link,           wait_for_call,     adjacent,       adjacent),
    item(serial_cable,      21,  8, 15,    no_link,           call,              adjacent,       adjacent),
    item(two_players,       21, 10, 15,    no_link,           zolt_or_morvane,   adjacent,       adjacent),
    item(three_players,     21, 11, 15,    no_link,           zolt_or_morvane,   adjacent,       adjacent),
    item(four_players,      21, 12, 15,    no_link,           zolt2_map,         adjacent,       adjacent),
    item(deathmatch,        21, 14, 15,    no_link,           com_port_1,        adjacent,       adjacent),
    item(cooperative,       21, 15, 15,    no_link,           com_port_2,        adjacent,       adjacent),
    item(old_deathmatch,    21, 16, 15,    no_link,           skill,             adjacent,       adjacent),
    item(no_monsters,       21, 18, 16,    no_link,           respawn,           adjacent,       adjacent),
    item(timer,             21, 19, 16,    no_link,           turbo,             adjacent,       timer),
    item(already_connected, 43,  6, 20,    modem,             no_link,           already_connected, adjacent),
    item(wait_for_call,     43,  7, 20,    ipx_network,       no_link,           adjacent,       adjacent),
    item(call,              43,  8, 20,    serial_cable,      no_link,           adjacent,       adjacent),
    item(zolt_or_morvane,   43, 10, 20,    two_players,       no_link,           adjacent,       adjacent),
    item(zolt2_map,         43, 12, 20,    four_players,      no_link,           adjacent,       adjacent),
    item(tavir_map,         43, 13, 20,    deathmatch,        no_link,           adjacent,       adjacent),
    item(com_port_1,        43, 15,  1,    deathmatch,        com_port_2,        adjacent,       skill),
    item(com_port_2,        49, 15,  1,    com_port_1,        com_port_3,        tavir_map,      skill),
    item(com_port_3,        55, 15,  1,    com_port_2,        com_port_4,        tavir_map,      skill),
    item(com_port_4,        61, 15,  1,    com_port_3,        no_link,           tavir_map,      skill),
    item(skill,             43, 17, 14,    old_deathmatch,    wads,              com_port_1,     adjacent),
    item(respawn,           43, 18,  7,    no_monsters,       wads,              adjacent,       adjacent),
    item(turbo,             43, 19, 18,    timer,             wads,              adjacent,       turbo),
    item(wads,              57, 18,  4,    respawn,           no_link,           skill,          turbo),
    {},
}};
// clang-format on

constexpr bool ids_match_index()
{
    // Stops one short, as the empty last entry has no id of its own. Swapping the rows of skill
    // (21) and respawn (22) would fail at i = 21.
    for (int i = 0; i < main_menu_entries - 1; ++i)
        if (items[i].id != i) return false;
    return true;
}
static_assert(ids_match_index());

// Tests the range alone, from -1 up to the last index; a link to the wrong item still passes.
constexpr bool links_in_table()
{
    for (const MenuItem& it : items)
        for (int16_t link : {it.left, it.right, it.up, it.down})
            if (link < -1 || link >= main_menu_entries) return false;
    return true;
}
static_assert(links_in_table());

// The key labels of the window's bottom rows, for the mouse.
// clang-format off
constexpr KeyLabel labels[] = {
    // x   y  width key
    {17, 21, 8, key::esc},     // ESC=Exit
    {26, 21, 16, key::f(2)},   // F2=Phone Numbers
    {44, 21, 11, key::f(3)},   // F3=Add WADs
    {56, 21, 7, key::f(10)},   // F10=Go!
    {29, 22, 23, key::f(1)},   // F1=Single-player launch
};
// clang-format on

constexpr Menu start_state{items.data(), 0, main_menu_entries, highlight_attr, labels, 5};

} // namespace

// Copies the pointers, not the items or labels. The 5 in start_state is the number of labels and
// has to change with them.
Menu main_menu = start_state;

void reset_main_menu()
{
    // Assigns the whole structure, so no member keeps a value from an earlier run.
    main_menu = start_state;
}
