#include "core/status_display.h"

#include "screen/console.h"

const Field phone_field{0, 48, 8, 15, 0, 0, 0, 0};
const Field zolt2_map_field{0, 53, 12, 3, 0, 0, 0, 0};
const Field tavir_map_field{0, 53, 13, 3, 0, 0, 0, 0};
const Field class_field{0, 55, 13, 7, 0, 0, 0, 0};
const Field timer_field{0, 27, 19, 3, 0, 0, 0, 0};
const Field skill_field{0, 49, 17, 2, 0, 0, 0, 0};
const Field turbo_field{0, 49, 19, 4, 0, 0, 0, 0};

const char class_names[4][12] = {"/Fighter", "/Cleric ", "/Mage   ", "/Random "};

void draw_radio_groups() {}
void draw_value_fields() {}
void park_cursor() { set_cursor(17, 22); }
