// The program's five stored windows.
#pragma once

#include <cstdint>

#include "screen/window_picture.h"

enum class WindowId { main, add_wads, select_class, phone_book, phone_entry };
inline constexpr int window_count = 5;

// The stored description, ready for draw_window.
const uint8_t* window_desc(WindowId id);
// The picture the description was made from.
const WindowPicture& window_picture(WindowId id);
