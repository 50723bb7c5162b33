#include "core/warp.h"

#include "core/main_menu.h"

#include <array>

#include "core/status_display.h"
#include "files/settings.h"
#include "files/settings_file.h"
#include "screen/console.h"
#include "screen/layers.h"
#include "screen/line_editor.h"
#include "screen/menu.h"
#include "screen/stored_windows.h"

namespace {

// The class names of "Select Class"; Left and Right lead to Fighter.
constexpr std::array<MenuItem, 4> class_items{{
    // id  x   y  width left right up down
    {0, 45, 10, 12, 0, 0, 0, 0}, // Fighter
    {1, 45, 11, 12, 0, 0, 0, 0}, // Cleric
    {2, 45, 12, 12, 0, 0, 0, 0}, // Mage
    {3, 45, 13, 12, 0, 0, 0, 0}, // Random
}};

constexpr Menu class_menu_start{class_items.data(), 0, 4, highlight_attr};
Menu class_menu = class_menu_start;

void write_at(int col, int row, const char* text)
{
    set_cursor(col, row);
    cursor_write(text);
}

void show_unknown_map(const Field& field)
{
    clear_field(field);
    goto_field(field);
    cursor_write("??");
}

// The TAVIR map field shares its third cell with the class name; a name no
// longer in force is blanked whole, so none of it is left behind.
void clear_tavir_map_field()
{
    goto_field(class_field);
    cursor_write("        ");
    clear_field(tavir_map_field);
}

void show_unknown_tavir_map()
{
    clear_tavir_map_field();
    goto_field(tavir_map_field);
    cursor_write("??");
}

// Writes the typed map into its field, left-aligned; a map of 0 is no warp
// and shows "??". Returns whether there is a map.
bool write_typed_map(const Field& field)
{
    goto_field(field);
    if (settings.map == 0) {
        settings.warp_mode = 0;
        cursor_write("??");
        return false;
    }
    cursor_printf("%d", settings.map);
    return true;
}

void show_no_episode()
{
    write_at(episode_cell_col, episode_cell_row, "?");
    write_at(map_cell_col, map_cell_row, "?");
}

void cancel_episode_entry()
{
    show_no_episode();
    settings.warp_mode = 0;
    settings.episode = 0;
    settings.map = 0;
    park_cursor();
}

// Waits at a cell for one digit from `low` to `high`; other characters are
// ignored. Returns the digit, or 0 for Esc.
int read_digit(int col, int row, char low, char high)
{
    for (;;) {
        set_cursor(col, row);
        int c = read_char();
        if (c == menu_key::esc) return 0;
        if (c >= low && c <= high) return c;
    }
}

void episode_and_map_entry()
{
    show_unknown_map(zolt2_map_field);
    show_unknown_tavir_map();
    int episode = read_digit(episode_cell_col, episode_cell_row, '1', '4');
    if (episode == 0) return cancel_episode_entry();
    set_cursor(episode_cell_col, episode_cell_row);
    cursor_printf("%c", episode);
    settings.episode = static_cast<int16_t>(episode - '0');
    int map = read_digit(map_cell_col, map_cell_row, '1', '9');
    if (map == 0) return cancel_episode_entry();
    set_cursor(map_cell_col, map_cell_row);
    cursor_printf("%c", map);
    settings.map = static_cast<int16_t>(map - '0');
    park_cursor();
}

// Types the map into `field`; the ending key is not looked at.
void type_map(const Field& field)
{
    scratch_text[0] = '\0';
    edit_line(field, scratch_text, 3);
    settings.episode = 0;
    settings.map = leading_number(scratch_text);
    set_colours(colour::white, colour::blue);
}

void zolt2_map_entry()
{
    show_no_episode();
    show_unknown_tavir_map();
    type_map(zolt2_map_field);
    clear_field(zolt2_map_field);
    write_typed_map(zolt2_map_field);
    park_cursor();
}

void tavir_map_entry()
{
    show_no_episode();
    show_unknown_map(zolt2_map_field);
    type_map(tavir_map_field);
    clear_tavir_map_field();
    if (!write_typed_map(tavir_map_field)) {
        park_cursor(); // no class is chosen for no map
        return;
    }
    settings.class_ = class_picker();
    set_colours(colour::white, colour::blue);
    goto_field(class_field);
    cursor_write(class_names[settings.class_]);
    park_cursor();
}

} // namespace

void warp_entry(int16_t id)
{
    settings.class_ = -1;
    settings.warp_mode = radio_group(map_warping_group).options[id - main_item::zolt_or_morvane].value;
    draw_radio_groups();
    set_colours(colour::white, colour::blue);
    if (id == main_item::zolt_or_morvane)
        episode_and_map_entry();
    else if (id == main_item::zolt2_map)
        zolt2_map_entry();
    else
        tavir_map_entry();
}

int16_t class_picker()
{
    push_layer();
    draw_window(window_desc(WindowId::select_class));
    park_cursor();
    int16_t chosen;
    do {
        begin_menu(class_menu);
        chosen = run_menu();
    } while (last_key != menu_key::enter);
    pop_layer();
    return chosen;
}

void reset_warp()
{
    class_menu = class_menu_start;
}
