// One-row fields and the line editor that edits a text in place over one.
// A Field is stored as a MenuItem; only x, y (0-based cells) and width count.
#pragma once

#include <cstdint>

#include "screen/menu.h"

using Field = MenuItem;

// A field at column x, row y (0-based), `width` cells wide.
constexpr Field field_at(int16_t x, int16_t y, int16_t width)
{
    return {0, x, y, width, 0, 0, 0, 0};
}

// Cursor (1-based) to the field's first cell.
void goto_field(const Field& field);
// The field's width in spaces in the text attribute; cursor to column 1, row 25.
void clear_field(const Field& field);
// The text from the field's first cell in the text attribute, as far as the
// field goes; the cursor ends just after what was written.
void show_in_field(const Field& field, const char* text);
// Edits the zero-terminated text in `buffer` (`limit` bytes, the zero
// included) until Enter (returns 13) or Esc (returns 27).
int16_t edit_line(const Field& field, char* buffer, int limit);
