// The line editor: what each key word does to the text, the result, the tones.
#include <gtest/gtest.h>

#include <cstring>

#include "screen/console.h"
#include "screen/line_editor.h"
#include "support/screen_text.h"
#include "support/scripted_platform.h"

namespace {

// limit is one more than the number of characters the editor takes, so 10 allows nine. result is
// the code of the key that ended the edit, 13 for Enter and 27 for Esc.
struct EditCase {
    const char* name;
    const char* start;
    int limit;
    std::vector<KeyWord> keys;
    const char* expected;
    int16_t result;
    int tones;
};

// GoogleTest finds this by argument-dependent lookup when it prints the parameter of a failed
// case; without it the struct would come out as raw bytes.
void PrintTo(const EditCase& c, std::ostream* os)
{
    *os << c.name;
}

class LineEditor : public ::testing::TestWithParam<EditCase> {};

TEST_P(LineEditor, EditsInPlace)
{
    const EditCase& c = GetParam();
    ScriptedPlatform p;
    p.keys(c.keys);
    console_attach(p);
    // These colours differ from the 0F expected below, so the checks fail unless edit_line sets
    // white on black itself and leaves it set.
    set_foreground(14);
    set_background(1);
    char buffer[64] = {};
    std::strcpy(buffer, c.start);
    const Field field{0, 10, 5, 40, 0, 0, 0, 0};
    int16_t r = edit_line(field, buffer, c.limit);
    EXPECT_EQ(r, c.result);
    EXPECT_STREQ(buffer, c.expected);
    int tones = 0;
    for (const Click& k : p.clicks) {
        EXPECT_EQ(k, (Click{2500, 3}));
        ++tones;
    }
    EXPECT_EQ(tones, c.tones);
    // The field shows the text in white on black, the cursor just after it.
    std::string shown = region_text(screen_cells_now(), 10, 5, 40, 1);
    // Padding to the full width of 40 catches characters that a backspace left on the screen.
    EXPECT_EQ(shown, std::string(c.expected) + std::string(40 - std::strlen(c.expected), ' '));
    EXPECT_EQ(row_colours(screen_cells_now(), 10, 5, 40), "0-39: 0F");
    // The field starts at column 10 counted from 0, while the cursor is counted from 1: after abc
    // it stands at 14.
    EXPECT_EQ(cursor_col(), 11 + static_cast<int>(std::strlen(c.expected)));
    EXPECT_EQ(cursor_row(), 6);
    EXPECT_EQ(text_attribute(), 0x0F);
}

KeyWord ch(char c)
{
    return typed(c);
}

// In the last case limit 3 allows two characters. x is refused at abcd, abc and ab, each time
// followed by a backspace, which makes six tones; only then is there room for y after the a. The
// control words include 0x320D, whose low byte is 13, so the editor must not take it for Enter.
// From tab to 0x00FF they are ten words and give ten tones.
INSTANTIATE_TEST_SUITE_P(
    Keys, LineEditor,
    ::testing::Values(
        EditCase{"typing_and_enter", "", 10, {ch('a'), ch('b'), ch('c'), key::enter}, "abc", 13, 0},
        EditCase{"enter_on_unchanged_text", "555", 15, {key::enter}, "555", 13, 0},
        EditCase{"esc_keeps_what_was_typed", "1", 15, {ch('2'), ch('3'), key::esc}, "123", 27, 0},
        EditCase{"limit_two_takes_one", "", 2, {ch('a'), ch('b'), key::enter}, "a", 13, 1},
        EditCase{"limit_28_refuses_the_28th",
                 "",
                 28,
                 {ch('a'), ch('b'), ch('c'), ch('d'), ch('e'), ch('f'), ch('g'), ch('h'), ch('i'),   ch('j'),
                  ch('k'), ch('l'), ch('m'), ch('n'), ch('o'), ch('p'), ch('q'), ch('r'), ch('s'),   ch('t'),
                  ch('u'), ch('v'), ch('w'), ch('x'), ch('y'), ch('z'), ch('1'), ch('2'), key::enter},
                 "abcdefghijklmnopqrstuvwxyz1",
                 13,
                 1},
        EditCase{"backspace_on_empty_sounds", "", 10, {key::backspace, key::enter}, "", 13, 1},
        EditCase{"backspace_deletes_and_sounds", "ab", 10, {key::backspace, key::enter}, "a", 13, 1},
        EditCase{"left_is_backspace", "ab", 10, {key::left, key::left, key::left, key::enter}, "", 13, 3},
        EditCase{"right_only_sounds", "ab", 10, {key::right, key::enter}, "ab", 13, 1},
        EditCase{"z_accepted_brace_refused", "", 10, {ch('z'), ch('{'), ch('|'), ch('}'), ch('~'), key::enter}, "z", 13, 4},
        EditCase{"space_accepted_first", "", 10, {ch(' '), ch('x'), key::enter}, " x", 13, 0},
        EditCase{"control_words_refused",
                 "",
                 10,
                 {key::tab, 0x2308 /* Ctrl+H */, 0x320D /* Ctrl+M */, 0x1A1B /* Ctrl+[ */, 0x0E7F, key::f(1), key::up, key::del,
                  0x0082 /* é */, 0x00FF, key::enter},
                 "",
                 13,
                 10},
        EditCase{"overlong_start_shortens_before_taking_more",
                 "abcd",
                 3,
                 {ch('x'), key::backspace, ch('x'), key::backspace, ch('x'), key::backspace, ch('y'), key::enter},
                 "ay",
                 13,
                 6}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Fields, ClearFieldPaintsTheTextAttributeAndParksAtTheBottomLeft)
{
    ScriptedPlatform p;
    console_attach(p);
    set_foreground(15);
    set_background(1);
    const Field field{0, 53, 12, 3, 0, 0, 0, 0};
    clear_field(field);
    // The field covers columns 53 to 55, which are offsets 1 to 3 of the five cells read from 52.
    // The cells on either side keep 07, so painting one cell too far fails.
    EXPECT_EQ(row_colours(screen_cells_now(), 52, 12, 5), "0: 07, 1-3: 1F, 4: 07");
    EXPECT_EQ(cursor_col(), 1);
    EXPECT_EQ(cursor_row(), 25);
    goto_field(field);
    EXPECT_EQ(cursor_col(), 54);
    EXPECT_EQ(cursor_row(), 13);
}

} // namespace
