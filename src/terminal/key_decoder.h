// What a terminal sends for each key, back into PC key words: the key
// sequences of the terminal's entry and those that terminals send whatever
// their entry says, UTF-8 or single-byte characters, Esc alone and Alt with
// a letter. Pure: bytes in, key words out.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/keys.h"
#include "platform/pc_keys.h"

struct KeySequence {
    char bytes[16];
    uint8_t length;
    NamedKey key;
};

struct KeyDecoder {
    KeySequence sequences[96];
    int count = 0;
    bool utf8 = true;   // characters arrive as UTF-8, else one byte each
    bool mouse = false; // the terminal reports the mouse, "\E[M" is its
};

// The terminfo capabilities of the keys, in the order they are bound.
struct KeyCapability {
    const char* name;
    NamedKey key;
};
extern const KeyCapability key_capabilities[];
extern const int key_capability_count;

// Adds a sequence; one that is empty, too long, or already known is passed
// over, so the first binding of a sequence holds.
void add_key_sequence(KeyDecoder& d, const char* bytes, NamedKey key);
// The sequences that terminals send whatever their entry says.
void add_common_key_sequences(KeyDecoder& d);

enum class Decoded {
    need_more, // the bytes so far may be the start of a longer key
    key,       // a key: `word`
    dropped,   // bytes that are no key, to be thrown away
    mouse,     // a mouse report: `mouse`
};

// A mouse report as the terminal sends it: the xterm button code (0 the
// left button, 64 and 65 the wheel, 32 added for motion), a press or a
// release, and the terminal cell, 1-based.
struct MouseReport {
    int button;
    bool release;
    int col;
    int row;
};

struct DecodeResult {
    Decoded what;
    size_t used; // bytes taken from the front
    KeyWord word;
    MouseReport mouse = {};
};

// Decodes the first key in `bytes`. With `final` no more bytes are to come
// soon (the Esc delay has passed), so what could be the start of a longer
// sequence is taken as it stands. `extended` asks for the extended-keyboard
// words.
DecodeResult decode_key(const KeyDecoder& d, const uint8_t* bytes, size_t n, bool final, bool extended);

// The cell of the 80x25 screen, 0-based, that a report falls on, where the
// screen's first cell stands `off_x` columns and `off_y` rows into the
// terminal, and what it is: a press or a release of the left button (a
// release beside the screen at -1, -1) or a turn of the wheel. False for
// anything else: motion, another button, a press beside the screen.
bool mouse_on_screen(const MouseReport& r, int off_x, int off_y, MouseEvent& event);
