#include "core/warp.h"

void warp_entry(int16_t) {}
int16_t class_picker() { return 0; }
void reset_warp() {}
