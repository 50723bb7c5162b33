// The stack of saved screens. Each layer is a whole 80x25 screen of cells; the
// cursor and the text attribute are not part of a layer.
#pragma once

#include <cstdint>

inline constexpr int layer_slots = 5;

void push_layer();
void pop_layer();
int16_t layer_depth();
// Shows `message` on a cleared screen, gives the terminal back and ends the
// program with status 1.
[[noreturn]] void fatal_stop(const char* message);

void reset_layers();
