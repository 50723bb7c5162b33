// The program's lowest-level output: whole writes to a file descriptor and
// waits, both carried on across signals. Every call here is safe in a signal
// handler.
#pragma once

#include <cstddef>

// Waits `ms` milliseconds, also across signals.
void sleep_ms(int ms);

// Writes all bytes to standard output (or `fd`), retrying short writes;
// stops at the first error, as there is nowhere left to report it.
void write_all(const char* bytes, size_t length);
void write_all_to(int fd, const char* bytes, size_t length);

// Writes to standard output what it can without waiting: a terminal that
// has stopped reading must not keep a signal handler, and so the program,
// from ending.
void write_without_blocking(const char* bytes, size_t length);
