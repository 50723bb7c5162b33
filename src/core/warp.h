// The three warp entries of the main window and the class picker.
#pragma once

#include <cstdint>

void warp_entry(int16_t id);
int16_t class_picker();
void reset_warp();
