#include "core/main_action.h"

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
    int16_t* value;
    int16_t* flag;
    const Field* field;
    int limit;
};

const NumberOption timer_option{&settings.timer, &settings.timer_on, &timer_field, 3};
const NumberOption skill_option{&settings.skill, &settings.skill_on, &skill_field, 2};
const NumberOption turbo_option{&settings.turbo, &settings.turbo_on, &turbo_field, 4};

void white_on_black()
{
    set_colours(colour::white, colour::black);
}

// The value of the group's n-th option, which the group's n-th item sets.
void choose(RadioGroupId id, int n)
{
    const RadioGroup& group = radio_group(id);
    *group.target = group.options[n].value;
}

void flip(int16_t& flag) { flag ^= 1; }

// Switches the option on with a typed value, or off.
void number_option(const NumberOption& o)
{
    flip(*o.flag);
    if (*o.flag == 1) {
        scratch_text[0] = '\0';
        edit_line(*o.field, scratch_text, o.limit);
        *o.value = leading_number(scratch_text);
        white_on_black();
        clear_field(*o.field);
        goto_field(*o.field);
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
void cooperative()
{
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
    edit_line(phone_field, settings.phonenumber, 15);
    park_cursor();
}

} // namespace

void main_action(int16_t id)
{
    switch (id) {
    case 0: choose(players_group, 0), choose(connect_type_group, 0); break;
    case 1: choose(connect_type_group, 1); break;
    case 2: choose(modem_mode_group, 0), choose(players_group, 0), choose(connect_type_group, 2); break;
    case 3: choose(players_group, 0); break;
    case 4:
    case 5:
        // Three and four players only on the IPX network.
        if (settings.nettype == 1) choose(players_group, id - 3);
        break;
    case 6: choose(game_type_group, 0); break;
    case 7: cooperative(), choose(game_type_group, 1); break;
    case 8: choose(game_type_group, 2); break;
    case 9: flip(settings.nomonsters); break;
    case 10: number_option(timer_option); break;
    case 11:
    case 12: choose(modem_mode_group, id - 11); break;
    case 13: call_number(); break;
    case 14:
    case 15:
    case 16: warp_entry(id); break;
    case 17:
    case 18:
    case 19:
    case 20: choose(com_port_group, id - 17); break;
    case 21: number_option(skill_option); break;
    case 22: flip(settings.respawning); break;
    case 23: number_option(turbo_option); break;
    case 24: flip(settings.usewads); break;
    default: break;
    }
    draw_radio_groups();
}
