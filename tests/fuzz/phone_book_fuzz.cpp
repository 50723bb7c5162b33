// The phone book reader on any bytes; whatever it read, every record with a
// name and a number reads back unchanged after the book is written.
#include <algorithm>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "core/program.h"
#include "files/phone_book.h"
#include "fuzz/fuzz_support.h"
#include "screen/console.h"
#include "support/scripted_platform.h"

namespace {

using Record = std::pair<std::string, std::string>;

// The records with a name and a number, the ones the file format carries
// whole, in a fixed order.
std::vector<Record> whole_records()
{
    std::vector<Record> out;
    for (int i = 0; i < phone_book.count; ++i) {
        const PhoneRecord& r = phone_book.records[i];
        if (r.name[0] != '\0' && r.number[0] != '\0') out.emplace_back(r.name, r.number);
    }
    std::sort(out.begin(), out.end());
    return out;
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
    check_texts_are_bounded();
    for (int i = 0; i < phone_book.count; ++i) require(phone_book.records[i].name[0] != '\0', "every record read has a name");
    std::vector<Record> first = whole_records();
    int16_t count = phone_book.count;
    require(save_phone_book() == 1, "the book is written");
    reset_phone_book();
    require(load_phone_book() == 1, "the written book loads");
    require(whole_records() == first, "every whole record reads back unchanged");
    require(phone_book.count == count, "and so does a record without a number");
    return 0;
}
