// The phone book file "MODEM.NUM" and the book in memory.
#pragma once

#include <cstdint>

int16_t load_phone_book();
int16_t save_phone_book();
void reset_phone_book();
