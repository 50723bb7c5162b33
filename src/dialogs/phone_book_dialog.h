// "Select person to call": the phone book ten rows at a time under a
// selection bar, and the Name/Number entry window for a new record.
#pragma once

#include <cstdint>

// The dialable characters of the chosen number.
extern char dial_result[16];

// Returns the first character of dial_result: non-zero when a number was chosen.
int16_t phone_book_dialog();
// The list from record `first`, on the ten list rows, in the text attribute.
void draw_phone_rows(int first);
// The attribute of n cells from (x, y), 0-based; the characters stay.
void set_row_attributes(int x, int y, int n, uint8_t attribute);

void reset_phone_book_dialog();
