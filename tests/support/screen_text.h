// Screens as text, for comparing with pictures written in the tests.
#pragma once

#include <ostream>
#include <string>

#include "platform/cell.h"

// The characters of a region, one line per row, as UTF-8 glyphs.
std::string region_text(const Cell* screen, int x, int y, int width, int height);
// The colours of one row of a region as runs: "0: 1B, 1-48: 70, 49: 1B".
std::string row_colours(const Cell* screen, int x, int y, int width);
// Bytes sent to a terminal, readable: Esc as \E, other control bytes as ^X.
std::string visible_bytes(const std::string& bytes);
// Writes UTF-8 text into a region of cells, keeping their attributes.
void fill_region_text(Cell* screen, int x, int y, const std::string& text);

// How gtest prints a cell: its character and attribute in hex.
inline void PrintTo(Cell c, std::ostream* os)
{
    static const char hex[] = "0123456789ABCDEF";
    *os << '{' << hex[c.ch >> 4] << hex[c.ch & 15] << ' ' << hex[c.attr >> 4] << hex[c.attr & 15] << '}';
}
