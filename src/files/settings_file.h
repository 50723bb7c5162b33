// The settings file "CM.CFG".
#pragma once

void load_settings();
void save_settings();
