// Stored window pictures and their renderer. A WindowDesc is a ten-byte header
// (tag EA 03, width, height, x, y, four reserved bytes) and a run-length stream
// of cells. Positions are 0-based screen cells.
#pragma once

#include <cstdint>

inline constexpr int window_header_size = 10;

void draw_window(const uint8_t* desc);
void draw_shadow(const uint8_t* desc, int x, int y);
