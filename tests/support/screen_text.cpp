/*
 * Turns cells into text that tests can compare and print, and text back into cells. Glyphs pass
 * between code page 437 and UTF-8 through the cp437 functions; colours are reported apart from
 * them, as runs. The functions share no state.
 */
#include "support/screen_text.h"

#include <cstdio>

#include "platform/cp437.h"

std::string region_text(const Cell* screen, int x, int y, int width, int height)
{
    std::string text;
    for (int r = y; r < y + height; ++r) {
        for (int c = x; c < x + width; ++c) {
            char utf8[4];
            text.append(utf8, static_cast<size_t>(cp437_to_utf8(screen[r * screen_cols + c].ch, utf8)));
        }
        if (r + 1 < y + height) text += '\n';
    }
    return text;
}

std::string row_colours(const Cell* screen, int x, int y, int width)
{
    std::string runs;
    int start = 0;
    // The loop goes one column past the region so that its last run is closed too; testing c <
    // width first keeps that column from being read. For attributes 1B 70 70 it closes 0 at c = 1
    // and 1-2 at c = 3.
    for (int c = 1; c <= width; ++c) {
        uint8_t a = screen[y * screen_cols + x + start].attr;
        if (c < width && screen[y * screen_cols + x + c].attr == a) continue;
        char run[24];
        if (c - 1 == start)
            std::snprintf(run, sizeof run, "%s%d: %02X", runs.empty() ? "" : ", ", start, a);
        else
            std::snprintf(run, sizeof run, "%s%d-%d: %02X", runs.empty() ? "" : ", ", start, c - 1, a);
        runs += run;
        start = c;
    }
    return runs;
}

void fill_region_text(Cell* screen, int x, int y, const std::string& text)
{
    int c = x, r = y;
    for (size_t i = 0; i < text.size();) {
        auto b = static_cast<unsigned char>(text[i++]);
        char32_t u = b;
        if (b >= 0x80) {
            int extra = b >= 0xF0 ? 3 : b >= 0xE0 ? 2 : 1;
            // The lead byte keeps 5, 4 or 3 bits when one, two or three bytes follow; the text has
            // to hold them.
            u = b & (0x3F >> extra);
            for (int k = 0; k < extra; ++k) u = u << 6 | (static_cast<unsigned char>(text[i++]) & 0x3F);
        }
        if (u == '\n') {
            c = x;
            ++r;
            continue;
        }
        int glyph = cp437_from_unicode(u);
        screen[r * screen_cols + c++].ch = static_cast<uint8_t>(glyph < 0 ? '?' : glyph);
    }
}

std::string visible_bytes(const std::string& bytes)
{
    std::string out;
    for (unsigned char c : bytes) {
        if (c == 0x1B)
            out += "\\E";
        else if (c < 0x20) {
            out += '^';
            out += static_cast<char>(c + 0x40);
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}
