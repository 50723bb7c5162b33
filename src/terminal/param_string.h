// Terminfo's parameterised strings (cursor moves, repeats, erases), formatted
// without the terminal library, so a move costs a few instructions and the
// output code can be tested on its own. Pure.
#pragma once

#include <cstddef>

// Formats `cap` with up to nine parameters into `out` (`size` bytes, always
// zero-terminated). Returns the length, or -1 when the string uses what this
// formatter does not do (string parameters, for instance) or does not fit:
// the caller then uses the terminal library's own formatter.
int format_param(const char* cap, const int* params, int count, char* out, size_t size);

// Removes terminfo's padding marks, "$<5>", "$<2*/>" and the like, from `cap`
// into `out` (`size` bytes, zero-terminated). Returns the delay the marks ask
// for, in milliseconds, counting only what must be honoured: the mandatory
// marks (with "/") always, the others only with `normal_delays` (a terminal
// without flow control, at or above its padding baud rate). Proportional
// marks ("*") count once.
int strip_padding(const char* cap, char* out, size_t size, bool normal_delays);

// The pad characters that fill a delay of `delay_ms` milliseconds on a line
// of `baud` bits a second, ten bits a character, rounded up; at least one.
int pad_characters(int delay_ms, long baud);

// `text` for a message, at most size - 1 bytes: printable ASCII as it is,
// a control character as ^X (Esc as ^[, DEL as ^?), any other byte as \xNN.
// A text cut short ends in "...".
void visible_text(const char* text, char* out, size_t size);
