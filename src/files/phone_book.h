// The phone book file "MODEM.NUM" and the book in memory: per record a name
// line, a number line and an empty line.
#pragma once

#include <cstdint>

inline constexpr int phone_records = 40;
inline constexpr int phone_name_size = 32;   // 31 characters and the zero
inline constexpr int phone_number_size = 16; // 15 characters and the zero

struct PhoneRecord {
    char name[phone_name_size];
    char number[phone_number_size];
};

// Records 0 to count - 1 are the book; while count is below 40, record count
// is the spare slot in which a new entry is built. Reading fills each record
// it reads whole (a number the file lacks is empty) and touches no other, so
// the spare slot keeps an entry that was not added.
struct PhoneBook {
    PhoneRecord records[phone_records];
    int16_t count;
};

extern PhoneBook phone_book;

// Reads and sorts the book; a file without text is a book of no records.
// 0 when the file does not open or is no regular file (the user has been
// told on the bottom row), 1 otherwise.
int16_t load_phone_book();
// Writes the whole book, so that reading it again gives every record with a
// name and a number unchanged. 0 when it could not be written (the user has
// been told; the file on disk is as it was), 1 otherwise.
int16_t save_phone_book();

void reset_phone_book();
