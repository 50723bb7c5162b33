/*
 * Keeps one 80x25 screen in memory with its cursor and text attribute, and passes keys, tones and
 * process requests to the attached Platform. Writes change the cell buffer alone; show_now hands
 * it to the platform, before a key read and before a timed wait. The key reads are layered:
 * read_char calls read_char_or_mouse, which calls read_key_or_mouse, where presses and releases
 * are paired into clicks. console_attach has to come first, as the platform pointer in the shared
 * state starts out null.
 */
#include "screen/console.h"

#include <climits>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

struct ConsoleState {
    Platform* platform = nullptr;
    Cell cells[screen_cells];
    int cursor_col = 1;
    int cursor_row = 1;
    uint8_t text_attr = 0x07;
    int pending_scan = -1; // the scan code still owed by read_char
    bool taken = false;
    // A press of the mouse waiting for its release.
    bool pressed = false;
    MouseEvent press{};
    // The target number under the press; the release must give the same number to make a click.
    int press_target = -1;
};

ConsoleState console;

bool on_screen(int x, int y)
{
    return x >= 0 && x < screen_cols && y >= 0 && y < screen_rows;
}

void scroll_up()
{
    // Source and destination share 23 rows, which is why this is memmove and not memcpy. The
    // bottom row is then refilled with spaces in the current text attribute.
    std::memmove(console.cells, console.cells + screen_cols, sizeof(Cell) * screen_cols * (screen_rows - 1));
    for (int x = 0; x < screen_cols; ++x) console.cells[(screen_rows - 1) * screen_cols + x] = {0x20, console.text_attr};
}

void next_line()
{
    console.cursor_col = 1;
    if (++console.cursor_row > screen_rows) {
        scroll_up();
        console.cursor_row = screen_rows;
    }
}

// Puts one character at the cursor and advances it, wrapping at the right edge.
void put_at_cursor(uint8_t ch, bool with_attribute)
{
    // The cursor is 1-based and the buffer 0-based: column 17, row 22 is cell 21 * 80 + 16 = 1696.
    Cell& cell = console.cells[(console.cursor_row - 1) * screen_cols + console.cursor_col - 1];
    cell.ch = ch;
    // Without the attribute the cell keeps the colours it had, which is how std_printf writes over
    // a coloured screen.
    if (with_attribute) cell.attr = console.text_attr;
    // The wrap happens at once, so a character put in column 80 of row 25 already scrolls the
    // screen.
    if (++console.cursor_col > screen_cols) next_line();
}

void show_now()
{
    console.platform->show(console.cells, console.cursor_col, console.cursor_row);
}

} // namespace

void console_attach(Platform& platform)
{
    console = ConsoleState{};
    console.platform = &platform;
    for (Cell& c : console.cells) c = blank_cell;
}

Platform& console_platform()
{
    return *console.platform;
}

Cell screen_cell(int x, int y)
{
    return on_screen(x, y) ? console.cells[y * screen_cols + x] : blank_cell;
}

void put_char(int x, int y, uint8_t ch)
{
    if (on_screen(x, y)) console.cells[y * screen_cols + x].ch = ch;
}

void put_attr(int x, int y, uint8_t attr)
{
    if (on_screen(x, y)) console.cells[y * screen_cols + x].attr = attr;
}

void put_cell(int x, int y, uint8_t ch, uint8_t attr)
{
    if (on_screen(x, y)) console.cells[y * screen_cols + x] = {ch, attr};
}

void copy_screen_out(Cell* to)
{
    std::memcpy(to, console.cells, sizeof console.cells);
}
void copy_screen_in(const Cell* from)
{
    std::memcpy(console.cells, from, sizeof console.cells);
}

void copy_row_out(int y, Cell* to)
{
    if (y >= 0 && y < screen_rows) std::memcpy(to, console.cells + y * screen_cols, sizeof(Cell) * screen_cols);
}

void copy_row_in(int y, const Cell* from)
{
    if (y >= 0 && y < screen_rows) std::memcpy(console.cells + y * screen_cols, from, sizeof(Cell) * screen_cols);
}

const Cell* screen_cells_now()
{
    return console.cells;
}

void park_cursor()
{
    set_cursor(17, 22);
}

void set_cursor(int col, int row)
{
    if (col < 1) col = 1;
    if (col > screen_cols) col = screen_cols;
    if (row < 1) row = 1;
    if (row > screen_rows) row = screen_rows;
    console.cursor_col = col;
    console.cursor_row = row;
}

int cursor_col()
{
    return console.cursor_col;
}
int cursor_row()
{
    return console.cursor_row;
}

void set_foreground(int colour)
{
    console.text_attr = static_cast<uint8_t>((console.text_attr & 0xF0) | (colour & 0x0F));
}
void set_background(int colour)
{
    // The mask 0x8F keeps blink and foreground; attribute 0x07 with colour 1 becomes 0x17.
    console.text_attr = static_cast<uint8_t>((console.text_attr & 0x8F) | ((colour & 0x07) << 4));
}
void set_colours(int foreground, int background)
{
    set_foreground(foreground);
    set_background(background);
}

uint8_t text_attribute()
{
    return console.text_attr;
}

void cursor_write(const char* text)
{
    for (const char* p = text; *p; ++p) put_at_cursor(static_cast<uint8_t>(*p), true);
}

void cursor_printf(const char* format, ...)
{
    char text[256];
    va_list args;
    va_start(args, format);
    // Text beyond 255 bytes is cut off here, and cursor_write gets the shortened string.
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    cursor_write(text);
}

void clear_screen()
{
    for (Cell& c : console.cells) c = {0x20, console.text_attr};
    console.cursor_col = 1;
    console.cursor_row = 1;
}

KeyWord read_key_or_mouse(bool extended, MouseEvent& mouse, ClickTarget target_of)
{
    for (;;) {
        show_now();
        KeyWord k = console.platform->read_key(extended);
        if (k != key::mouse) {
            // A key between press and release cancels the click.
            console.pressed = false;
            return k;
        }
        MouseEvent m = console.platform->mouse_event();
        // With no target function, or a negative column, the target is -1. A press there is never
        // armed, so such a caller gets wheel events but no clicks.
        int target = target_of && m.x >= 0 ? target_of(m.x, m.y) : -1;
        switch (m.action) {
        case MouseAction::wheel_up:
        case MouseAction::wheel_down:
            mouse = m;
            return k;
        case MouseAction::press:
            console.pressed = target >= 0;
            console.press = m;
            console.press_target = target;
            break;
        case MouseAction::release:
            if (console.pressed && target == console.press_target) {
                console.pressed = false;
                // The click carries the cell of the press, even if the release came on another
                // cell of the same target.
                mouse = {MouseAction::click, console.press.x, console.press.y};
                return k;
            }
            console.pressed = false;
            break;
        default:
            break;
        }
    }
}

namespace {

KeyWord read_key_only(bool extended)
{
    MouseEvent ignored;
    for (;;) {
        KeyWord k = read_key_or_mouse(extended, ignored, nullptr);
        if (k != key::mouse) return k;
    }
}

} // namespace

KeyWord read_key_word()
{
    return read_key_only(false);
}

KeyWord read_key_word_extended()
{
    return read_key_only(true);
}

bool key_waiting()
{
    // A scan code still owed counts as a waiting key, though the platform may have none.
    return console.pending_scan >= 0 || console.platform->key_waiting();
}

int read_char_or_mouse(MouseEvent& mouse, ClickTarget target_of)
{
    // The second half of an extended key comes before any new read. F10 thus takes two calls: the
    // first returns 0 and stores the scan code, the second returns 0x44 without asking the
    // platform.
    if (console.pending_scan >= 0) {
        int scan = console.pending_scan;
        console.pending_scan = -1;
        return scan;
    }
    KeyWord k = read_key_or_mouse(false, mouse, target_of);
    if (k == key::mouse) return mouse_char;
    if (char_of(k) == 0) console.pending_scan = scan_code_of(k);
    return char_of(k);
}

int read_char()
{
    MouseEvent ignored;
    for (;;) {
        int c = read_char_or_mouse(ignored, nullptr);
        if (c != mouse_char) return c;
    }
}

void tone_on(int hz)
{
    console.platform->tone_on(hz);
}
void tone_off()
{
    console.platform->tone_off();
}

void wait_ms(int ms)
{
    // Shows the buffer first, so what was drawn before a pause or a tone is visible while it
    // lasts.
    show_now();
    console.platform->wait_ms(ms);
}

void sound(Tone t)
{
    // Without a speaker the wait is skipped too, and with it the refresh that wait_ms does.
    if (!console.platform->speaker()) return;
    tone_on(t.hz);
    wait_ms(t.ms);
    tone_off();
}

void std_printf(const char* format, ...)
{
    char text[PATH_MAX + 256]; // a message may name a whole path
    va_list args;
    va_start(args, format);
    int n = std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    if (n < 0) return;
    // vsnprintf returns the length the whole text would have had, so a cut text is limited to what
    // the buffer holds, less the final zero.
    size_t length = static_cast<size_t>(n) < sizeof text ? static_cast<size_t>(n) : sizeof text - 1;
    if (!console.taken) {
        console.platform->write_stdout(text, length);
        return;
    }
    for (size_t i = 0; i < length; ++i) {
        if (text[i] == '\n')
            next_line();
        else
            put_at_cursor(static_cast<uint8_t>(text[i]), false);
    }
}

void take_terminal()
{
    // A non-null result is the reason for failure. The taken flag is still false then, so
    // exit_program makes no attempt to hand the terminal back.
    if (const char* reason = console.platform->take_terminal()) {
        char line[256];
        int n = std::snprintf(line, sizeof line, "%s\n", reason);
        size_t length = n < 0 ? 0 : static_cast<size_t>(n);
        console.platform->write_stderr(line, length < sizeof line ? length : sizeof line - 1);
        exit_program(1);
    }
    console.taken = true;
}

void hand_back_terminal()
{
    if (!console.taken) return;
    // Cleared before the platform call; a second call returns early, and std_printf goes to the
    // real standard output from here on.
    console.taken = false;
    console.platform->hand_back_terminal();
}

bool terminal_taken()
{
    return console.taken;
}

void exit_program(int status)
{
    hand_back_terminal();
    console.platform->exit_process(status);
    std::abort(); // exit_process does not return
}

bool file_exists(const char* name)
{
    return console.platform->file_exists(name);
}

void start_program(const char* path, char* const argv[])
{
    // The terminal goes back first, so the started program does not find it in this program's
    // hands.
    hand_back_terminal();
    console.platform->start_program(path, argv);
}
