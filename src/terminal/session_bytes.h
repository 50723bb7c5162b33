// What the session writes as it takes the terminal, leaves it at a signal,
// takes it again after a stop and hands it back: prepared once from the
// terminal's entry, so the signal handlers only copy bytes out.
#pragma once

#include <cstddef>

#include "terminal/capabilities.h"

struct PreparedBytes {
    char text[1024];
    size_t length = 0;
    int wait_ms = 0; // what the strings ask to be waited for, where they carry no pad bytes
};

struct SessionBytes {
    PreparedBytes start;   // taking the terminal
    PreparedBytes restore; // a signal's way out: the pen and cursor first, as the frame may be half drawn
    PreparedBytes resume;  // back in after a stop
    PreparedBytes leave;   // the orderly way out, after the encoder has given back the pen and the cursor
};

// The bytes of `entry`'s terminal, with their pad characters.
void prepare_session_bytes(const TerminalEntry& entry, SessionBytes& bytes);
