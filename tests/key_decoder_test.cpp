// Bytes from a terminal into PC key words.
#include <gtest/gtest.h>

#include <string>

#include "support/test_name.h"
#include "terminal/key_decoder.h"

namespace {

// Checks the way from terminal bytes to input events in three tables: key bytes through
// decode_key, mouse reports through the same decode_key, and decoded reports through
// mouse_on_screen to a cell of the screen. Each table has a case struct, a fixture, one test body
// and a list of cases. The bodies build a new decoder or event for each case, so no case depends
// on another or on their order. The decoding cases also fix how many bytes are used up, since a
// caller has to know where the next key starts.
struct DecodeCase {
    const char* what;
    std::string bytes;
    // Tells decode_key that the wait for more bytes is over. A lone Esc is then a key, and half a
    // character is dropped instead of waiting.
    bool final;
    // When false, one byte is one character: the byte e9 alone gives the same key word as the two
    // bytes c3 a9 do in UTF-8.
    bool utf8;
    Decoded result;
    // Bytes taken from the front of the input; 0 while the decoder waits, so the same bytes are
    // offered again with more behind them.
    size_t used;
    // Compared only when the result is a key; the other cases fill it with 0.
    KeyWord word;
};

// gtest finds this by the type of its argument, so it has to stand in the namespace of the case
// type. Failures then show the label instead of a dump of the struct's bytes.
void PrintTo(const DecodeCase& c, std::ostream* os)
{
    *os << c.what;
}

class DecodeKey : public ::testing::TestWithParam<DecodeCase> {};

// Bindings go in before the decoding, those of the terminal entry first and the common ones after
// them. The "entry sequence" case expects up, which holds only if the first binding of a sequence
// wins over the later one to down.
TEST_P(DecodeKey, GivesTheKeyAndTakesItsBytes)
{
    const DecodeCase& c = GetParam();
    KeyDecoder d;
    d.utf8 = c.utf8;
    add_key_sequence(d, "\033OA", NamedKey::up);
    add_key_sequence(d, "\177", NamedKey::backspace);
    add_key_sequence(d, "\033[[A", NamedKey::f1);
    add_key_sequence(d, "\033OA", NamedKey::down); // a second binding is passed over
    add_common_key_sequences(d);
    DecodeResult r = decode_key(d, reinterpret_cast<const uint8_t*>(c.bytes.data()), c.bytes.size(), c.final, false);
    // Compared as int so that a failure prints readable numbers.
    EXPECT_EQ(static_cast<int>(r.what), static_cast<int>(c.result));
    EXPECT_EQ(r.used, c.used);
    if (c.result == Decoded::key) {
        EXPECT_EQ(r.word, c.word);
    }
}

// Names for the flag in the table: with soon more bytes may still follow, with final none will.
constexpr bool soon = false, final = true;

// Inputs with a byte left over prove that decoding stops in time. In "\033[99;5~a" the sequence is
// 7 bytes long and the letter stays for the next call; of two Escs one is used. In a key word the
// low byte is the character, so "a" gives 0x1E61 with 0x61 at the end, while Alt+d has 0 there.
// gtest allows no spaces or signs in test names, hence test_name on the labels.
INSTANTIATE_TEST_SUITE_P(
    Bytes, DecodeKey,
    ::testing::Values(DecodeCase{"entry sequence", "\033OA", soon, true, Decoded::key, 3, key::up},
                      DecodeCase{"common sequence after it", "\033[6~x", soon, true, Decoded::key, 4, key::pgdn},
                      DecodeCase{"prefix of a sequence waits", "\033[", soon, true, Decoded::need_more, 0, 0},
                      DecodeCase{"prefix of the linux F1 waits", "\033[[", soon, true, Decoded::need_more, 0, 0},
                      DecodeCase{"Esc alone waits", "\033", soon, true, Decoded::need_more, 0, 0},
                      DecodeCase{"Esc alone after the delay", "\033", final, true, Decoded::key, 1, key::esc},
                      DecodeCase{"Esc then Esc", "\033\033", final, true, Decoded::key, 1, key::esc},
                      DecodeCase{"Alt+d", "\033d", soon, true, Decoded::key, 2, 0x2000},
                      DecodeCase{"unknown sequence dropped whole", "\033[99;5~a", soon, true, Decoded::dropped, 7, 0},
                      DecodeCase{"unknown SS3 sequence dropped", "\033OZa", soon, true, Decoded::dropped, 3, 0},
                      DecodeCase{"single-byte entry sequence", "\177", soon, true, Decoded::key, 1, key::backspace},
                      DecodeCase{"a letter", "a", soon, true, Decoded::key, 1, 0x1E61},
                      DecodeCase{"Enter", "\r", soon, true, Decoded::key, 1, key::enter},
                      DecodeCase{"UTF-8 e-acute", "\xc3\xa9", soon, true, Decoded::key, 2, 0x0082},
                      DecodeCase{"half a UTF-8 character waits", "\xc3", soon, true, Decoded::need_more, 0, 0},
                      DecodeCase{"half a UTF-8 character at the end", "\xc3", final, true, Decoded::dropped, 1, 0},
                      DecodeCase{"a byte that starts no character", "\xff", soon, true, Decoded::dropped, 1, 0},
                      DecodeCase{"a character outside code page 437", "\xe2\x82\xac", soon, true, Decoded::dropped, 3, 0},
                      DecodeCase{"one byte a character outside UTF-8", "\xe9", soon, false, Decoded::key, 1, 0x0082}),
    [](const auto& info) { return test_name(info.param.what); });

} // namespace

namespace {

struct MouseCase {
    const char* what;
    std::string bytes;
    // Goes into the decoder's mouse flag; the "unasked" case shows that a report is still taken
    // whole when it is false.
    bool mouse_on;
    Decoded result;
    size_t used;
    // Column and row are 1-based as the terminal sends them; compared only when the result is a
    // mouse report.
    MouseReport report;
};

void PrintTo(const MouseCase& c, std::ostream* os)
{
    *os << c.what;
}

class DecodeMouse : public ::testing::TestWithParam<MouseCase> {};

// No case here may come out as a key: a report is decoded, waited for or dropped. Otherwise its
// digits and letters would act as typed keys.
TEST_P(DecodeMouse, NeverBecomesKeys)
{
    const MouseCase& c = GetParam();
    KeyDecoder d;
    d.mouse = c.mouse_on;
    add_common_key_sequences(d);
    DecodeResult r = decode_key(d, reinterpret_cast<const uint8_t*>(c.bytes.data()), c.bytes.size(), false, false);
    EXPECT_EQ(static_cast<int>(r.what), static_cast<int>(c.result));
    EXPECT_EQ(r.used, c.used);
    if (c.result == Decoded::mouse) {
        EXPECT_EQ(r.mouse.button, c.report.button);
        EXPECT_EQ(r.mouse.release, c.report.release);
        EXPECT_EQ(r.mouse.col, c.report.col);
        EXPECT_EQ(r.mouse.row, c.report.row);
    }
}

// In the SGR form a final M is a press and a final m a release. In the older form three bytes
// follow the M, each 32 above its value: space, ! and " stand for button 0, column 1 and row 2.
// There # is 35, so button value 3, which means a release and is reported as button 0 released. A
// broken report ends at the byte that breaks it: "\033[<0;4x" is 7 bytes, and "4M" is left.
INSTANTIATE_TEST_SUITE_P(
    Reports, DecodeMouse,
    ::testing::Values(MouseCase{"SGR press", "\033[<0;44;19Mx", true, Decoded::mouse, 11, {0, false, 44, 19}},
                      MouseCase{"SGR release", "\033[<0;44;19m", true, Decoded::mouse, 11, {0, true, 44, 19}},
                      MouseCase{"SGR wheel", "\033[<65;300;120M", true, Decoded::mouse, 14, {65, false, 300, 120}},
                      MouseCase{"SGR motion", "\033[<32;5;5M", true, Decoded::mouse, 10, {32, false, 5, 5}},
                      MouseCase{"SGR cut short waits", "\033[<0;44", true, Decoded::need_more, 0, {}},
                      MouseCase{"SGR broken by a final byte ends there", "\033[<0;4x4M", true, Decoded::dropped, 7, {}},
                      MouseCase{"older form", "\033[M !\"", true, Decoded::mouse, 6, {0, false, 1, 2}},
                      MouseCase{"older form, release", "\033[M#!!", true, Decoded::mouse, 6, {0, true, 1, 1}},
                      MouseCase{"older form, wheel up", "\033[M`!!", true, Decoded::mouse, 6, {64, false, 1, 1}},
                      MouseCase{"older form cut short waits", "\033[M!", true, Decoded::need_more, 0, {}},
                      MouseCase{"older form unasked", "\033[M !!", false, Decoded::mouse, 6, {0, false, 1, 1}},
                      MouseCase{"the urxvt form is dropped", "\033[0;5;5Mx", true, Decoded::dropped, 8, {}}),
    [](const auto& info) { return test_name(info.param.what); });

// Where a report falls on the 80x25 screen: its terminal cell, 1-based, less
// the screen's place on the terminal, and only the cells of the screen.
struct MouseCellCase {
    const char* what;
    MouseReport report;
    // Terminal columns left of the screen and rows above it; both are 0 when the screen starts in
    // the terminal's corner.
    int off_x, off_y;
    // The expected return value; false means the report is to be ignored, and the event is then
    // not compared.
    bool taken;
    MouseEvent event;
};

void PrintTo(const MouseCellCase& c, std::ostream* os)
{
    *os << c.what;
}

class MouseCell : public ::testing::TestWithParam<MouseCellCase> {};

TEST_P(MouseCell, IsTheScreenCellUnderIt)
{
    const MouseCellCase& c = GetParam();
    // No accepted case expects the action "other", so a call that returns true without filling the
    // event fails below.
    MouseEvent got{MouseAction::other, -1, -1};
    ASSERT_EQ(mouse_on_screen(c.report, c.off_x, c.off_y, got), c.taken);
    if (!c.taken) return;
    EXPECT_EQ(static_cast<int>(got.action), static_cast<int>(c.event.action));
    EXPECT_EQ(got.x, c.event.x) << "column, 0-based";
    EXPECT_EQ(got.y, c.event.y) << "row, 0-based";
}

// Fills the event of the refused cases, where it is not looked at.
constexpr MouseEvent none{MouseAction::other, 0, 0};

// The cell is the report less 1 less the offset: column 90 with offset 10 gives 79, the last one,
// and column 91 gives 80, which is outside. A press outside the screen is refused, but a release
// of the left button there is taken with the cell -1, -1, so the end of a press is not lost when
// the pointer has left the screen. Motion (32) and the right button (2) are refused even inside.
INSTANTIATE_TEST_SUITE_P(
    Reports, MouseCell,
    ::testing::Values(MouseCellCase{"first cell", {0, false, 1, 1}, 0, 0, true, {MouseAction::press, 0, 0}},
                      MouseCellCase{"last cell", {0, false, 80, 25}, 0, 0, true, {MouseAction::press, 79, 24}},
                      MouseCellCase{"just left of F10=Go", {0, false, 56, 22}, 0, 0, true, {MouseAction::press, 55, 21}},
                      MouseCellCase{"right of the screen", {0, false, 81, 5}, 0, 0, false, none},
                      MouseCellCase{"below the screen", {0, false, 5, 26}, 0, 0, false, none},
                      MouseCellCase{"centred first cell", {0, false, 11, 4}, 10, 3, true, {MouseAction::press, 0, 0}},
                      MouseCellCase{"centred last cell", {0, false, 90, 28}, 10, 3, true, {MouseAction::press, 79, 24}},
                      MouseCellCase{"left of a centred screen", {0, false, 10, 10}, 10, 3, false, none},
                      MouseCellCase{"above a centred screen", {0, false, 20, 3}, 10, 3, false, none},
                      MouseCellCase{"right of a centred screen", {0, false, 91, 10}, 10, 3, false, none},
                      MouseCellCase{"wheel up", {64, false, 30, 8}, 0, 0, true, {MouseAction::wheel_up, 29, 7}},
                      MouseCellCase{"wheel down", {65, false, 30, 8}, 0, 0, true, {MouseAction::wheel_down, 29, 7}},
                      MouseCellCase{"release", {0, true, 30, 8}, 0, 0, true, {MouseAction::release, 29, 7}},
                      MouseCellCase{"release beside the screen", {0, true, 81, 8}, 0, 0, true, {MouseAction::release, -1, -1}},
                      MouseCellCase{"release of the right button", {2, true, 30, 8}, 0, 0, false, none},
                      MouseCellCase{"motion with the button down", {32, false, 30, 8}, 0, 0, false, none},
                      MouseCellCase{"right button", {2, false, 30, 8}, 0, 0, false, none}),
    [](const auto& info) { return test_name(info.param.what); });

} // namespace
