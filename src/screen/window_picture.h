// Window pictures as they are written in the source, box drawing as text and
// colours as runs of columns, and their compile-time encoding into the stored
// WindowDesc format that draw_window decodes.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/cell.h"
#include "platform/cp437.h"
#include "screen/window_renderer.h"

struct WindowPicture {
    int width;
    int height;
    int x;
    int y;
    const std::u8string_view* rows;  // height rows of width glyphs, UTF-8
    const std::string_view* colours; // per row: "0: 1B, 1-48: 70, 49: 1B"
};

inline constexpr int max_window_cells = 80 * 25;

namespace window_picture_detail {

constexpr char32_t next_code_point(std::u8string_view s, size_t& i)
{
    auto b = static_cast<unsigned char>(s[i++]);
    if (b < 0x80) return b;
    int extra = b >= 0xF0 ? 3 : b >= 0xE0 ? 2 : 1;
    char32_t u = b & (0x3F >> extra);
    for (int k = 0; k < extra; ++k) u = u << 6 | (static_cast<unsigned char>(s[i++]) & 0x3F);
    return u;
}

constexpr int parse_number(std::string_view s, size_t& i, int base)
{
    int n = 0;
    bool any = false;
    for (; i < s.size(); ++i) {
        char c = s[i];
        int d = c >= '0' && c <= '9' ? c - '0' : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
        if (d < 0 || d >= base) break;
        n = n * base + d;
        any = true;
    }
    if (!any) throw "colour table: number expected";
    return n;
}

// Fills one row's attributes from its colour runs; the runs must cover the row
// exactly, in order.
constexpr void parse_colours(std::string_view s, int width, Cell* row)
{
    size_t i = 0;
    int next = 0;
    while (i < s.size()) {
        int from = parse_number(s, i, 10);
        int to = from;
        if (s[i] == '-') to = parse_number(s, ++i, 10);
        if (s.substr(i, 2) != ": ") throw "colour table: ': ' expected";
        i += 2;
        int attr = parse_number(s, i, 16);
        if (from != next || to < from || to >= width) throw "colour table: runs must cover the row in order";
        for (int c = from; c <= to; ++c) row[c].attr = static_cast<uint8_t>(attr);
        next = to + 1;
        if (i < s.size()) {
            if (s.substr(i, 2) != ", ") throw "colour table: ', ' expected";
            i += 2;
        }
    }
    if (next != width) throw "colour table: row not covered";
}

} // namespace window_picture_detail

// The picture's cells, row after row.
constexpr void picture_cells(const WindowPicture& p, Cell* out)
{
    using namespace window_picture_detail;
    for (int r = 0; r < p.height; ++r) {
        std::u8string_view row = p.rows[r];
        size_t i = 0;
        int col = 0;
        while (i < row.size()) {
            int b = cp437_from_unicode(next_code_point(row, i));
            if (b < 0) throw "picture: glyph outside code page 437";
            if (col >= p.width) throw "picture: row too wide";
            out[r * p.width + col++].ch = static_cast<uint8_t>(b);
        }
        if (col != p.width) throw "picture: row too narrow";
        parse_colours(p.colours[r], p.width, out + r * p.width);
    }
}

namespace window_picture_detail {

constexpr int same_run(const Cell* cells, int i, int n)
{
    int k = i + 1;
    while (k < n && k - i < 127 && cells[k] == cells[i]) ++k;
    return k - i;
}

constexpr bool string_char_ok(uint8_t c)
{
    return c != 0x00 && c != 0xFF;
}

// Encodes the cells as runs for repeats of three or more, strings for four or
// more cells of one colour, and pairs between them. The last cell never
// stands in a string, so the stream ends on that cell. Writes to `out` when it
// is not null; returns the length.
constexpr size_t encode_cells(const Cell* cells, int n, uint8_t* out)
{
    size_t len = 0;
    auto emit = [&](int b) {
        if (out) out[len] = static_cast<uint8_t>(b);
        ++len;
    };
    int i = 0;
    while (i < n) {
        int run = same_run(cells, i, n);
        if (run >= 3) {
            emit(0xFF), emit(cells[i].ch), emit(cells[i].attr), emit(0), emit(run);
            i += run;
            continue;
        }
        int j = i + 1;
        while (j < n - 1 && cells[j].attr == cells[i].attr && string_char_ok(cells[j].ch) && same_run(cells, j, n) < 3) ++j;
        if (j - i >= 4) {
            emit(0x00), emit(cells[i].ch), emit(cells[i].attr);
            for (int k = i + 1; k < j; ++k) emit(cells[k].ch);
            emit(0x00);
            i = j;
            continue;
        }
        if (!string_char_ok(cells[i].ch)) throw "picture: a lone 0x00 or 0xFF cell";
        emit(cells[i].ch), emit(cells[i].attr);
        ++i;
    }
    return len;
}

constexpr size_t encode_picture(const WindowPicture& p, uint8_t* out)
{
    Cell cells[max_window_cells]{};
    picture_cells(p, cells);
    if (out) {
        const uint8_t header[window_header_size] = {0xEA,
                                                    0x03,
                                                    static_cast<uint8_t>(p.width),
                                                    static_cast<uint8_t>(p.height),
                                                    static_cast<uint8_t>(p.x),
                                                    static_cast<uint8_t>(p.y),
                                                    0,
                                                    0,
                                                    0,
                                                    0};
        for (int k = 0; k < window_header_size; ++k) out[k] = header[k];
        out += window_header_size;
    }
    return window_header_size + encode_cells(cells, p.width * p.height, out);
}

} // namespace window_picture_detail

constexpr size_t encoded_window_size(const WindowPicture& p)
{
    return window_picture_detail::encode_picture(p, nullptr);
}

template <size_t N>
constexpr std::array<uint8_t, N> encode_window(const WindowPicture& p)
{
    std::array<uint8_t, N> bytes{};
    window_picture_detail::encode_picture(p, bytes.data());
    return bytes;
}
