#include "terminal/line_drawing.h"

#include <cstring>

#include "platform/cp437.h"

char acs_letter(uint8_t b)
{
    // clang-format off
    switch (b) {
    // Single, double and mixed lines share a letter, as the set has only one weight.
    case 0xC4: case 0xCD: return 'q';
    case 0xB3: case 0xBA: return 'x';
    case 0xDA: case 0xC9: case 0xD6: case 0xD5: return 'l';
    case 0xBF: case 0xBB: case 0xB7: case 0xB8: return 'k';
    case 0xC0: case 0xC8: case 0xD3: case 0xD4: return 'm';
    case 0xD9: case 0xBC: case 0xBD: case 0xBE: return 'j';
    case 0xC3: case 0xCC: case 0xC7: case 0xC6: return 't';
    case 0xB4: case 0xB9: case 0xB6: case 0xB5: return 'u';
    case 0xC2: case 0xCB: case 0xD2: case 0xD1: return 'w';
    case 0xC1: case 0xCA: case 0xD0: case 0xCF: return 'v';
    case 0xC5: case 0xCE: case 0xD7: case 0xD8: return 'n';
    case 0xB0: case 0xB1: case 0xB2: return 'a';
    case 0xDB: case 0xFE: return '0';
    case 0x07: case 0xF9: case 0xFA: return '~';
    case 0xF8: return 'f';
    case 0xF1: return 'g';
    default: return 0;
    }
    // clang-format on
}

char acs_fallback(char letter)
{
    // clang-format off
    switch (letter) {
    case 'q': return '-';
    case 'x': return '|';
    case 'a': return ':';
    case '0': return '#';
    case '~': return 'o';
    case 'f': return '\'';
    case 'g': return '#';
    // Corners, tees and crossings all end here.
    default: return '+';
    }
    // clang-format on
}

void read_acs_map(const char* acsc, char* map)
{
    // Cleared first, so a null `acsc` leaves every letter unoffered.
    std::memset(map, 0, 128);
    if (!acsc) return;
    // The string is pairs of letter and character: "qAxB" sets 'q' to 'A' and 'x' to 'B'. An odd
    // last character is ignored, and a repeated letter takes its last pair.
    for (const char* p = acsc; p[0] && p[1]; p += 2)
        if (static_cast<unsigned char>(p[0]) < 128) map[static_cast<unsigned char>(p[0])] = p[1];
}
