// The main window as it looks with the default settings: its picture with the
// radio markers and the number to call drawn on it (no highlight).
#pragma once

#include <utility>

#include "screen/stored_windows.h"

inline constexpr std::pair<int, int> radio_marker_cells[] = {
    {18, 6}, {18, 7},  {18, 8},  {18, 10}, {18, 11}, {18, 12}, {18, 14}, {18, 15}, {18, 16}, {18, 18}, {18, 19}, {40, 6}, {40, 7},
    {40, 8}, {40, 10}, {40, 12}, {40, 13}, {40, 15}, {46, 15}, {52, 15}, {58, 15}, {40, 17}, {40, 18}, {40, 19}, {54, 18}};

// Fills 50 x 20 cells; (x, y) are screen positions.
inline void default_main_window(Cell* cells)
{
    picture_cells(window_picture(WindowId::main), cells);
    auto at = [&](int x, int y) -> Cell& { return cells[(y - 3) * 50 + x - 15]; };
    for (auto [x, y] : radio_marker_cells) at(x, y).attr = 0x1E;
    for (auto [x, y] : {std::pair{18, 6}, {18, 10}, {18, 14}, {40, 7}, {40, 15}, {18, 18}}) at(x, y).ch = 0x07;
    at(48, 8).ch = '0';
}
