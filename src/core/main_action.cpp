/*
 * Carries out the choice of an item in the main window. A switch on the item's id changes the
 * shared settings, and the radio markers are then redrawn once for whatever changed. Radio items
 * store the value of one option of their group, on/off items flip a flag, and items with a typed
 * value run the line editor in their field. The helpers that edit or print in a field redraw it
 * themselves and end by parking the cursor.
 */
#include "core/main_action.h"

#include "core/main_menu.h"
#include "core/status_display.h"
#include "core/warp.h"
#include "files/settings.h"
#include "files/settings_file.h"
#include "screen/console.h"
#include "screen/line_editor.h"

namespace {

// The options whose value is typed: the limit is the field's width, so the
// text and the cursor stay inside the field.
struct NumberOption {
    // Both point straight into the global settings. After number_option the two agree: the flag is
    // 1 only with a value other than 0.
    int16_t* value;
    int16_t* flag;
    const Field* field;
    int limit;
};

const NumberOption timer_option{&settings.timer, &settings.timer_on, &timer_field, 3};
const NumberOption skill_option{&settings.skill, &settings.skill_on, &skill_field, 2};
// Four typed digits give at most 9999, which fits the int16_t; a wider field could overflow it.
const NumberOption turbo_option{&settings.turbo, &settings.turbo_on, &turbo_field, 4};

void white_on_black()
{
    set_colours(colour::white, colour::black);
}

// The value of the group's n-th option, which the group's n-th item sets.
void choose(RadioGroupId id, int n)
{
    // n is a 0-based index and is not checked here. What gets stored is that option's value, which
    // need not equal n.
    const RadioGroup& group = radio_group(id);
    *group.target = group.options[n].value;
}

void flip(int16_t& flag)
{
    // Swaps 0 and 1 only: a flag of 2 would become 3, and number_option would take that for off.
    flag ^= 1;
}

// Switches the option on with a typed value, or off.
void number_option(const NumberOption& o)
{
    // Flipped first, so the test below sees the new state: 0 becomes 1 and asks for a value, 1
    // becomes 0 and clears it.
    flip(*o.flag);
    if (*o.flag == 1) {
        scratch_text[0] = '\0';
        edit_line(*o.field, scratch_text, o.limit);
        *o.value = leading_number(scratch_text);
        // The field is printed again from the number kept, not from the text typed, so whatever
        // leading_number did not take disappears.
        white_on_black();
        clear_field(*o.field);
        goto_field(*o.field);
        // Zero, as from an empty text, counts as no value: the flag goes back to 0 and the field
        // stays blank.
        if (*o.value != 0)
            cursor_printf("%d", *o.value);
        else
            *o.flag = 0;
    } else {
        white_on_black();
        clear_field(*o.field);
        *o.value = 0;
    }
    park_cursor();
}

// Cooperative play is at skill 4, with monsters.
void cooperative_game()
{
    // Set directly, with no typing, over any skill entered before. Choosing another game type
    // later does not bring the old one back.
    settings.skill_on = 1;
    settings.skill = 4;
    white_on_black();
    clear_field(skill_field);
    goto_field(skill_field);
    cursor_printf("%d", settings.skill);
    park_cursor();
    settings.nomonsters = 0;
}

void call_number()
{
    choose(modem_mode_group, 2);
    // Edits the stored number in place, so phonenumber needs room for 15 characters and the ending
    // zero.
    edit_line(phone_field, settings.phonenumber, 15);
    park_cursor();
}

} // namespace

void main_action(int16_t id)
{
    using namespace main_item;
    switch (id) {
    case modem:
        // A modem or cable game has two players, so both items also put the players group back to
        // its first option.
        choose(players_group, 0), choose(connect_type_group, 0);
        break;
    case ipx_network:
        choose(connect_type_group, 1);
        break;
    case serial_cable:
        choose(modem_mode_group, 0), choose(players_group, 0), choose(connect_type_group, 2);
        break;
    case two_players:
        choose(players_group, 0);
        break;
    // The ids are consecutive: three_players is 4 and two_players 3, giving option 1; four_players
    // gives 2. On another connection the choice is ignored.
    case three_players:
    case four_players:
        // Three and four players only on the IPX network.
        if (settings.nettype == 1) choose(players_group, id - two_players);
        break;
    case deathmatch:
        choose(game_type_group, 0);
        break;
    case cooperative:
        cooperative_game(), choose(game_type_group, 1);
        break;
    case old_deathmatch:
        choose(game_type_group, 2);
        break;
    case no_monsters:
        flip(settings.nomonsters);
        break;
    case timer:
        number_option(timer_option);
        break;
    case already_connected:
    case wait_for_call:
        choose(modem_mode_group, id - already_connected);
        break;
    case call:
        call_number();
        break;
    case zolt_or_morvane:
    case zolt2_map:
    case tavir_map:
        warp_entry(id);
        break;
    // com_port_1 is 17 and com_port_4 is 20, so the option runs from 0 to 3; the ids must stay in
    // a row.
    case com_port_1:
    case com_port_2:
    case com_port_3:
    case com_port_4:
        choose(com_port_group, id - com_port_1);
        break;
    case skill:
        number_option(skill_option);
        break;
    case respawn:
        flip(settings.respawning);
        break;
    case turbo:
        number_option(turbo_option);
        break;
    case wads:
        flip(settings.usewads);
        break;
    default:
        break;
    }
    draw_radio_groups();
}
