// What differs between machines: the keyboard, showing the screen, the speaker
// and time, the terminal itself, standard output, and the process services.
// The Console sits on top of exactly one Platform.
#pragma once

#include <cstddef>

#include "platform/cell.h"
#include "platform/keys.h"

class Platform {
public:
    virtual ~Platform() = default;

    // The next key word, or key::mouse for a click or a turn of the wheel;
    // blocks. `extended` asks for the extended-keyboard form.
    virtual KeyWord read_key(bool extended) = 0;
    // What the mouse did, for the last key::mouse.
    virtual MouseEvent mouse_event() = 0;
    virtual bool key_waiting() = 0;

    // Make the terminal show these 80x25 cells and the cursor (1-based).
    virtual void show(const Cell* cells, int cursor_col, int cursor_row) = 0;

    // Whether tones can be heard; without a speaker a click is silent and
    // takes no time, so nothing is shown or waited for it.
    virtual bool speaker() = 0;
    virtual void tone_on(int hz) = 0;
    virtual void tone_off() = 0;
    virtual void wait_ms(int ms) = 0;

    // Take the terminal for the program's own screen. Returns nullptr, or a
    // one-line reason why it cannot be taken.
    virtual const char* take_terminal() = 0;
    // Give the terminal back as it was before take_terminal.
    virtual void hand_back_terminal() = 0;

    // Standard output while the terminal is not taken.
    virtual void write_stdout(const char* text, size_t length) = 0;
    // Standard error: why the terminal cannot be taken.
    virtual void write_stderr(const char* text, size_t length) = 0;
    [[noreturn]] virtual void exit_process(int status) = 0;

    virtual bool file_exists(const char* name) = 0;
    // Runs `path` in place of this program; returns only if that fails.
    virtual void start_program(const char* path, char* const argv[]) = 0;
};
