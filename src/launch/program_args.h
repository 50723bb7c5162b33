// The launcher's own command-line arguments, kept from its start: they are
// not read, only passed on to the next program in the response file.
#pragma once

#include <cstdint>

struct ProgramArgs {
    int16_t count;
    char** vector;
};

extern ProgramArgs program_args;
