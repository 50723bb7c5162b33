// The terminal's entry in the terminfo database: the strings and flags the
// platform sends and reads. The one file of the program that uses the
// terminal library; what it reads is handed on as plain strings.
#pragma once

#include "terminal/key_decoder.h"
#include "terminal/terminal_strings.h"

struct TerminalEntry {
    TerminalStrings output; // what frames are drawn with
    KeyDecoder keys;
    // Taking and handing back the terminal.
    CapString smcup; // to the program's own screen
    CapString rmcup;
    CapString smkx; // keys send their keypad sequences
    CapString rmkx;
    CapString enacs;    // makes the line-drawing set ready for use
    CapString op;       // the terminal's own colours
    CapString sc;       // saves the cursor's place
    CapString rc;       // and goes back to it
    CapString mouse_on; // the mouse reported, with the extended coordinates; empty: no mouse
    CapString mouse_off;
    CapString underline_cursor;  // the PC's cursor, a blinking underline; empty where it cannot be shaped
    CapString cursor_shape_back; // the terminal's own shape
    int height;                  // the entry's size, where the terminal tells none
    int width;
};

// Reads the entry of the terminal type in TERM for the terminal on `fd`.
// Returns nullptr, or a one-line reason why the terminal cannot be used: an
// unknown type, or one that cannot place the cursor (no cursor address, a
// hard-copy or a generic type).
const char* read_terminal_entry(int fd, bool utf8, TerminalEntry& entry);
