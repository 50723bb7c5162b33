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

// The PC's sixteen colours; the background takes the first eight only.
namespace colour {
inline constexpr int black = 0, blue = 1, green = 2, cyan = 3, red = 4, magenta = 5, brown = 6, light_grey = 7;
inline constexpr int dark_grey = 8, light_blue = 9, light_green = 10, light_cyan = 11, light_red = 12;
inline constexpr int light_magenta = 13, yellow = 14, white = 15;
} // namespace colour

constexpr uint8_t attribute_of(int foreground, int background)
{
    return static_cast<uint8_t>((background & 7) << 4 | (foreground & 15));
}

// The attributes the program writes into cells itself.
inline constexpr uint8_t highlight_attr = attribute_of(colour::white, colour::light_grey);
inline constexpr uint8_t shadow_attr = attribute_of(colour::dark_grey, colour::black);
inline constexpr uint8_t marker_attr = attribute_of(colour::yellow, colour::blue);
inline constexpr uint8_t list_text_attr = attribute_of(colour::light_cyan, colour::blue);

inline constexpr Cell blank_cell{0x20, attribute_of(colour::light_grey, colour::black)};

constexpr int foreground_of(uint8_t attr)
{
    return attr & 0x0F;
}
constexpr int background_of(uint8_t attr)
{
    return (attr >> 4) & 0x07;
}
constexpr bool blinks(uint8_t attr)
{
    return (attr & 0x80) != 0;
}
