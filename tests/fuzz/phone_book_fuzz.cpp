// The phone book reader on any bytes; a book of whole records that the
// writer then makes reads back the same.
#include <cstring>

#include "core/program.h"
#include "files/phone_book.h"
#include "fuzz/fuzz_support.h"
#include "screen/console.h"
#include "support/scripted_platform.h"

namespace {

bool is_white(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

// Records that the file format can hold as they are.
bool whole_records()
{
    for (int i = 0; i < phone_book.count; ++i) {
        const PhoneRecord& r = phone_book.records[i];
        if (r.name[0] == '\0' || r.number[0] == '\0' || is_white(r.name[0]) || is_white(r.number[0])) return false;
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    enter_fuzz_directory();
    lay_file("MODEM.NUM", data, size);
    reset_program_state();
    ScriptedPlatform p;
    console_attach(p);
    require(load_phone_book() == 1, "a file that opens loads");
    require(phone_book.count >= 1, "at least the attempt that ends the reading");
    check_texts_are_bounded();
    if (!whole_records()) return 0;
    PhoneBook first = phone_book;
    require(save_phone_book() == 1, "the book is written");
    reset_phone_book();
    require(load_phone_book() == 1, "the written book loads");
    require(phone_book.count == first.count, "the count reads back the same");
    for (int i = 0; i < first.count; ++i) {
        require(std::strcmp(phone_book.records[i].name, first.records[i].name) == 0, "a name reads back the same");
        require(std::strcmp(phone_book.records[i].number, first.records[i].number) == 0, "a number reads back the same");
    }
    return 0;
}
