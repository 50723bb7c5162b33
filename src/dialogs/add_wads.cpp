#include "dialogs/add_wads.h"

#include <array>
#include <cstring>

#include "files/settings.h"
#include "screen/console.h"
#include "screen/layers.h"
#include "screen/line_editor.h"
#include "screen/menu.h"
#include "screen/stored_windows.h"

namespace {

constexpr int shown_cells = 60; // a list row; longer names show their start

constexpr std::array<MenuItem, wad_slots> make_items()
{
    std::array<MenuItem, wad_slots> items{};
    for (int i = 0; i < wad_slots; ++i)
        items[i] = {static_cast<int16_t>(i), 10, static_cast<int16_t>(4 + i), shown_cells, -1, -1, 0, 0};
    return items;
}

constexpr std::array<MenuItem, wad_slots> slot_items = make_items();
// The key labels of the window's bottom row, for the mouse.
// clang-format off
constexpr KeyLabel labels[] = {
    // x   y  width key
    {11, 19, 8, key::esc},     // ESC=Exit
    {29, 19, 20, key::del},    // DEL=Delete WAD entry
    {55, 19, 14, key::enter},  // ENTER=Add/Edit
};
// clang-format on
constexpr Menu list_menu_start{slot_items.data(), 0, wad_slots, highlight_attr, labels, 3};
Menu list_menu = list_menu_start;

void show_name(int slot)
{
    show_in_field(slot_items[slot], settings.WadList[slot]);
}

void redraw_slot(int slot)
{
    set_colours(colour::white, colour::blue);
    clear_field(slot_items[slot]);
    show_name(slot);
    park_cursor();
}

void count_names()
{
    settings.numwads = 0;
    for (const auto& name : settings.WadList)
        if (name[0] != '\0') ++settings.numwads;
}

void to_upper_case(char* text)
{
    for (char* p = text; *p; ++p)
        if (*p >= 'a' && *p <= 'z') *p = static_cast<char>(*p - 'a' + 'A');
}

// The settings file drops the blanks that begin a name and cannot hold a
// name of blanks alone, so a name is stored as it will read back.
void store_name(int slot, const char* typed)
{
    const char* start = typed + std::strspn(typed, " \t");
    std::memset(settings.WadList[slot], 0, wad_name_size);
    std::strncpy(settings.WadList[slot], start, wad_name_size - 1);
}

void edit_slot(int slot)
{
    char work[wad_name_size];
    std::memcpy(work, settings.WadList[slot], sizeof work);
    int16_t ending = edit_line(slot_items[slot], work, shown_cells);
    to_upper_case(work);
    if (ending == menu_key::enter) store_name(slot, work);
    redraw_slot(slot);
    if (ending == menu_key::enter) count_names();
}

void delete_slot(int slot)
{
    std::memset(settings.WadList[slot], 0, wad_name_size);
    set_colours(colour::white, colour::blue);
    clear_field(slot_items[slot]);
    count_names();
    park_cursor();
}

} // namespace

void add_wads_dialog()
{
    push_layer();
    draw_window(window_desc(WindowId::add_wads));
    set_colours(colour::white, colour::blue);
    for (int slot = 0; slot < wad_slots; ++slot) show_name(slot);
    park_cursor();
    for (;;) {
        begin_menu(list_menu);
        int16_t slot = run_menu();
        if (last_key == menu_key::esc) break;
        if (last_key == menu_key::enter) edit_slot(slot);
        if (last_key == menu_key::del) delete_slot(slot);
    }
    pop_layer();
}

void reset_add_wads()
{
    list_menu = list_menu_start;
}
