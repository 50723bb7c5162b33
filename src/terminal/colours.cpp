/*
 * Turns PC colours and attribute bytes into what a terminal of a given depth can show. The two
 * halves meet at the PC colour number: terminal_colour and terminal_background give the terminal's
 * number for a PC colour, while pen_for decides which PC colours, bold or reverse an attribute is
 * drawn with. No state is kept between calls.
 */
#include "terminal/colours.h"

#include <cstring>

#include "platform/cell.h"

// clang-format off
const int pc_rgb[16][3] = {
    {0x00, 0x00, 0x00}, {0x00, 0x00, 0xAA}, {0x00, 0xAA, 0x00}, {0x00, 0xAA, 0xAA},
    {0xAA, 0x00, 0x00}, {0xAA, 0x00, 0xAA}, {0xAA, 0x55, 0x00}, {0xAA, 0xAA, 0xAA},
    {0x55, 0x55, 0x55}, {0x55, 0x55, 0xFF}, {0x55, 0xFF, 0x55}, {0x55, 0xFF, 0xFF},
    {0xFF, 0x55, 0x55}, {0xFF, 0x55, 0xFF}, {0xFF, 0xFF, 0x55}, {0xFF, 0xFF, 0xFF},
};
// clang-format on

namespace {

// PC colour order to ANSI colour order (1 is blue on the PC, red in ANSI).
constexpr short pc_to_ansi[8] = {0, 4, 2, 6, 1, 5, 3, 7};

} // namespace

ColourMode colour_mode_for(int colours, bool has_colour_strings)
{
    // tigetnum reports a missing count as a negative number, which ends in mono too.
    if (!has_colour_strings || colours < 8) return ColourMode::mono;
    return colours >= 256 ? ColourMode::palette256 : colours >= 16 ? ColourMode::ansi16 : ColourMode::ansi8;
}

short nearest_palette_entry(const int rgb[3])
{
    constexpr int levels[6] = {0, 95, 135, 175, 215, 255};
    short best = 16;
    long best_distance = -1;
    // Squared distance, and the first of equals stays, so a cube entry wins a tie with a grey. PC
    // light grey (170 each) is 75 from cube level 175 but 12 from grey 168, giving 232 + 16 = 248.
    auto consider = [&](short index, int r, int g, int b) {
        long d = long(r - rgb[0]) * (r - rgb[0]) + long(g - rgb[1]) * (g - rgb[1]) + long(b - rgb[2]) * (b - rgb[2]);
        if (best_distance < 0 || d < best_distance) best = index, best_distance = d;
    };
    for (int r = 0; r < 6; ++r)
        for (int g = 0; g < 6; ++g)
            for (int b = 0; b < 6; ++b) consider(static_cast<short>(16 + 36 * r + 6 * g + b), levels[r], levels[g], levels[b]);
    for (int k = 0; k < 24; ++k) consider(static_cast<short>(232 + k), 8 + 10 * k, 8 + 10 * k, 8 + 10 * k);
    return best;
}

Palette palette_for(const char* term)
{
    return term && std::strncmp(term, "linux", 5) == 0 ? Palette::pc : Palette::xterm;
}

short terminal_background(ColourMode mode, Palette palette, int pc)
{
    if (mode == ColourMode::ansi16 && palette == Palette::xterm && (pc & 15) == 7) return 8;
    return terminal_colour(mode, pc);
}

short terminal_colour(ColourMode mode, int pc)
{
    switch (mode) {
    case ColourMode::palette256:
        return nearest_palette_entry(pc_rgb[pc & 15]);
    case ColourMode::ansi16:
        // Bit 3 carries brightness over unchanged: PC 12 has base 4, which is ANSI 1, and becomes
        // 9.
        return static_cast<short>(pc_to_ansi[pc & 7] + (pc & 8));
    default:
        return pc_to_ansi[pc & 7];
    }
}

Pen pen_for(ColourMode mode, Palette palette, uint8_t attr)
{
    int fg = foreground_of(attr);
    int bg = background_of(attr);
    Pen p;
    p.blink = blinks(attr);
    switch (mode) {
    case ColourMode::palette256:
    case ColourMode::ansi16:
        // These stay PC numbers; the translation is already in the strings stored for each colour.
        p.fg = static_cast<short>(fg);
        p.bg = static_cast<short>(bg);
        break;
    case ColourMode::ansi8:
        // These terminals show bold as the bright colour, as the PC does:
        // bold black is dark grey, bold white on light grey the highlight.
        p.fg = static_cast<short>(fg & 7);
        p.bg = static_cast<short>(bg);
        p.bold = (fg & 8) != 0;
        if (palette == Palette::xterm && bg == 7 && (fg & 7) == 7) p.fg = 0, p.bold = false;
        break;
    case ColourMode::mono:
        // Light grey behind is the highlight and the title bars.
        p.reverse = bg == 7 && fg != bg;
        // Dark grey (8) stays plain; bold would make it stronger than ordinary text.
        p.bold = (fg & 8) != 0 && fg != 8;
        break;
    }
    return p;
}
