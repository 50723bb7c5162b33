// The settings file "CM.CFG": the rows of the defaults table as key = value
// lines, matched by position; then the count of WAD names and the names.
#pragma once

#include <cstdint>

// Reads "CM.CFG" over the settings; a missing file leaves them as they are,
// a damaged one ends the program with its message.
void load_settings();
// Writes "CM.CFG" from the settings; a failure gives the user's screen back
// and ends the program with its message.
void save_settings();

// The leading decimal number of `text` (optional sign, then digits; 0 without
// digits), kept to its low 16 bits.
int16_t leading_number(const char* text);
