// The entry of a terminal type as the program reads it, for the tests of the
// terminal platform (which link the terminal library).
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>

#include "terminal/capabilities.h"

// At the 80 by 25 size the program draws, whatever the tests run in.
inline TerminalEntry entry_of(const char* type)
{
    setenv("TERM", type, 1);
    setenv("LINES", "25", 1);
    setenv("COLUMNS", "80", 1);
    TerminalEntry entry;
    const char* reason = read_terminal_entry(-1, true, entry);
    EXPECT_EQ(reason, nullptr) << reason;
    unsetenv("LINES");
    unsetenv("COLUMNS");
    return entry;
}
