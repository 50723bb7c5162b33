// The menu navigator: a highlight bar moved over the items of a Menu by their
// neighbour links. Item positions are 0-based screen cells.
#pragma once

#include <cstdint>

#include "platform/cell.h"
#include "platform/keys.h"

struct MenuItem {
    int16_t id;
    int16_t x;
    int16_t y;
    int16_t width;
    int16_t left;  // index to move to on Left; no_link none
    int16_t right; // index to move to on Right; no_link none
    int16_t up;    // index to move to on Up; adjacent: the previous entry
    int16_t down;  // index to move to on Down; adjacent: the next entry
};

// The links' two values that name no entry: Left and Right go nowhere, Up
// and Down to the previous or next entry. (0 is a real index for Left and
// Right, so Up and Down can never name entry 0.)
inline constexpr int16_t no_link = -1;
inline constexpr int16_t adjacent = 0;

// A key's label on a window, "F10=Go!": a click on its cells (0-based,
// from x on row y) acts as that key was pressed.
struct KeyLabel {
    int16_t x;
    int16_t y;
    int16_t width;
    KeyWord key;
};

struct Menu {
    const MenuItem* items;
    int16_t current; // where the highlight starts at the next begin_menu
    int16_t count;
    uint8_t attribute;
    const KeyLabel* labels = nullptr; // the key labels of the menu's window
    int16_t label_count = 0;
};

// The label at cell (x, y), or nullptr.
const KeyLabel* label_at(const KeyLabel* labels, int count, int x, int y);

// The characters run_menu acts on: Enter, Space and Esc as themselves, the
// other keys as the character of their scan code, so the typed ";" is F1.
namespace menu_key {
inline constexpr int16_t enter = 13, space = 32, esc = 27;
inline constexpr int16_t f1 = 0x3B, f2 = 0x3C, f3 = 0x3D, f10 = 0x44, del = 0x53;
inline constexpr int16_t up = 0x48, left = 0x4B, right = 0x4D, down = 0x50;
} // namespace menu_key

// The character that ended the last run_menu: 13, 32, 27, or the scan code
// character of F1 (0x3B), F2 (0x3C), F3 (0x3D), F10 (0x44) or Del (0x53).
extern int16_t last_key;

void begin_menu(Menu& menu);
// Returns the id of the active item, or -1 after Esc; sets last_key.
int16_t run_menu();

void reset_navigator();
