/*
 * Saves whole screens on a fixed stack and restores them last in, first out. It also ends the use
 * of the screen, either with a fatal message or by bringing the user's screen back.
 */
#include "screen/layers.h"

#include <cstdio>

#include "screen/console.h"

namespace {

struct LayerStack {
    Cell slots[layer_slots][screen_cells];
    int16_t depth;
};

LayerStack layers;

} // namespace

CursorPosition saved_cursor;

void push_layer()
{
    // The depth is also the index of the next free slot. With five slots, a sixth push stops the
    // program before anything is copied past the array.
    if (layers.depth >= layer_slots) {
        char message[32];
        std::snprintf(message, sizeof message, "More than %d layers!", layer_slots + 1);
        fatal_stop(message);
    }
    copy_screen_out(layers.slots[layers.depth]);
    ++layers.depth;
}

void pop_layer()
{
    if (layers.depth <= 0) fatal_stop("Restored one layer too many!");
    --layers.depth;
    copy_screen_in(layers.slots[layers.depth]);
}

int16_t layer_depth()
{
    return layers.depth;
}

void fatal_stop(const char* message)
{
    set_background(colour::black);
    set_foreground(colour::light_grey);
    clear_screen();
    // The message must outlive the program's own screen, so the terminal is
    // given back before it is written.
    hand_back_terminal();
    std_printf("%s\n", message);
    exit_program(1);
}

void give_back_user_screen()
{
    pop_layer();
    set_cursor(saved_cursor.col, saved_cursor.row);
    hand_back_terminal();
}

void reset_layers()
{
    layers.depth = 0;
    saved_cursor = {};
}
