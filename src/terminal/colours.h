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

// What a terminal shows for its sixteen colours: the Linux console the
// PC's own; xterm and the terminals that follow it their own, with greys far
// apart (colour 7 #E5E5E5, colour 8 #7F7F7F, where the PC's light and dark
// grey are #AAAAAA and #555555).
enum class Palette { pc, xterm };

// The palette of the terminal type `term` (TERM), the xterm's where unknown.
Palette palette_for(const char* term);

// The terminal's colour number for PC colour `pc` (0-15) in `mode`, as a
// foreground.
short terminal_colour(ColourMode mode, int pc);
// As a background: on sixteen colours of the xterm's palette light grey is
// its colour 8, nearer the PC's than its 7, so that white on light grey (the
// highlight) stays readable.
short terminal_background(ColourMode mode, Palette palette, int pc);

// The pen for a PC attribute in `mode`. On eight colours of the xterm's
// palette, where no grey behind can be darker than its colour 7, light text
// on light grey is drawn black.
Pen pen_for(ColourMode mode, Palette palette, uint8_t attr);
