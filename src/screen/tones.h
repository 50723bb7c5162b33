// The speaker's sounds: the menus' clicks, a pitch for each way a menu is
// left, and the short high tone of a refused key or a failed step.
#pragma once

#include "screen/console.h"

namespace tone {
inline constexpr Tone move{50, 10};     // the highlight moves to another item
inline constexpr Tone choose{2000, 10}; // Enter or Space chooses the item
inline constexpr Tone leave{3000, 10};  // Esc leaves the menu
inline constexpr Tone key{50, 10};      // F1, F2, F3, F10 or Del ends the menu
inline constexpr Tone error{2500, 3};
} // namespace tone
