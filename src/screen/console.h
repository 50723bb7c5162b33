// The console: the 80x25 cell buffer, the cursor, the text attribute, keys,
// tones, standard output and the process services, on top of one Platform.
// Cell operations take 0-based column and row; cursor operations are 1-based
// (column 1-80, row 1-25).
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/cell.h"
#include "platform/keys.h"
#include "platform/platform.h"

// Connects the console to its platform and puts it in its start state: blank
// light-grey cells standing for the user's screen, cursor at 1,1.
void console_attach(Platform& platform);
Platform& console_platform();

// Cells, 0-based. Writes outside the screen are dropped.
Cell screen_cell(int x, int y);
void put_char(int x, int y, uint8_t ch);
void put_attr(int x, int y, uint8_t attr);
void put_cell(int x, int y, uint8_t ch, uint8_t attr);
void copy_screen_out(Cell* to);
void copy_screen_in(const Cell* from);
void copy_row_out(int y, Cell* to);
void copy_row_in(int y, const Cell* from);
const Cell* screen_cells_now();

// Cursor and the text attribute, 1-based.
void set_cursor(int col, int row);
int cursor_col();
int cursor_row();
// The cursor to the cell it rests on in every window while no field is
// edited (1-based 17, 22).
void park_cursor();
void set_foreground(int colour);
void set_background(int colour);
// Both colours of the text attribute, the foreground first.
void set_colours(int foreground, int background);
uint8_t text_attribute();
// Formatted text at the cursor in the text attribute; every byte is shown as
// its glyph.
void cursor_printf(const char* format, ...) __attribute__((format(printf, 1, 2)));
void cursor_write(const char* text);
// Clears the screen in the text attribute; the cursor goes to 1,1.
void clear_screen();

// Keys. read_key_word shows the screen first, so it is current while the
// program waits. These reads pass the mouse over.
KeyWord read_key_word();
KeyWord read_key_word_extended();
bool key_waiting();
// A key's character; an extended key gives 0, then its scan code.
int read_char();

// What a click may be aimed at, for a reader of clicks: a number for the
// item, row or key label at (x, y), 0-based, -1 for none.
using ClickTarget = int (*)(int x, int y);

// The reads that answer the mouse too: key::mouse (or mouse_char) and the
// event in `mouse`, a turn of the wheel or a click. A click is a press and
// its release on the same target, at the press's cell, as buttons work
// everywhere: a press alone does nothing, a release on another target (or
// a key between them) lets the press go.
KeyWord read_key_or_mouse(bool extended, MouseEvent& mouse, ClickTarget target_of);
inline constexpr int mouse_char = -1000;
int read_char_or_mouse(MouseEvent& mouse, ClickTarget target_of);

// Speaker and time.
void tone_on(int hz);
void tone_off();
void wait_ms(int ms);
// A tone of `hz` for `ms`, where there is a speaker (the names are in tones.h).
struct Tone {
    int hz;
    int ms;
};
void sound(Tone t);

// Standard output: into the cell buffer at the cursor while the terminal is
// taken (characters only), to the real standard output otherwise.
void std_printf(const char* format, ...) __attribute__((format(printf, 1, 2)));

// The terminal.
void take_terminal();
void hand_back_terminal();
bool terminal_taken();

// Process.
[[noreturn]] void exit_program(int status);
bool file_exists(const char* name);
void start_program(const char* path, char* const argv[]);
