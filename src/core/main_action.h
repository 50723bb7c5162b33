// What Enter or Space on a main-window item does.
#pragma once

#include <cstdint>

void main_action(int16_t id);
