// Files as they are found on disks: every kind of damage has a defined
// result, and none can crash the launcher or overrun a buffer.
#include <gtest/gtest.h>

#include "files/phone_book.h"
#include "files/settings.h"
#include "support/scenario.h"

namespace {

// The undamaged text, with LF line ends, that most cases below are cut from. Its last seven bytes
// are "A.WAD\n\n", and the cuts counted back from the end rely on that.
std::string good_settings()
{
    return settings_file_text({{"players", "3"}}, "numwads = 1\nA.WAD\n\n");
}

struct SettingsCase {
    const char* name;
    // A std::string, since some cases hold NUL bytes and need an explicit length: a plain literal
    // would end at the first NUL.
    std::string bytes;
    int status;          // 0: loaded, and the launcher ran
    const char* message; // on status 1
    int16_t players;     // when loaded
    int16_t nettype = 0;
};

// GoogleTest finds this by its name and signature; without it a failing case would be shown as the
// raw bytes of the struct.
void PrintTo(const SettingsCase& c, std::ostream* os)
{
    *os << c.name;
}

class DamagedSettings : public InScratchDirectory, public ::testing::WithParamInterface<SettingsCase> {};

TEST_P(DamagedSettings, HaveADefinedResult)
{
    const SettingsCase& c = GetParam();
    write_file("CM.CFG", c.bytes);
    ScriptedPlatform p;
    p.keys({key::esc});
    ScenarioResult r = run_scenario(p);
    ASSERT_FALSE(r.script_ran_out);
    EXPECT_EQ(r.status, c.status);
    if (c.status == 1) {
        // The whole output is compared, so a refused file must give this one message and nothing
        // else.
        EXPECT_EQ(p.out, c.message);
    }
    if (c.status == 0) {
        EXPECT_EQ(settings.players, c.players);
        // The file is read back after the run: whatever line ends came in, it is saved with CR LF,
        // and an odd nettype such as -25487 is written back as it was loaded.
        EXPECT_EQ(read_file("CM.CFG"),
                  crlf(settings_file_text({{"nettype", std::to_string(c.nettype)}, {"players", std::to_string(c.players)}},
                                          c.players == 3 ? "numwads = 1\nA.WAD\n\n" : "numwads = 0\n\n")));
    }
}

std::string cut(const std::string& s, size_t n)
{
    return s.substr(0, n);
}

// Cutting 2 bytes leaves "A.WAD" without its line end, which still loads; cutting 7 leaves
// "numwads = 1" with no name after it, which is refused. In the megabyte case substr(12) drops as
// many bytes as "nettype = 0\n" has, and 777777777777777 modulo 65536 is 40049, which as a signed
// 16-bit number is -25487. In "nul_bytes" the damaged row stands first, where nettype belongs, so
// its 3 is expected there although the row says players.
INSTANTIATE_TEST_SUITE_P(
    Kinds, DamagedSettings,
    ::testing::Values(
        SettingsCase{"lf_only", good_settings(), 0, "", 3}, SettingsCase{"crlf", crlf(good_settings()), 0, "", 3},
        SettingsCase{"mixed_line_ends", cut(crlf(good_settings()), 100) + good_settings().substr(90), 0, "", 3},
        SettingsCase{"no_final_line_end", cut(good_settings(), good_settings().size() - 2), 0, "", 3},
        SettingsCase{"empty", "", 1, "Can't parse CM.CFG file!\n", 0},
        SettingsCase{"cut_short_in_the_rows", cut(good_settings(), 120), 1, "Can't parse CM.CFG file!\n", 0},
        SettingsCase{"cut_short_in_the_names", cut(good_settings(), good_settings().size() - 7), 1,
                     "Problem reading an external WAD filename in CM.CFG\n", 0},
        // The first 15 digits, kept to 16 bits.
        SettingsCase{"a_megabyte_line", "nettype = " + std::string(1 << 20, '7') + "\n" + good_settings().substr(12), 0, "", 3,
                     -25487},
        SettingsCase{"nul_bytes",
                     std::string("players\0 = 3\0\n", 14) + good_settings().substr(good_settings().find("gametype") - 12), 0, "",
                     3, 3},
        SettingsCase{"ctrl_z_cuts_it_short", cut(good_settings(), 60) + "\x1A" + good_settings().substr(60), 1,
                     "Can't parse CM.CFG file!\n", 0},
        SettingsCase{"binary_noise", std::string("\xff\xfe\x00\x01\x9b[2J\x1b]0;x\x07", 14), 1, "Can't parse CM.CFG file!\n", 0}),
    [](const auto& info) { return std::string(info.param.name); });

struct BookCase {
    const char* name;
    std::string bytes;
    int16_t count;
    std::string first_name;
};

void PrintTo(const BookCase& c, std::ostream* os)
{
    *os << c.name;
}

class DamagedBook : public InScratchDirectory, public ::testing::WithParamInterface<BookCase> {};

TEST_P(DamagedBook, HasADefinedResult)
{
    write_file("MODEM.NUM", GetParam().bytes);
    ScriptedPlatform p;
    // F2 opens the phone book, the first Esc leaves it and the second ends the launcher.
    p.keys({key::f(2), key::esc, key::esc});
    ScenarioResult r = run_scenario(p);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(phone_book.count, GetParam().count);
    EXPECT_EQ(phone_book.records[0].name, GetParam().first_name);
    // Every record is checked, also those past the count. strnlen stops at the array's size, so a
    // result below that size proves there is a terminator inside the array.
    for (const PhoneRecord& rec : phone_book.records) {
        ASSERT_LT(strnlen(rec.name, sizeof rec.name), sizeof rec.name);
        ASSERT_LT(strnlen(rec.number, sizeof rec.number), sizeof rec.number);
    }
}

// Entries come out sorted by name, so "B" then "A" in the file gives "A" first. A name keeps at
// most 31 characters, NUL bytes are dropped, and a last entry without its number still counts.
INSTANTIATE_TEST_SUITE_P(
    Kinds, DamagedBook,
    ::testing::Values(BookCase{"empty", "", 0, ""}, BookCase{"lf_only", "B\n2\n\nA\n1\n\n", 2, "A"},
                      BookCase{"mixed_line_ends", "B\r\n2\n\nA\n1\r\n\r\n", 2, "A"},
                      BookCase{"no_final_line_end", "B\r\n2\r\n\r\nA\r\n1", 2, "A"},
                      BookCase{"a_megabyte_line", std::string(1 << 20, 'M') + "\r\n1\r\n\r\n", 1, std::string(31, 'M')},
                      BookCase{"nul_bytes",
                               std::string("\0Z\0\r\n\0"
                                           "9\r\n",
                                           9),
                               1, "Z"},
                      BookCase{"cut_short", "B\r\n2\r\n\r\nA\r", 2, "A"},
                      BookCase{"binary_noise", std::string("\xff\x01\x9b\r\n\x1b[2J\r\n", 10), 1, "\xff\x01\x9b"}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
