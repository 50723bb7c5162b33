// The pure parts of the terminal platform: colours, parameterised strings
// and the cell-difference encoder, on strings written out by hand.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <sstream>

#include <cstring>
#include <string>

#include "support/screen_text.h"
#include "support/test_name.h"
#include "terminal/colours.h"
#include "terminal/encoder.h"
#include "terminal/param_string.h"

// Last: the terminal library defines a macro for every capability name.
#include <term.h>

namespace {

using ::testing::HasSubstr;
using ::testing::Not;

// An escape byte comes out as \E here, which is why the encoder's expectations below are written
// that way; a failure then prints readable text instead of acting on the terminal that shows it.
std::string visible(const std::string& bytes)
{
    return visible_bytes(bytes);
}

// The pen is given in the order fg, bg, bold, blink, reverse. Its colours are still PC numbers,
// turned into the terminal's own only later by terminal_colour, and -1 stands where the mode sets
// no colour.
struct PenCase {
    ColourMode mode;
    uint8_t attr;
    Pen pen;
};

void PrintTo(const PenCase& c, std::ostream* os)
{
    *os << "mode " << static_cast<int>(c.mode) << ", attribute 0x" << std::hex << int(c.attr);
}

class PenFor : public ::testing::TestWithParam<PenCase> {};

// The palette stays Palette::pc throughout, so these cases pin what the mode alone does to an
// attribute.
TEST_P(PenFor, IsThePenOfTheMode)
{
    const PenCase& c = GetParam();
    Pen got = pen_for(c.mode, Palette::pc, c.attr);
    EXPECT_EQ(got.fg, c.pen.fg);
    EXPECT_EQ(got.bg, c.pen.bg);
    EXPECT_EQ(got.bold, c.pen.bold);
    EXPECT_EQ(got.blink, c.pen.blink);
    EXPECT_EQ(got.reverse, c.pen.reverse);
}

// An attribute holds the foreground in its low four bits, the background in the next three and
// blink in the top one: 0x9E is foreground 14, background 1, blinking. On eight colours a bright
// foreground becomes its dark one in bold, so 0x1E gives 14 - 8 = 6 and bold. Mono keeps only
// emphasis: 0x70 turns into reverse, 0x1F into bold, and 0x08 into a plain pen.
INSTANTIATE_TEST_SUITE_P(
    Modes, PenFor,
    ::testing::Values(PenCase{ColourMode::palette256, 0x1F, {15, 1}}, PenCase{ColourMode::palette256, 0x9E, {14, 1, false, true}},
                      PenCase{ColourMode::ansi16, 0x08, {8, 0}}, PenCase{ColourMode::ansi8, 0x1E, {6, 1, true}},
                      PenCase{ColourMode::ansi8, 0x7F, {7, 7, true}}, PenCase{ColourMode::ansi8, 0x08, {0, 0, true}},
                      PenCase{ColourMode::mono, 0x70, {-1, -1, false, false, true}},
                      PenCase{ColourMode::mono, 0x1F, {-1, -1, true}}, PenCase{ColourMode::mono, 0x08, {-1, -1}}),
    ([](const auto& info) {
        // Indexed by the value of ColourMode, so the names must stay in the enumeration's order.
        // Mode and attribute together make the test's name, which GoogleTest requires to be
        // unique: the same pair cannot be listed twice.
        static const char* const modes[] = {"mono", "ansi8", "ansi16", "palette256"};
        char attr[8];
        std::snprintf(attr, sizeof attr, "%02X", info.param.attr);
        return std::string(modes[static_cast<int>(info.param.mode)]) + "_" + attr;
    }));

TEST(Colours, EachPcColourHasItsNearestPaletteEntry)
{
    // All of these are 16 or above, in the colour cube and the grey ramp. Light grey shows how
    // close a match can be: entry 248 is 8 + 10 * (248 - 232) = 168, or 0xA8, two away from the
    // PC's 0xAA, while the cube's closest grey is 0xAF, five away.
    const short expected[16] = {16, 19, 34, 37, 124, 127, 130, 248, 240, 63, 83, 87, 203, 207, 227, 231};
    for (int c = 0; c < 16; ++c) EXPECT_EQ(nearest_palette_entry(pc_rgb[c]), expected[c]) << "PC colour " << c;
    EXPECT_EQ(terminal_colour(ColourMode::ansi16, 9), 12) << "light blue is bright blue, ANSI 4 + 8";
    EXPECT_EQ(terminal_colour(ColourMode::ansi8, 9), 4);
}

// Every PC colour by its ANSI number: black, red, green, yellow (the PC's
// brown), blue, magenta, cyan, white, and each bright one eight on; eight
// colours have the dark ones alone.
TEST(Colours, EveryPcColourHasItsAnsiColour)
{
    static const char* const names[16] = {"black",     "blue",          "green",     "cyan",       "red",         "magenta",
                                          "brown",     "light grey",    "dark grey", "light blue", "light green", "light cyan",
                                          "light red", "light magenta", "yellow",    "white"};
    // PC and ANSI numbers hold the same three colour bits with red and blue swapped: PC blue is 1
    // (001) and ANSI blue 4 (100), PC brown 6 (110) and ANSI 3 (011). Bit 3, the brightness, stays
    // in place, so the & 7 below leaves the dark colour: light red 12 is 9 on sixteen colours and
    // 1 on eight.
    const short ansi16[16] = {0, 4, 2, 6, 1, 5, 3, 7, 8, 12, 10, 14, 9, 13, 11, 15};
    for (int pc = 0; pc < 16; ++pc) {
        EXPECT_EQ(terminal_colour(ColourMode::ansi16, pc), ansi16[pc]) << names[pc] << " on 16 colours";
        EXPECT_EQ(terminal_colour(ColourMode::ansi8, pc), ansi16[pc] & 7) << names[pc] << " on 8 colours";
    }
}

// What the terminals show for each colour number: xterm's defaults (st,
// VTE, urxvt and mlterm are alike), and the Linux console's, the PC's own.
// clang-format off
constexpr int xterm_palette[16] = {0x000000, 0xCD0000, 0x00CD00, 0xCDCD00, 0x0000EE, 0xCD00CD, 0x00CDCD, 0xE5E5E5,
                                   0x7F7F7F, 0xFF0000, 0x00FF00, 0xFFFF00, 0x5C5CFF, 0xFF00FF, 0x00FFFF, 0xFFFFFF};
// Indexed by ANSI number like the table above, so a PC colour has to pass through terminal_colour
// before it is looked up. Entry 3 is the PC's brown, not an even yellow.
constexpr int console_palette[16] = {0x000000, 0xAA0000, 0x00AA00, 0xAA5500, 0x0000AA, 0xAA00AA, 0x00AAAA, 0xAAAAAA,
                                     0x555555, 0xFF5555, 0x55FF55, 0xFFFF55, 0x5555FF, 0xFF55FF, 0x55FFFF, 0xFFFFFF};
// clang-format on

double luminance(int rgb)
{
    // Relative luminance as WCAG defines it: each channel, red first, is taken from sRGB back to
    // linear light and then weighted. Black gives 0 and white 1.
    double sum = 0;
    const double weights[3] = {0.2126, 0.7152, 0.0722};
    for (int k = 0; k < 3; ++k) {
        double c = ((rgb >> (16 - 8 * k)) & 0xFF) / 255.0;
        sum += weights[k] * (c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4));
    }
    return sum;
}

// The WCAG ratio. The lighter colour goes on top whichever way round the two are passed, so the
// result runs from 1 for equal colours to 1.05 / 0.05 = 21 for black and white.
double contrast(int a, int b)
{
    double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// Every colour pair the windows use keeps a contrast of at least 2.3:1, the
// design's own for its highlight, on every kind of terminal: the light grey
// behind the highlight, the bars and the titles above all.
TEST(Colours, EveryPairTheWindowsUseStaysReadableOnEachPalette)
{
    // `palette` is what the code under test is told about the terminal and `colours` is what that
    // terminal really shows; the two must describe the same one, or the contrast is measured on
    // the wrong colours.
    struct Kind {
        const char* name;
        ColourMode mode;
        Palette palette;
        const int* colours;
    };
    // Only the attributes in this list are checked, so a pair the windows begin to use has to be
    // added here.
    const uint8_t used[] = {0x07, 0x08, 0x0F, 0x1A, 0x1B, 0x1E, 0x1F, 0x70, 0x71, 0x7F}; // 0x11 is meant unseen
    for (const Kind& k : {Kind{"16 colours, xterm", ColourMode::ansi16, Palette::xterm, xterm_palette},
                          Kind{"8 colours, xterm", ColourMode::ansi8, Palette::xterm, xterm_palette},
                          Kind{"8 colours, the Linux console", ColourMode::ansi8, Palette::pc, console_palette}}) {
        for (uint8_t attr : used) {
            // This follows an attribute the whole way to the screen: pen, then ANSI number, then
            // the colour shown. On the Linux console 0x1E has the pen colour 6 in bold; 6 is ANSI
            // 3, bold makes it 11, and entry 11 is 0xFFFF55.
            Pen pen = pen_for(k.mode, k.palette, attr);
            // Bold shows the bright colour on eight colours.
            int fg = terminal_colour(k.mode, pen.fg) + (k.mode == ColourMode::ansi8 && pen.bold ? 8 : 0);
            // Unlike the foreground, the background is asked for with the palette as well, so its
            // colour may depend on the kind of terminal and not on the mode alone.
            int bg = terminal_background(k.mode, k.palette, pen.bg);
            EXPECT_GE(contrast(k.colours[fg], k.colours[bg]), 2.3) << k.name << ", attribute " << std::hex << int(attr);
        }
    }
    // With 256 colours, the palette entries nearest the PC's.
    // clang-format off
    const int nearest[16] = {0x000000, 0x0000AF, 0x00AF00, 0x00AFAF, 0xAF0000, 0xAF00AF, 0xAF5F00, 0xA8A8A8,
                             0x585858, 0x5F5FFF, 0x5FFF5F, 0x5FFFFF, 0xFF5F5F, 0xFF5FFF, 0xFFFF5F, 0xFFFFFF};
    // clang-format on
    for (uint8_t attr : used)
        EXPECT_GE(contrast(nearest[attr & 15], nearest[attr >> 4]), 2.3) << "256 colours, " << std::hex << int(attr);
}

struct FormatCase {
    const char* name;
    const char* cap;
    std::vector<int> params;
    const char* expected; // nullptr: not for this formatter
};

void PrintTo(const FormatCase& c, std::ostream* os)
{
    *os << visible(c.cap);
}

class FormatParam : public ::testing::TestWithParam<FormatCase> {};

TEST_P(FormatParam, FormatsAsTerminfoMeansIt)
{
    const FormatCase& c = GetParam();
    char out[64];
    // The result is the length written, or -1 for a string the formatter does not handle.
    int n = format_param(c.cap, c.params.data(), static_cast<int>(c.params.size()), out, sizeof out);
    if (!c.expected) {
        EXPECT_EQ(n, -1);
        return;
    }
    // An unexpected -1 is compared as an empty string: cast to size_t as it is, it would ask for
    // an enormous one.
    EXPECT_EQ(visible(std::string(out, n < 0 ? 0 : static_cast<size_t>(n))), visible(c.expected));
}

// Three ranges in one string: below 8 it gives 3 and the number, below 16 it gives 9 and the
// number less 8, and from 16 on the 38;5 form. For 9 the first test fails, the second holds, and 9
// - 8 = 1 makes \E[91m.
const char xterm_setaf[] = "\033[%?%p1%{8}%<%t3%p1%d%e%p1%{16}%<%t9%p1%{8}%-%d%e38;5;%p1%d%;m";

// Some results worked through: %i adds one to both parameters, so 3, 4 becomes 4;5. The repeat
// prints its character once and asks for 5 - 1 = 4 more. A constant %' ' is 32, so 2 and 3 become
// 34 and 35, the characters " and #.
INSTANTIATE_TEST_SUITE_P(
    Strings, FormatParam,
    ::testing::Values(FormatCase{"one_based_cursor_place", "\033[%i%p1%d;%p2%dH", {3, 4}, "\033[4;5H"},
                      FormatCase{"a_number", "\033[%p1%dC", {12}, "\033[12C"},
                      FormatCase{"a_character_and_arithmetic", "%p1%c\033[%p2%{1}%-%db", {'x', 5}, "x\033[4b"},
                      FormatCase{"setaf_below_8", xterm_setaf, {1}, "\033[31m"},
                      FormatCase{"setaf_bright", xterm_setaf, {9}, "\033[91m"},
                      FormatCase{"setaf_of_the_palette", xterm_setaf, {200}, "\033[38;5;200m"},
                      FormatCase{"character_constants_added", "\033=%p1%' '%+%c%p2%' '%+%c", {2, 3}, "\033=\"#"},
                      FormatCase{"zero_padded_number", "\033[%p1%03d", {7}, "\033[007"},
                      FormatCase{"a_string_parameter_is_refused", "%p1%s", {0}, nullptr}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(FormatParam, AgreesWithTheTerminalLibraryOnRealEntries)
{
    const char* caps[] = {"cup", "cuf", "cub", "cuu", "cud", "hpa", "vpa", "ech", "rep", "setaf", "setab"};
    for (const char* type : {"xterm-256color", "xterm", "screen", "tmux-256color", "linux", "vt100", "vt52"}) {
        int status = 0;
        // With a status pointer setupterm returns an error instead of ending the program, so a
        // terminal type this machine has no entry for is passed over.
        if (setupterm(type, -1, &status) != 0) continue;
        for (const char* name : caps) {
            char* cap = tigetstr(name);
            // tigetstr answers null for a capability the entry lacks and -1 for a name that is not
            // a string capability; neither can be formatted.
            if (!cap || cap == reinterpret_cast<char*>(-1)) continue;
            // The values fall on each side of the limits at 8 and 16 in setaf and setab, and have
            // one, two and three digits.
            for (int p : {0, 1, 7, 9, 15, 79, 200}) {
                int params[2] = {p, p + 3};
                // The first parameter of rep is the character itself; a 0 there would put a NUL
                // into the string and cut the comparison short.
                if (std::strcmp(name, "rep") == 0) params[0] = 'x';
                char ours[64];
                ASSERT_GE(format_param(cap, params, 2, ours, sizeof ours), 0) << type << " " << name;
                // Copied at once, since tiparm returns a buffer of the library's that its next
                // call may overwrite.
                std::string theirs = tiparm(cap, params[0], params[1]);
                EXPECT_EQ(visible(ours), visible(theirs)) << type << " " << name << " " << p;
            }
        }
        // Frees the entry setupterm loaded. The strings from tigetstr belong to that entry, so
        // this must come after their last use.
        del_curterm(cur_term);
    }
}

// The marks go in either case; the last argument decides which delays count. With false only those
// marked / do, so $<5> gives 0 and $<50/> gives 50; with true $<5> gives 5. A fraction is rounded
// up, 2.5 to 3, and text between two marks is kept.
TEST(StripPadding, RemovesTheMarksAndCountsWhatMustBeWaited)
{
    char out[64];
    EXPECT_EQ(strip_padding("\033[H$<5>", out, sizeof out, false), 0);
    EXPECT_STREQ(out, "\033[H");
    EXPECT_EQ(strip_padding("\033[H$<5>", out, sizeof out, true), 5);
    EXPECT_EQ(strip_padding("\033[J$<50/>x$<2.5*>", out, sizeof out, false), 50);
    EXPECT_STREQ(out, "\033[Jx");
    EXPECT_EQ(strip_padding("$<2.5*>", out, sizeof out, true), 3);
    EXPECT_EQ(strip_padding("costs $<x> nothing", out, sizeof out, true), 0);
    EXPECT_STREQ(out, "costs $<x> nothing") << "not a padding mark";
}

// A delay is filled with as many characters as the line sends in it, ten
// bits a character: never fewer, so a slow terminal gets its time.
TEST(PadCharacters, FillTheDelayAtTheLinesSpeed)
{
    struct Delay {
        int ms;
        long baud;
        int characters;
    };
    // 9600 baud is 960 characters a second, so 5 ms is 4.8 characters and becomes 5. However short
    // the delay, at least one is sent: 3 ms at 300 baud is 0.09 of a character and becomes 1.
    for (const Delay& d : {Delay{50, 9600, 48}, Delay{5, 9600, 5}, Delay{1, 9600, 1}, Delay{200, 300, 6}, Delay{3, 300, 1},
                           Delay{10, 19200, 20}, Delay{6, 38400, 24}, Delay{100, 1200, 12}, Delay{7, 2400, 2}})
        EXPECT_EQ(pad_characters(d.ms, d.baud), d.characters) << d.ms << " ms at " << d.baud << " baud";
}

// The notice for a terminal too small, at every width from 20 columns and
// every height: its sentence whole, each line within the width, no more
// lines than rows.
TEST(SizeNotice, FitsEveryTerminalFromTwentyColumns)
{
    for (int width = 20; width < 80; ++width)
        for (int height = 1; height <= 25; ++height) {
            char notice[160];
            size_notice(width, height, notice, sizeof notice);
            std::string size = std::to_string(width) + "x" + std::to_string(height);
            // Longest first. The notice may use any of the three, but it must be one of them word
            // for word.
            std::string sentences[] = {"Battlebroker needs an 80x25 terminal; this one is " + size + ".",
                                       "Battlebroker needs 80x25, not " + size + ".", "Needs 80x25."};
            std::string joined, line;
            int rows = 0; // ("lines" is the terminal library's)
            std::istringstream in(notice);
            while (std::getline(in, line)) {
                EXPECT_LE(static_cast<int>(line.size()), width) << size << ": \"" << line << "\"";
                // A line break stands in place of a space, so joining the lines with one space has
                // to give the sentence back; a word split or dropped would not match.
                joined += (joined.empty() ? "" : " ") + line;
                ++rows;
            }
            EXPECT_LE(rows, height) << size;
            EXPECT_TRUE(joined == sentences[0] || joined == sentences[1] || joined == sentences[2]) << size << ": " << joined;
            // The first sentence is 56 characters long with a two-digit height, and one shorter
            // below 10 rows.
            if (width >= 56) {
                EXPECT_EQ(joined, sentences[0]) << "the whole sentence on one line where it fits";
            }
        }
}

// What a message shows of a text from outside: never a control sequence.
TEST(VisibleText, ShowsControlCharactersAndCutsWithAnEllipsis)
{
    struct Case {
        const char* text;
        size_t size;
        const char* shown;
    };
    // The size counts the closing NUL: seven letters just fit in 8 bytes, while ten are cut to
    // four and the dots. A control character is a caret and the character 64 above it, 7 becoming
    // ^G, and bytes from 0x80 are written in hex. The cut never splits such a pair: four escapes
    // would need 9 bytes, so two are shown before the dots.
    for (const Case& c : {Case{"xterm-256color", 64, "xterm-256color"}, Case{"\033]0;owned\007x", 64, "^[]0;owned^Gx"},
                          Case{"a\x7f\x9b\xe9", 64, "a^?\\x9B\\xE9"}, Case{"", 64, ""}, Case{"abcdefghij", 8, "abcd..."},
                          Case{"abcdefg", 8, "abcdefg"}, Case{"\033\033\033\033", 8, "^[^[..."}}) {
        char out[64];
        visible_text(c.text, out, c.size);
        EXPECT_STREQ(out, c.shown) << "in " << c.size << " bytes";
    }
    // A null text counts as an empty one, and a buffer of one byte has room for just the NUL.
    char none[1];
    visible_text(nullptr, none, sizeof none);
    EXPECT_STREQ(none, "");
}

// ---- the encoder ----

TerminalStrings xterm_strings()
{
    // Capabilities not set below stay empty, among them the leftward moves, the repeat and the
    // erases. The encoder has only cup and cuf to move with, and the exact bytes expected further
    // down depend on that.
    TerminalStrings s{};
    std::strcpy(s.sgr0.text, "\033(B\033[m");
    std::strcpy(s.bold.text, "\033[1m");
    std::strcpy(s.blink.text, "\033[5m");
    std::strcpy(s.rev.text, "\033[7m");
    std::strcpy(s.civis.text, "\033[?25l");
    std::strcpy(s.cnorm.text, "\033[?12l\033[?25h");
    std::strcpy(s.smacs.text, "\033(0");
    std::strcpy(s.rmacs.text, "\033(B");
    std::strcpy(s.clear.text, "\033[H\033[2J");
    std::strcpy(s.cup.text, "\033[%i%p1%d;%p2%dH");
    std::strcpy(s.cuf.text, "\033[%p1%dC");
    s.colours = ColourMode::palette256;
    // Both tables are indexed by PC colour and hold finished sequences: foreground[1] is
    // \E[38;5;19m.
    for (int c = 0; c < 16; ++c) {
        std::snprintf(s.foreground[c], cap_size, "\033[38;5;%dm", nearest_palette_entry(pc_rgb[c]));
        std::snprintf(s.background[c], cap_size, "\033[48;5;%dm", nearest_palette_entry(pc_rgb[c]));
    }
    s.utf8 = true;
    s.last_cell_scrolls = false;
    s.clears_in_pen = true;
    s.format = format_param;
    return s;
}

// Global because the sink drains through a plain function. It grows until someone clears it, so
// each check clears it first.
std::string collected;
void collect(const char* bytes, size_t n, void*)
{
    collected.append(bytes, n);
}

class Encoding : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The strings must be filled in before encoder_start. The encoder goes on using them and
        // the sink afterwards, so both live in the fixture beside it, and a test may still change
        // a flag before its first frame.
        strings = xterm_strings();
        sink.drain = collect;
        encoder_start(e, strings, sink);
        for (Cell& c : cells) c = blank_cell;
        collected.clear();
    }
    // One frame; returns its bytes.
    std::string frame(int col = 1, int row = 1, int width = 80, int height = 25)
    {
        // A frame sends only what differs from the one before, so the calls within a test build on
        // each other and their order matters.
        collected.clear();
        encode_frame(e, cells, col, row, width, height);
        return visible(collected);
    }
    TerminalStrings strings;
    ByteSink sink;
    Encoder e;
    // Indexed from 0 as row * 80 + column, whereas frame() takes the cursor's column and row
    // counted from 1.
    Cell cells[screen_cells];
};

TEST_F(Encoding, TheFirstFrameClearsInTheBlankCellsColours)
{
    // In order: the pen is reset, the black background 16 is set so that the clear fills with it,
    // and the cell under the cursor is written again in light grey, 248. That blank moves the
    // cursor on by one, hence the second move home before the cursor is shown.
    EXPECT_EQ(frame(), "\\E(B\\E[m\\E[48;5;16m\\E[H\\E[2J\\E[1;1H\\E[38;5;248m \\E[1;1H\\E[?12l\\E[?25h")
        << "a blank's foreground is set only under the cursor, which takes its colour";
    EXPECT_EQ(frame(), "") << "nothing changed, nothing sent";
}

TEST_F(Encoding, SendsOnlyTheChangedCellsWithTheShortestMove)
{
    // This first frame draws the whole screen; its bytes are dropped, so that the next ones hold
    // changes alone.
    frame();
    cells[2 * 80 + 10] = {'A', 0x1F};
    cells[2 * 80 + 11] = {'B', 0x1F};
    cells[2 * 80 + 20] = {'C', 0x1F};
    // Cell 10 of row 2 is 3;11 to the terminal. After A and B the cursor stands in column 12, so C
    // in column 20 is 8 to the right. The last move returns to the cursor's own place.
    EXPECT_EQ(frame(), "\\E[3;11H\\E[38;5;231;48;5;19mAB\\E[8CC\\E[1;1H");
    cells[2 * 80 + 11] = {'B', 0x1B};
    // The pen outlasts the frame: the background is still 19 from before, so light cyan needs only
    // its foreground.
    EXPECT_EQ(frame(), "\\E[3;12H\\E[38;5;87mB\\E[1;1H") << "only the colour that changed";
}

TEST_F(Encoding, CursorMovesPreferTheShorterForm)
{
    frame();
    auto moves = [&](int row, int col) {
        collected.clear();
        move_to(e, row, col);
        // move_to only puts its bytes in the sink; without the flush they might not have reached
        // `collected` yet.
        sink_flush(sink);
        return visible(collected);
    };
    // Sets where the encoder believes the cursor is, counted from 0. Each move below starts where
    // the last one ended.
    e.row = 4, e.col = 2;
    EXPECT_EQ(moves(4, 5), "\\E[3C") << "along the row";
    EXPECT_EQ(moves(4, 5), "") << "already there";
    EXPECT_EQ(moves(9, 0), "\\E[10;1H");
    EXPECT_EQ(moves(9, 1), "\\E[1C");
    EXPECT_EQ(moves(9, 0), "\\E[10;1H") << "leftwards, the full move";
}

TEST_F(Encoding, TwoColourSequencesBecomeOne)
{
    // Two finished colour sequences are joined by a semicolon in place of the first one's m and
    // the second one's \E[, which saves two bytes. With no second one the first goes out as it is,
    // and one that still holds a % is not joined.
    put_colours(sink, "\033[38;5;231m", "\033[48;5;19m");
    put_colours(sink, "\033[1m", nullptr);
    put_colours(sink, "\033[3%dm", "\033[4;1m");
    sink_flush(sink);
    EXPECT_EQ(visible(collected), "\\E[38;5;231;48;5;19m\\E[1m\\E[3%dm\\E[4;1m");
}

TEST_F(Encoding, AHiddenCursorCellHidesTheCursorAndTheLastCellIsSpared)
{
    strings.last_cell_scrolls = true;
    frame();
    // Blue on blue: with foreground and background alike the cursor would not show, so it is
    // hidden. The blank itself needs only the background.
    cells[21 * 80 + 16] = {' ', 0x11};
    cells[screen_cells - 1] = {'Z', 0x1F};
    std::string bytes = frame(17, 22);
    EXPECT_EQ(bytes, "\\E[22;17H\\E[48;5;19m \\E[?25l\\E[1;1H")
        << "a hidden cursor is kept in the top rows, where a terminal made smaller need not move its screen";
    EXPECT_THAT(bytes, Not(HasSubstr("Z"))) << "writing the last cell would scroll";
}

TEST_F(Encoding, ASmallTerminalGetsTheNoticeOnce)
{
    EXPECT_THAT(frame(1, 1, 60, 20), HasSubstr("Battlebroker needs an 80x25 terminal; this one is 60x20."));
    // The size has not changed, so the notice already stands and nothing is sent.
    EXPECT_EQ(frame(1, 1, 60, 20), "");
    std::string full = frame(1, 1, 100, 30);
    EXPECT_THAT(full, HasSubstr("\\E[H\\E[2J")) << "cleared again";
    cells[0] = {'X', 0x07};
    cells[1] = {'Y', 0x07};
    // (100 - 80) / 2 = 10 columns and (30 - 25) / 2 = 2 rows, rounded down, put the cursor at 2,1
    // on row 3, column 12. X needs no move because the frame before left the cursor on the first
    // cell, and no colour because the pen is already that of 0x07.
    EXPECT_EQ(frame(2, 1, 100, 30), "XY\\E[3;12H") << "centred: 10 columns and 2 rows in, in the pen of the cursor's cell";
}

} // namespace
