// One character cell of the 80x25 text screen: a code page 437 character and an
// attribute (bits 0-3 foreground, 4-6 background, 7 blink).
#pragma once

#include <cstdint>

inline constexpr int screen_cols = 80;
inline constexpr int screen_rows = 25;
inline constexpr int screen_cells = screen_cols * screen_rows;

struct Cell {
    uint8_t ch;
    uint8_t attr;
    friend constexpr bool operator==(Cell, Cell) = default;
};

inline constexpr Cell blank_cell{0x20, 0x07};

constexpr int foreground_of(uint8_t attr) { return attr & 0x0F; }
constexpr int background_of(uint8_t attr) { return (attr >> 4) & 0x07; }
constexpr bool blinks(uint8_t attr) { return (attr & 0x80) != 0; }
