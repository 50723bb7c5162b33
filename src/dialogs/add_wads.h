// "Add WADfiles": the fourteen slots of extra WAD file names, typed, changed
// and deleted in a list.
#pragma once

void add_wads_dialog();
void reset_add_wads();
