/*
 * Decodes a stored window into screen cells, laying its shadow first so that the window's own
 * cells are written last. draw_window reads the stream byte by byte and hands each cell to a
 * Writer, which tracks the place and what is left. The stream carries no length: decoding ends
 * only when width times height cells are out.
 */
#include "screen/window_renderer.h"

#include "screen/console.h"

namespace {

int signed_byte(uint8_t b)
{
    return static_cast<int8_t>(b);
}

// Where the next decoded cell goes, and how much of the window is left.
struct Writer {
    int x0, x, y;
    int width;
    int left_in_row;
    int rows_left;

    // Returns false once the last cell of the window has been written.
    bool put(uint8_t ch, uint8_t attr)
    {
        put_cell(x, y, ch, attr);
        ++x;
        if (--left_in_row > 0) return true;
        if (--rows_left <= 0) return false;
        x = x0;
        ++y;
        left_in_row = width;
        return true;
    }
};

} // namespace

void draw_shadow(const uint8_t* desc, int x, int y)
{
    int width = signed_byte(desc[2]);
    int height = signed_byte(desc[3]);
    // The shadow is dropped whole when its far corner would leave the 80x25 screen: 50 columns at
    // x 28 reach column 79 and keep it, at x 29 they lose it.
    if (x + width + 1 > 79 || y + height > 24) return;
    for (int row = y + 1; row <= y + height; ++row) {
        put_attr(x + width, row, shadow_attr);
        put_attr(x + width + 1, row, shadow_attr);
    }
    for (int col = x + 2; col < x + 2 + width; ++col) put_attr(col, y + height, shadow_attr);
}

void draw_window(const uint8_t* desc)
{
    int width = signed_byte(desc[2]);
    int height = signed_byte(desc[3]);
    int x = signed_byte(desc[4]);
    int y = signed_byte(desc[5]);
    draw_shadow(desc, x, y);
    if (width <= 0 || height <= 0) return;

    Writer out{x, x, y, width, width, height};
    const uint8_t* p = desc + window_header_size;
    bool string_mode = false;
    uint8_t attr = 0;
    for (;;) {
        uint8_t b = *p++;
        if (b == 0x00 && string_mode) {
            string_mode = false;
        } else if (b == 0x00) {
            string_mode = true;
            uint8_t c = *p++;
            attr = *p++;
            if (!out.put(c, attr)) return;
        } else if (b == 0xFF) {
            uint8_t c = p[0];
            attr = p[1];
            // Both bytes are signed, so 00 7F repeats 127 times while 00 80 gives -128 and writes
            // nothing; same_run keeps its runs to 127.
            int count = signed_byte(p[2]) * 256 + signed_byte(p[3]);
            p += 4;
            for (int i = 0; i < count; ++i)
                if (!out.put(c, attr)) return;
        } else if (!string_mode) {
            attr = *p++;
            if (!out.put(b, attr)) return;
        } else if (!out.put(b, attr)) {
            return;
        }
    }
}
