// Code page 437's box drawing on a terminal without UTF-8: the terminal's
// line-drawing set where its entry offers the character, a plain ASCII
// stand-in otherwise. Pure.
#pragma once

#include <cstdint>

// The line-drawing set's letter (the VT100's: 'q' a horizontal line, 'l' the
// upper left corner ...) for byte `b`, or 0 when `b` is not line drawing.
char acs_letter(uint8_t b);

// What stands in for line-drawing letter `letter` where the terminal has no
// such character: '-', '|', '+' and the like.
char acs_fallback(char letter);

// Fills `map` (128 entries, by letter) from a terminal's "acsc" string: the
// character to send in the line-drawing set for each letter, 0 for none.
void read_acs_map(const char* acsc, char* map);
