/*
 * Runs the launcher from start to exit: settings are loaded over the defaults, the terminal is
 * taken, the main window is drawn, and a loop hands each key that ends the menu to its action. Esc
 * saves and returns through the end of the loop, while F1 and F10 save, give the screen back and
 * then start a game or the network driver.
 */
#include "core/program.h"

#include <cstring>

#include "core/main_action.h"
#include "core/main_menu.h"
#include "core/status_display.h"
#include "core/warp.h"
#include "dialogs/add_wads.h"
#include "dialogs/phone_book_dialog.h"
#include "files/phone_book.h"
#include "files/settings.h"
#include "files/settings_file.h"
#include "launch/launch_game.h"
#include "launch/program_args.h"
#include "screen/console.h"
#include "screen/layers.h"
#include "screen/line_editor.h"
#include "screen/menu.h"
#include "screen/stored_windows.h"

namespace {

// F2: a number chosen from the phone book becomes the number to call.
void take_number_from_phone_book()
{
    // A book that does not load, or a dialog left without a number, ends here with the old number
    // and connection kept.
    if (!load_phone_book()) return;
    if (!phone_book_dialog()) return;
    std::memcpy(settings.phonenumber, dial_result, sizeof settings.phonenumber);
    set_colours(colour::white, colour::black);
    clear_field(phone_field);
    goto_field(phone_field);
    cursor_printf("%s", settings.phonenumber);
    park_cursor();
    // Value 2 is the third Modem/Serial option, on the phone field's row, so picking a number also
    // selects calling.
    settings.connection = 2;
    draw_radio_groups();
}

// Settings are written while the main window is still up; then the user's
// screen and cursor come back and the terminal is given back.
void leave_main_window()
{
    save_settings();
    give_back_user_screen();
}

} // namespace

int run_launcher(int argc, char** argv)
{
    program_args = {static_cast<int16_t>(argc), argv};
    apply_defaults();
    load_settings();
    take_terminal();
    // Noted before the window is drawn and the cursor parked, as both would lose the user's
    // position.
    saved_cursor = {cursor_col(), cursor_row()};
    push_layer();
    draw_window(window_desc(WindowId::main));
    park_cursor();
    // Comes before the markers because it can switch flags on: a stored turbo of 50 sets turbo_on
    // here, and draw_radio_groups then marks it.
    draw_value_fields();
    draw_radio_groups();

    bool done = false;
    while (!done) {
        begin_menu(main_menu);
        int16_t id = run_menu();
        switch (last_key) {
        case menu_key::enter:
        case menu_key::space:
            main_action(id);
            break;
        case menu_key::esc:
            save_settings();
            done = true;
            break;
        case menu_key::f1:
            leave_main_window();
            start_single_player_game();
        case menu_key::f10:
            leave_main_window();
            start_network_driver();
        case menu_key::f2:
            take_number_from_phone_book();
            break;
        case menu_key::f3:
            add_wads_dialog();
            break;
        default:
            break;
        }
    }
    give_back_user_screen();
    return 0;
}

void reset_program_state()
{
    program_args = {};
    reset_settings();
    reset_main_menu();
    reset_warp();
    reset_phone_book();
    reset_phone_book_dialog();
    reset_add_wads();
    reset_layers();
    reset_navigator();
}
