// The 25 selectable places of the main window and their neighbour links.
#pragma once

#include "screen/menu.h"

inline constexpr int main_menu_entries = 26;

extern Menu main_menu;

void reset_main_menu();
