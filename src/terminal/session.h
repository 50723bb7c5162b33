// The terminal session: taking the terminal (its modes, its file status
// flags, the program's own screen), handing it back as it was found, and the
// signals that end, stop, resume or resize the program while it holds the
// terminal.
#pragma once

#include "terminal/capabilities.h"

// Takes the terminal on standard input and output: raw keys, no echo,
// blocking reads, the program's own screen and the keypad's sequences.
// Returns nullptr, or the reason the terminal's modes could not be taken
// (then nothing has changed).
const char* take_session(const TerminalEntry& entry);
// Gives everything back as take_session found it; the pen and the cursor
// have been made the user's already.
void hand_back_session();
bool session_taken();

// Set by the signal handlers, taken by the key loop.
bool take_resize();
bool take_redraw();

// Ends the program as signal `sig` would, after giving the terminal back:
// for a terminal that went away without a hangup signal.
[[noreturn]] void end_as_signal(int sig);
