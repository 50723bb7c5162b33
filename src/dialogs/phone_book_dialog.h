// The "Select person to call" dialog.
#pragma once

#include <cstdint>

extern char dial_result[16];

int16_t phone_book_dialog();
void reset_phone_book_dialog();
