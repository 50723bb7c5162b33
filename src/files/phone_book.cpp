#include "files/phone_book.h"

int16_t load_phone_book() { return 0; }
int16_t save_phone_book() { return 0; }
void reset_phone_book() {}
