// The stack of saved screens. Each layer is a whole 80x25 screen of cells; the
// cursor and the text attribute are not part of a layer.
#pragma once

#include <cstdint>

inline constexpr int layer_slots = 5;

// The user's cursor, 1-based, kept at start and put back at every way out.
struct CursorPosition {
    int col;
    int row;
};
extern CursorPosition saved_cursor;

void push_layer();
void pop_layer();
int16_t layer_depth();
// Shows `message` on a cleared screen, gives the terminal back and ends the
// program with status 1.
[[noreturn]] void fatal_stop(const char* message);

// Every way out of the main window: the user's screen (the bottom layer)
// comes back, the cursor to where it was, and the terminal is given back.
void give_back_user_screen();

void reset_layers();
