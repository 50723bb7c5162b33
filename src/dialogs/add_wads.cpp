#include "dialogs/add_wads.h"

void add_wads_dialog() {}
void reset_add_wads() {}
