// What the program keeps from its start for its ways out: its arguments, passed
// on to the next program, and the cursor, put back at every exit.
#pragma once

#include <cstdint>

struct ProgramArgs {
    int16_t count;
    char** vector;
};

struct CursorPosition {
    int col; // 1-based
    int row;
};

extern ProgramArgs program_args;
extern CursorPosition saved_cursor;
