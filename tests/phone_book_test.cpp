// The phone book file: reading attempt by attempt, the sort, and writing.
#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <sys/resource.h>

#include "core/program.h"
#include "files/phone_book.h"
#include "screen/console.h"
#include "support/scenario.h"
#include "support/screen_text.h"

namespace {

// An owning copy of one record, so that results can be compared and printed as whole lists while
// the global book is loaded again.
struct Record {
    std::string name, number;
    friend bool operator==(const Record&, const Record&) = default;
};

void PrintTo(const Record& r, std::ostream* os)
{
    *os << "{" << r.name << " | " << r.number << "}";
}

std::vector<Record> book()
{
    std::vector<Record> out;
    // Only the first count records belong to the book; what the slots behind them hold is left
    // out.
    for (int i = 0; i < phone_book.count; ++i) out.push_back({phone_book.records[i].name, phone_book.records[i].number});
    return out;
}

using PhoneBookFile = WithFreshProgram;

struct ReadCase {
    const char* name;
    std::string bytes;
    std::vector<Record> expected; // sorted
};

void PrintTo(const ReadCase& c, std::ostream* os)
{
    *os << c.name;
}

class Reading : public PhoneBookFile, public ::testing::WithParamInterface<ReadCase> {};

TEST_P(Reading, GivesTheRecordsAndCount)
{
    write_file("MODEM.NUM", GetParam().bytes);
    EXPECT_EQ(load_phone_book(), 1);
    EXPECT_EQ(book(), GetParam().expected);
    // The messages come with an error tone, so an empty click list means that the user was told
    // nothing.
    EXPECT_EQ(platform.clicks.size(), 0u) << "no message";
}

std::string records(int n, const char* name_format)
{
    std::string text;
    for (int i = 0; i < n; ++i) {
        char line[64];
        std::snprintf(line, sizeof line, name_format, i);
        text += std::string(line) + "\r\n" + std::to_string(1000 + i) + "\r\n\r\n";
    }
    return text;
}

// Has to format names and numbers as records() does. The order matches the sorted book only if the
// format pads its number, as "Name %02d" does.
std::vector<Record> expected_records(int n, const char* name_format)
{
    std::vector<Record> out;
    for (int i = 0; i < n; ++i) {
        char line[64];
        std::snprintf(line, sizeof line, name_format, i);
        out.push_back({line, std::to_string(1000 + i)});
    }
    return out;
}

// White space before a text is skipped, blank lines included, except that the first name keeps its
// leading blanks; the texts then pair up as name and number. With Ann's number empty this gives
// Ann/Ben, 2/Cid and 3/nothing, and the byte sort puts the digits first. Overlong lines lose their
// end, which does not spill into the next field. Equal names can change places: Sam 1, Sam 2, Al 3
// comes back as Al 3, Sam 2, Sam 1. The text with NUL bytes needs its length, 12, or it would stop
// at the first one.
INSTANTIATE_TEST_SUITE_P(
    Files, Reading,
    ::testing::Values(ReadCase{"two_blocks", "Ann\r\n1\r\n\r\nBen\r\n2\r\n\r\n", {{"Ann", "1"}, {"Ben", "2"}}},
                      ReadCase{"last_number_then_one_line_end", "Ann\r\n1\r\n\r\nBen\r\n2\r\n", {{"Ann", "1"}, {"Ben", "2"}}},
                      ReadCase{"last_number_without_line_end", "Ann\r\n1\r\n\r\nBen\r\n2", {{"Ann", "1"}, {"Ben", "2"}}},
                      ReadCase{"lf_only_and_mixed_ends", "Ann\n1\n\r\nBen\r\n2\n\n", {{"Ann", "1"}, {"Ben", "2"}}},
                      ReadCase{"empty_file", "", {}}, ReadCase{"blank_lines_only", "\r\n  \r\n\t\r\n\r\n", {}},
                      ReadCase{"ends_after_a_name", "Ann\r\n1\r\n\r\nBen", {{"Ann", "1"}, {"Ben", ""}}},
                      ReadCase{"first_line_empty", "\r\n\r\n  555\r\nmore\r\n", {{"  555", "more"}}},
                      ReadCase{"blanks_between_are_skipped",
                               "  Ann  \r\n\r\n\t 1 \r\n\r\n\r\n   Ben\r\n2\r\n",
                               {{"  Ann  ", "1 "}, {"Ben", "2"}}},
                      // Every white-space character is passed over between the lines;
                      // the control characters beside them are text.
                      ReadCase{"every_white_space_character_between",
                               "Ann\r\n\v\f \t1\r\n\f\v\r\nBen\r\n\x1f"
                               "2\r\n\r\n",
                               {{"Ann", "1"},
                                {"Ben", "\x1f"
                                        "2"}}},
                      ReadCase{"empty_number_shifts_the_rest",
                               "Ann\r\n\r\n\r\nBen\r\n2\r\n\r\nCid\r\n3\r\n\r\n",
                               {{"2", "Cid"}, {"3", ""}, {"Ann", "Ben"}}},
                      ReadCase{"ctrl_z_ends_the_text",
                               "Ann\r\n1\r\n\r\n\x1A"
                               "Ben\r\n2\r\n",
                               {{"Ann", "1"}}},
                      ReadCase{"nul_bytes_are_dropped", std::string("A\0nn\r\n1\0\r\n\r\n", 12), {{"Ann", "1"}}},
                      ReadCase{"long_lines_keep_their_start",
                               std::string(40, 'N') + "\r\n" + std::string(20, '9') + "\r\nNext\r\n2\r\n",
                               {{std::string(31, 'N'), std::string(15, '9')}, {"Next", "2"}}},
                      ReadCase{"forty_one_records_read_forty", records(41, "Name %02d"), expected_records(40, "Name %02d")},
                      ReadCase{"sorted_by_bytes",
                               "bob\r\n1\r\n\r\nAlice\r\n2\r\n\r\nBob\r\n3\r\n\r\nAl\r\n4\r\n\r\n",
                               {{"Al", "4"}, {"Alice", "2"}, {"Bob", "3"}, {"bob", "1"}}},
                      ReadCase{"equal_names_keep_their_order",
                               "Sam\r\n1\r\n\r\nSam\r\n2\r\n\r\nAl\r\n3\r\n\r\n",
                               {{"Al", "3"}, {"Sam", "2"}, {"Sam", "1"}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PhoneBookFile, ANumberTheFileLacksIsEmptyNeverAnotherRecordsNumber)
{
    write_file("MODEM.NUM", "Ann\r\n1\r\n\r\nBen\r\n2\r\n\r\n");
    // Leaves "2" as the number in the second slot. The next load puts Cid there and finds no
    // number, so it has to empty the field itself; no reset comes between.
    load_phone_book();
    write_file("MODEM.NUM", "Ann\r\n1\r\n\r\nCid");
    load_phone_book();
    EXPECT_EQ(book(), (std::vector<Record>{{"Ann", "1"}, {"Cid", ""}}));
}

TEST_F(PhoneBookFile, WrittenThenReadGivesTheSameBookSorted)
{
    phone_book.count = 3;
    std::strcpy(phone_book.records[0].name, "Zed");
    std::strcpy(phone_book.records[0].number, "42");
    std::strcpy(phone_book.records[1].name, "Amy Long Name With Spaces");
    std::strcpy(phone_book.records[1].number, "(01) 555-0199");
    std::strcpy(phone_book.records[2].name, "Mo");
    std::strcpy(phone_book.records[2].number, "7,,9#");
    EXPECT_EQ(save_phone_book(), 1);
    // The records are written in the order they have in memory, with Zed first; the sorting
    // happens on loading.
    EXPECT_EQ(read_file("MODEM.NUM"), "Zed\r\n42\r\n\r\nAmy Long Name With Spaces\r\n(01) 555-0199\r\n\r\nMo\r\n7,,9#\r\n\r\n");
    // Clears the book in memory, so that what is compared below can only have come from the file.
    reset_phone_book();
    load_phone_book();
    EXPECT_EQ(book(), (std::vector<Record>{{"Amy Long Name With Spaces", "(01) 555-0199"}, {"Mo", "7,,9#"}, {"Zed", "42"}}));
}

TEST_F(PhoneBookFile, AMissingBookIsToldOnTheBottomRow)
{
    take_terminal();
    // Queued before the load, because the message waits for a key.
    platform.keys({key::down});
    // The dots show which cells the message overwrites: column 0 stays, the text with its trailing
    // blanks takes columns 1 to 61, and 18 dots remain. The attribute 0x1E must survive on the
    // whole row.
    for (int x = 0; x < screen_cols; ++x) put_cell(x, 24, '.', 0x1E);
    EXPECT_EQ(load_phone_book(), 0);
    EXPECT_EQ(region_text(screen_cells_now(), 0, 24, 80, 1),
              ".There's no MODEM.NUM file!  Press a key.                     ..................");
    EXPECT_EQ(row_colours(screen_cells_now(), 0, 24, 80), "0-79: 1E") << "standard output keeps the colours";
    EXPECT_EQ(platform.clicks, (std::vector<Click>{{2500, 3}}));
    // An extended key dismisses it with its first code; its scan code is what
    // the next character read gives.
    EXPECT_EQ(read_char(), 0x50);
}

TEST_F(PhoneBookFile, ASaveThatFailsLeavesTheOldBookAndTellsTheUser)
{
    const std::string old = "Ann\r\n1\r\n\r\n";
    write_file("MODEM.NUM", old);
    take_terminal();
    platform.keys({typed('x')});
    load_phone_book();
    phone_book.count = 2;
    std::strcpy(phone_book.records[1].name, "Ben");
    std::strcpy(phone_book.records[1].number, "2");
    // Declared outside the block so that the result outlives the limit, which has to be gone
    // before the checks. The 'x' queued above answers the message that the save shows.
    int16_t r;
    {
        NoFileGrowth limit;
        r = save_phone_book();
    }
    EXPECT_EQ(r, 0);
    // The failed save must not cost the user the book on disk, so the old bytes have to be there
    // in full and not cut short.
    EXPECT_EQ(read_file("MODEM.NUM"), old);
    EXPECT_EQ(region_text(screen_cells_now(), 1, 24, 44, 1), "Error creating MODEM.NUM file!  Press a key.");
    EXPECT_EQ(phone_book.count, 2) << "the book in memory keeps the new record";
}

} // namespace
