#include "dialogs/phone_book_dialog.h"

char dial_result[16];

int16_t phone_book_dialog() { return 0; }
void reset_phone_book_dialog() {}
