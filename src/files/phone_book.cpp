#include "files/phone_book.h"

#include <cstring>

#include "files/safe_writer.h"
#include "files/text_file.h"
#include "screen/console.h"
#include "screen/tones.h"

PhoneBook phone_book;

namespace {

const char book_name[] = "MODEM.NUM";

// On the bottom row, through standard output, so the colours stay as they are.
void tell_user(const char* message)
{
    set_cursor(2, 25);
    std_printf("%s                     ", message);
    sound(tone::error);
    read_char();
}

// The first name of the file: its first line with text, leading blanks
// kept; the empty and blank lines before it are passed over. False when the
// file holds no text.
bool read_first_name(TextReader& in, char* name, size_t size)
{
    for (;;) {
        if (in.peek() < 0) return false;
        if (in.peek() == '\n') {
            in.get();
            continue;
        }
        in.read_to_line_end(name, size);
        if (!is_blank(name)) return true;
    }
}

// Blanks and line ends up to the next other character; false at the end.
bool skip_to_next(TextReader& in)
{
    in.skip_white();
    return in.peek() >= 0;
}

// Reads the book: a name, then its number after any blank lines, then the
// next name after any blank lines. A field the text does not fill is empty;
// what is not read, the spare slot above all, keeps what it held.
int16_t read_records(TextReader& in)
{
    char name[phone_name_size];
    if (!read_first_name(in, name, sizeof name)) return 0;
    int16_t count = 0;
    for (;;) {
        PhoneRecord& r = phone_book.records[count++];
        std::memcpy(r.name, name, sizeof r.name);
        r.number[0] = '\0';
        if (!skip_to_next(in)) break;
        in.read_to_line_end(r.number, sizeof r.number);
        // A 41st record is not read.
        if (!skip_to_next(in) || count == phone_records) break;
        in.read_to_line_end(name, sizeof name);
    }
    return count;
}

bool name_less(const PhoneRecord& a, const PhoneRecord& b)
{
    return std::strcmp(a.name, b.name) < 0; // bytes as unsigned values
}

// Deliberate: an exchange sort, pass after pass until nothing moves, which
// orders records of equal names as the PC launcher does.
void sort_by_name()
{
    bool exchanged = true;
    while (exchanged) {
        exchanged = false;
        for (int i = 0; i < phone_book.count - 1; ++i)
            for (int j = i + 1; j < phone_book.count; ++j)
                if (name_less(phone_book.records[j], phone_book.records[i])) {
                    PhoneRecord t = phone_book.records[i];
                    phone_book.records[i] = phone_book.records[j];
                    phone_book.records[j] = t;
                    exchanged = true;
                }
    }
}

void write_record(SafeWriter& out, const PhoneRecord& r)
{
    out.put(r.name);
    out.put("\n");
    out.put(r.number);
    out.put("\n\n");
}

} // namespace

int16_t load_phone_book()
{
    TextReader in;
    if (!in.open(book_name, false)) {
        tell_user("There's no MODEM.NUM file!  Press a key.");
        return 0;
    }
    phone_book.count = read_records(in);
    in.close();
    sort_by_name();
    return 1;
}

int16_t save_phone_book()
{
    SafeWriter out;
    bool written = out.open(book_name, SaveKind::users_file);
    // Written so that reading the file again gives every record with a name
    // and a number as it is: the records in their order, but for two. The
    // one name that begins with blanks (only the file's first name keeps
    // them) comes first; one record without a number, which would take the
    // next name as its number, comes last, where it shifts nothing. Records
    // without a name, which no reading gives, are left out.
    const PhoneRecord* blank_first = nullptr;
    const PhoneRecord* numberless = nullptr;
    for (int i = 0; i < phone_book.count; ++i) {
        const PhoneRecord& r = phone_book.records[i];
        if (!blank_first && r.number[0] != '\0' && is_blank_char(r.name[0])) blank_first = &r;
    }
    if (written && blank_first) write_record(out, *blank_first);
    for (int i = 0; written && i < phone_book.count; ++i) {
        const PhoneRecord& r = phone_book.records[i];
        if (r.name[0] == '\0' || &r == blank_first) continue;
        if (r.number[0] == '\0') {
            if (!numberless) numberless = &r;
            continue;
        }
        write_record(out, r);
    }
    if (written && numberless) write_record(out, *numberless);
    if (!written || !out.commit()) {
        tell_user("Error creating MODEM.NUM file!  Press a key.");
        return 0;
    }
    return 1;
}

void reset_phone_book()
{
    phone_book = PhoneBook{};
}
