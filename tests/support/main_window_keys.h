// Key scripts that act on main-window items, as a user would: move the
// highlight by the menu's links to the item, then press Enter.
#pragma once

#include <vector>

#include "platform/keys.h"

// The arrow keys that move the main menu's highlight from `from` to `to`.
std::vector<KeyWord> main_menu_path(int from, int to);

class MainWindowKeys {
public:
    // Moves to `item` and presses `accept` (Enter by default).
    MainWindowKeys& act(int item, KeyWord accept = key::enter);
    // Only moves the highlight to `item`.
    MainWindowKeys& go(int item);
    MainWindowKeys& type(const char* text);
    MainWindowKeys& key(KeyWord k);
    const std::vector<KeyWord>& keys() const { return keys_; }

private:
    std::vector<KeyWord> keys_;
    int at_ = 0;
};
