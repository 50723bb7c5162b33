// The terminal's entry in the terminfo database: the strings and flags the
// platform sends and reads. The one file of the program that uses the
// terminal library; what it reads is handed on as plain strings.
#pragma once

#include "terminal/encoder.h"
#include "terminal/key_decoder.h"

struct TerminalEntry {
    TerminalStrings output; // what frames are drawn with
    KeyDecoder keys;
    // Taking and handing back the terminal.
    char smcup[cap_size]; // to the program's own screen
    char rmcup[cap_size];
    char smkx[cap_size]; // keys send their keypad sequences
    char rmkx[cap_size];
    char enacs[cap_size]; // makes the line-drawing set ready for use
    char op[cap_size];    // the terminal's own colours
    int height; // the entry's size, where the terminal tells none
    int width;
};

// Reads the entry of the terminal type in TERM for the terminal on `fd`.
// Returns nullptr, or a one-line reason why the terminal cannot be used: an
// unknown type, or one that cannot place the cursor.
const char* read_terminal_entry(int fd, bool utf8, TerminalEntry& entry);
