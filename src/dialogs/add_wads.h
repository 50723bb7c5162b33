// The "Add WADfiles" dialog.
#pragma once

void add_wads_dialog();
void reset_add_wads();
