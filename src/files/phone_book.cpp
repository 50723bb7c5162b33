#include "files/phone_book.h"

#include <cstring>

#include "files/text_file.h"
#include "screen/console.h"

PhoneBook phone_book;

namespace {

const char book_name[] = "MODEM.NUM";

// On the bottom row, through standard output, so the colours stay as they are.
void tell_user(const char* message)
{
    set_cursor(2, 25);
    std_printf("%s                     ", message);
    click(2500, 3);
    read_char();
}

// The characters up to the next line feed, which is left unread. An empty
// line empties the text and fails; the end of the text before any character
// leaves it as it was and fails.
bool read_line(TextReader& in, char* text, size_t size)
{
    if (in.peek() == '\n') {
        text[0] = '\0';
        return false;
    }
    return in.read_to_line_end(text, size);
}

// Blanks and line ends up to the next other character; fails at the end.
bool skip_to_next(TextReader& in)
{
    in.skip_white();
    return in.peek() >= 0;
}

// One attempt: always all four reads.
bool read_record(TextReader& in, PhoneRecord& r)
{
    bool ok = read_line(in, r.name, sizeof r.name);
    ok = skip_to_next(in) && ok;
    ok = read_line(in, r.number, sizeof r.number) && ok;
    ok = skip_to_next(in) && ok;
    return ok;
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

} // namespace

int16_t load_phone_book()
{
    TextReader in;
    if (!in.open(book_name, false)) {
        tell_user("There's no MODEM.NUM file!  Press a key.");
        return 0;
    }
    // The attempt that fails is counted too: in a whole file it is the one
    // whose final skip reaches the end. A 41st record is not read.
    int16_t i = 0;
    while (i < phone_records) {
        bool ok = read_record(in, phone_book.records[i]);
        ++i;
        if (!ok) break;
    }
    phone_book.count = i;
    in.close();
    sort_by_name();
    return 1;
}

int16_t save_phone_book()
{
    ReplacingWriter out;
    bool written = out.open(book_name);
    for (int i = 0; written && i < phone_book.count; ++i) {
        out.put(phone_book.records[i].name);
        out.put("\n");
        out.put(phone_book.records[i].number);
        out.put("\n\n");
    }
    if (!written || !out.commit()) {
        tell_user("Error creating MODEM.NUM file!  Press a key.");
        return 0;
    }
    return 1;
}

void reset_phone_book() { phone_book = PhoneBook{}; }
