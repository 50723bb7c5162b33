#include "files/settings_file.h"

void load_settings() {}
void save_settings() {}
