// The main window's markers and value fields: what the settings look like on it.
#pragma once

#include "screen/line_editor.h"

extern const Field phone_field;
extern const Field zolt2_map_field;
extern const Field tavir_map_field;
extern const Field class_field;
extern const Field timer_field;
extern const Field skill_field;
extern const Field turbo_field;

extern const char class_names[4][12];

void draw_radio_groups();
void draw_value_fields();
// The main window's hidden cell, where the cursor waits (1-based 17, 22).
void park_cursor();
