// What Enter or Space does on each item of the main window.
#pragma once

#include <cstdint>

// Acts on the item `id` (a main_item; any other changes nothing), then
// redraws every radio marker.
void main_action(int16_t id);
