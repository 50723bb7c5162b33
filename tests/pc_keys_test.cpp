// What the terminal delivers, as PC key words.
#include <gtest/gtest.h>

#include "platform/pc_keys.h"
#include "support/test_name.h"

namespace {

// The word expected for a character has the scan code in its high byte and the character code in
// its low one: 'D' is 0x2044 and 'd' 0x2064, one key, 0x20, with two characters.
struct CharCase {
    char32_t ch;
    KeyWord word;
};

// The cast prints the character as a number, and std::hex stays set on the stream, so the word
// comes out in hexadecimal too.
void PrintTo(const CharCase& c, std::ostream* os)
{
    *os << "U+" << std::hex << static_cast<unsigned>(c.ch) << " as " << c.word;
}

class CharKeys : public ::testing::TestWithParam<CharCase> {};

TEST_P(CharKeys, MapLikeAUsKeyboard)
{
    EXPECT_EQ(pc_key_for_char(GetParam().ch), GetParam().word);
}

INSTANTIATE_TEST_SUITE_P(
    Table, CharKeys,
    ::testing::Values(CharCase{'D', 0x2044}, CharCase{'d', 0x2064}, CharCase{'a', 0x1E61}, CharCase{'z', 0x2C7A},
                      CharCase{' ', 0x3920}, CharCase{'1', 0x0231}, CharCase{'0', 0x0B30}, CharCase{';', 0x273B},
                      CharCase{'<', 0x333C}, CharCase{'=', 0x0D3D}, CharCase{'S', 0x1F53}, CharCase{'H', 0x2348},
                      CharCase{'P', 0x1950}, CharCase{'K', 0x254B}, CharCase{'M', 0x324D}, CharCase{'~', 0x297E},
                      CharCase{'{', 0x1A7B}, CharCase{'\\', 0x2B5C}, CharCase{'"', 0x2822}, CharCase{'?', 0x353F},
                      // Control characters.
                      CharCase{'\r', key::enter}, CharCase{'\n', key::enter}, CharCase{0x7F, key::backspace},
                      CharCase{0x08, key::backspace}, CharCase{'\t', key::tab}, CharCase{0x1B, key::esc}, CharCase{0x01, 0x1E01},
                      CharCase{0x03, 0x2E03}, CharCase{0x1A, 0x2C1A}, CharCase{0x00, 0x0300},
                      // Characters of code page 437 beyond ASCII; none else.
                      CharCase{U'é', 0x0082}, CharCase{U'½', 0x00AB}, CharCase{U'€', 0}, CharCase{U'中', 0}),
    [](const auto& info) {
        char32_t c = info.param.ch;
        // The bound is tested first because std::isalnum is defined only for EOF and values that
        // fit an unsigned char, which 0x4E2D does not.
        if (c < 0x80 && std::isalnum(static_cast<int>(c)))
            return std::string(std::isupper(static_cast<int>(c)) ? "capital_" : "") + static_cast<char>(c);
        // Googletest takes only letters, digits and underscores in a name and wants each name
        // once, so the other characters go by their code: '\r' gives U000D and '\n' U000A, though
        // both map to Enter.
        char code[16];
        std::snprintf(code, sizeof code, "U%04X", static_cast<unsigned>(c));
        return std::string(code);
    });

TEST(NamedKeys, CursorAndFunctionKeys)
{
    EXPECT_EQ(pc_key_for_named(NamedKey::up, false), 0x4800);
    EXPECT_EQ(pc_key_for_named(NamedKey::down, false), 0x5000);
    EXPECT_EQ(pc_key_for_named(NamedKey::left, false), 0x4B00);
    EXPECT_EQ(pc_key_for_named(NamedKey::right, false), 0x4D00);
    EXPECT_EQ(pc_key_for_named(NamedKey::pgup, false), 0x4900);
    EXPECT_EQ(pc_key_for_named(NamedKey::pgdn, false), 0x5100);
    EXPECT_EQ(pc_key_for_named(NamedKey::home, false), 0x4700);
    EXPECT_EQ(pc_key_for_named(NamedKey::end, false), 0x4F00);
    EXPECT_EQ(pc_key_for_named(NamedKey::ins, false), 0x5200);
    EXPECT_EQ(pc_key_for_named(NamedKey::del, false), 0x5300);
    EXPECT_EQ(pc_key_for_named(NamedKey::f1, false), 0x3B00);
    EXPECT_EQ(pc_key_for_named(NamedKey::f2, false), 0x3C00);
    EXPECT_EQ(pc_key_for_named(NamedKey::f3, false), 0x3D00);
    EXPECT_EQ(pc_key_for_named(NamedKey::f10, false), 0x4400);
    // F12 does not continue the run from F1: F10 has 0x3B + 9 = 0x44 in its high byte, but the
    // same sum for F12 would give 0x46.
    EXPECT_EQ(pc_key_for_named(NamedKey::f12, false), 0x8600);
    EXPECT_EQ(pc_key_for_named(NamedKey::backspace, false), 0x0E08);
}

TEST(NamedKeys, KeypadEnterDiffersOnlyInTheExtendedRead)
{
    EXPECT_EQ(pc_key_for_named(NamedKey::keypad_enter, false), 0x1C0D);
    EXPECT_EQ(pc_key_for_named(NamedKey::keypad_enter, true), 0xE00D);
}

// Case is lost because both letters share a scan code: 'd' is 0x2064 in the table above and 0x2000
// with Alt. The space has no Alt word and gives 0.
TEST(AltKeys, AreTheScanCodeWithCharacterZero)
{
    EXPECT_EQ(pc_alt_key('d'), 0x2000);
    EXPECT_EQ(pc_alt_key('D'), 0x2000);
    EXPECT_EQ(pc_alt_key('x'), 0x2D00);
    EXPECT_EQ(pc_alt_key(' '), 0);
}

} // namespace
