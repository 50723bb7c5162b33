#include "core/main_action.h"

#include "core/status_display.h"

void main_action(int16_t) { draw_radio_groups(); }
