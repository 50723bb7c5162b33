// PC key words: scan code in the high byte, character in the low byte.
#pragma once

#include <cstdint>

using KeyWord = uint16_t;

namespace key {
inline constexpr KeyWord esc = 0x011B;
inline constexpr KeyWord backspace = 0x0E08;
inline constexpr KeyWord tab = 0x0F09;
inline constexpr KeyWord back_tab = 0x0F00;
inline constexpr KeyWord enter = 0x1C0D;
inline constexpr KeyWord keypad_enter_extended = 0xE00D;
inline constexpr KeyWord space = 0x3920;
inline constexpr KeyWord up = 0x4800;
inline constexpr KeyWord down = 0x5000;
inline constexpr KeyWord left = 0x4B00;
inline constexpr KeyWord right = 0x4D00;
inline constexpr KeyWord pgup = 0x4900;
inline constexpr KeyWord pgdn = 0x5100;
inline constexpr KeyWord home = 0x4700;
inline constexpr KeyWord end = 0x4F00;
inline constexpr KeyWord keypad_centre = 0x4C00;
inline constexpr KeyWord ins = 0x5200;
inline constexpr KeyWord del = 0x5300;
inline constexpr KeyWord f11 = 0x8500;
inline constexpr KeyWord f12 = 0x8600;
constexpr KeyWord f(int n)
{
    return static_cast<KeyWord>((0x3A + n) << 8);
} // F1 to F10
// Not a key: a mouse event, told by the platform's mouse_event. No PC key
// has this word.
inline constexpr KeyWord mouse = 0xFFFF;
} // namespace key

// What the mouse did, at a cell of the 80x25 screen (0-based column and row):
// the platform reports a press and a release of the left button and the
// wheel; the console makes a press and its release on the same target one
// click, at the press's cell.
enum class MouseAction : uint8_t { press, release, click, wheel_up, wheel_down, other };

struct MouseEvent {
    MouseAction action;
    int16_t x;
    int16_t y;
};

// Scan codes of the keys the extended-keyboard read is looked at for.
namespace scan {
inline constexpr uint8_t esc = 0x01, enter = 0x1C, f1 = 0x3B, up = 0x48, pgup = 0x49, down = 0x50, pgdn = 0x51;
} // namespace scan

constexpr uint8_t scan_code_of(KeyWord k)
{
    return static_cast<uint8_t>(k >> 8);
}
constexpr uint8_t char_of(KeyWord k)
{
    return static_cast<uint8_t>(k & 0xFF);
}
