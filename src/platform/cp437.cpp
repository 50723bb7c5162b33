#include "platform/cp437.h"

int cp437_to_utf8(uint8_t b, char* out)
{
    char32_t u = cp437_unicode[b];
    if (u < 0x80) {
        out[0] = static_cast<char>(u);
        return 1;
    }
    if (u < 0x800) {
        out[0] = static_cast<char>(0xC0 | (u >> 6));
        out[1] = static_cast<char>(0x80 | (u & 0x3F));
        return 2;
    }
    out[0] = static_cast<char>(0xE0 | (u >> 12));
    out[1] = static_cast<char>(0x80 | ((u >> 6) & 0x3F));
    out[2] = static_cast<char>(0x80 | (u & 0x3F));
    return 3;
}

namespace {
// Stand-ins for bytes 0x00-0x1F, then 0x7F-0xFF. Box drawing uses the
// nearest ASCII shape; the terminal platform prefers its line-drawing set.
constexpr char low_substitutes[33] = " @@v***o#o#mfdd*><|!PS_|^v><L-^v";
// clang-format off
constexpr char high_substitutes[130] =
    "^"
    "CueaaaaceeeiiiAA"
    "EaAooouuyOUcLYPf"
    "aiounNao?--24!<>"
    "###||||++||+++++"
    "++++-+||++++|=++"
    "+++++++++++#_||~"
    "aBGpSsutOOOd8oen"
    "=+><()/=o..vn2# ";
// clang-format on
} // namespace

char cp437_ascii_substitute(uint8_t b)
{
    if (b < 0x20) return low_substitutes[b];
    if (b < 0x7F) return static_cast<char>(b);
    return high_substitutes[b - 0x7F];
}
