// The map warping box: an episode and map for ZOLT or MORVANE, a map for
// ZOLT2, and a map and a player class for TAVIR.
#pragma once

#include <cstdint>

// The entry of the main-window item `id`: main_item::zolt_or_morvane,
// zolt2_map or tavir_map.
void warp_entry(int16_t id);
// Opens "Select Class" until a class is chosen with Enter; returns it, 0 to 3.
int16_t class_picker();

void reset_warp();
