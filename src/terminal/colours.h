// How the PC's sixteen colours and its attribute bits are shown on a terminal
// of each colour depth. Pure: no terminal is touched here.
#pragma once

#include <cstdint>

enum class ColourMode { mono, ansi8, ansi16, palette256 };

// The pen a cell is drawn with: colours as PC colour numbers (the terminal's
// strings for each are looked up by number), -1 for the terminal's own.
struct Pen {
    short fg = -1;
    short bg = -1;
    bool bold = false;
    bool blink = false;
    bool reverse = false;
    bool acs = false; // the line-drawing character set is selected
    friend constexpr bool operator==(const Pen&, const Pen&) = default;
};

// The PC's colours as red, green and blue.
extern const int pc_rgb[16][3];

// The colour mode for a terminal with `colours` colours and colour strings.
ColourMode colour_mode_for(int colours, bool has_colour_strings);

// The entry of the xterm 256-colour cube or grey ramp nearest to `rgb`;
// entries 0-15 are left out, since they follow the terminal's theme.
short nearest_palette_entry(const int rgb[3]);

// The terminal's colour number for PC colour `pc` (0-15) in `mode`.
short terminal_colour(ColourMode mode, int pc);

// The pen for a PC attribute in `mode`.
Pen pen_for(ColourMode mode, uint8_t attr);
