// Turns what a terminal delivers (characters and named keys) into PC key words,
// as a US keyboard would produce them. Knows nothing of any terminal library.
#pragma once

#include <cstdint>

#include "platform/keys.h"

enum class NamedKey {
    up,
    down,
    left,
    right,
    pgup,
    pgdn,
    home,
    end,
    ins,
    del,
    keypad_centre,
    f1,
    f2,
    f3,
    f4,
    f5,
    f6,
    f7,
    f8,
    f9,
    f10,
    f11,
    f12,
    keypad_enter,
    backspace,
    back_tab,
};

// The key word of a typed character: printable ASCII with its key's scan code,
// the control characters as Enter, Tab, Backspace, Esc or Ctrl+letter, and any
// other character that code page 437 holds with scan code 0. Returns 0 for a
// character that no PC key produces.
KeyWord pc_key_for_char(char32_t ch);

// The key word of a named key. `extended` selects the extended-keyboard read,
// in which the keypad's Enter has scan code 0xE0.
KeyWord pc_key_for_named(NamedKey k, bool extended);

// Alt held with the key of `ch` (Esc followed at once by it): the key's scan
// code with character 0. Returns 0 when `ch` has no key of its own.
KeyWord pc_alt_key(char32_t ch);
