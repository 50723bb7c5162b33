// The window decoder, the shadow, and the five stored windows against their
// pictures.
#include <gtest/gtest.h>

#include <vector>

#include "screen/console.h"
#include "screen/stored_windows.h"
#include "screen/window_renderer.h"
#include "support/screen_text.h"
#include "support/scripted_platform.h"
#include "support/test_name.h"

namespace {

// Shared by every test here. Each test attaches it again before it draws, so what one test leaves
// on the screen does not reach the next.
ScriptedPlatform platform;

// A screen of '.' in light grey, with `desc` drawn on it.
Screen draw_on_dots(const std::vector<uint8_t>& desc)
{
    // Must come before the cells are filled. The dots in 0x07 then mark each cell that draw_window
    // leaves alone, since the cases use other attributes.
    console_attach(platform);
    for (int y = 0; y < screen_rows; ++y)
        for (int x = 0; x < screen_cols; ++x) put_cell(x, y, '.', 0x07);
    draw_window(desc.data());
    Screen s;
    copy_screen_out(s.data());
    return s;
}

// Builds a descriptor of ten header bytes (0xEA, 0x03, width, height, x, y, four zeros) followed
// by the tokens in `body`. No end marker is added, because decoding stops once width * height
// cells are written.
std::vector<uint8_t> desc(int w, int h, int x, int y, std::vector<uint8_t> body)
{
    std::vector<uint8_t> d = {0xEA, 0x03, uint8_t(w), uint8_t(h), uint8_t(x), uint8_t(y), 0, 0, 0, 0};
    for (uint8_t b : body) d.push_back(b);
    return d;
}

struct DecodeCase {
    const char* name;
    std::vector<uint8_t> desc;
    const char* text;    // the window's row (x 0 to 5, y 0), '.' where nothing is written
    const char* colours; // as row_colours gives them for that row
};

// GoogleTest finds this by argument-dependent lookup and prints the case name in a failure, not
// the raw bytes of the struct.
void PrintTo(const DecodeCase& c, std::ostream* os)
{
    *os << c.name;
}

class Decode : public ::testing::TestWithParam<DecodeCase> {};

TEST_P(Decode, WritesExactlyTheCellsOfItsTokens)
{
    const DecodeCase& c = GetParam();
    Screen s = draw_on_dots(c.desc);
    // Six columns are read although no case is wider than five, so a write past the right edge
    // shows up. The shadow starts one row below the window's top and cannot disturb row 0.
    EXPECT_EQ(region_text(s.data(), 0, 0, 6, 1), c.text);
    EXPECT_EQ(row_colours(s.data(), 0, 0, 6), c.colours);
}

// A pair is character, attribute. 0xFF starts a run: character, attribute, then a signed 16-bit
// count, high byte first. So 1, 0 is 256, cut off after the window's 5 cells, and 0xFF, 5 is -251,
// which writes nothing. A 0 opens a string whose first character and attribute are taken as they
// are, even 0 or 0xFF; later characters reuse the attribute until the next 0. A run inside a
// string replaces that attribute: after the run in 0x1A, 'b' and 'c' are 0x1A too.
INSTANTIATE_TEST_SUITE_P(
    Tokens, Decode,
    ::testing::Values(
        DecodeCase{"pairs", desc(3, 1, 0, 0, {'a', 0x1F, 'b', 0x1E, 'c', 0x1A}), "abc...", "0: 1F, 1: 1E, 2: 1A, 3-5: 07"},
        DecodeCase{"last_cell_inside_a_run_ends_decoding", desc(3, 1, 0, 0, {0xFF, 'r', 0x1B, 0, 5, 'X', 0x70}), "rrr...",
                   "0-2: 1B, 3-5: 07"},
        DecodeCase{"string_takes_the_attribute_of_its_start", desc(4, 1, 0, 0, {0, 's', 0x1E, 't', 'r', 0, 'x', 0x1F}), "strx..",
                   "0-2: 1E, 3: 1F, 4-5: 07"},
        DecodeCase{"run_inside_a_string_keeps_string_mode", desc(5, 1, 0, 0, {0, 'a', 0x1E, 0xFF, '-', 0x1A, 0, 2, 'b', 'c'}),
                   "a--bc.", "0: 1E, 1-4: 1A, 5: 07"},
        DecodeCase{"first_string_character_may_be_zero", desc(2, 1, 0, 0, {0, 0x00, 0x1F, 'z'}), " z....", "0-1: 1F, 2-5: 07"},
        DecodeCase{"first_string_character_may_be_ff", desc(2, 1, 0, 0, {0, 0xFF, 0x1F, 'z'}), "\u00a0z....", "0-1: 1F, 2-5: 07"},
        DecodeCase{"empty_run_writes_nothing_but_sets_the_attribute",
                   desc(2, 1, 0, 0, {0, 'a', 0x1E, 0xFF, 'q', 0x1A, 0, 0, 'b'}), "ab....", "0: 1E, 1: 1A, 2-5: 07"},
        DecodeCase{"negative_run_count_writes_nothing", desc(1, 1, 0, 0, {0xFF, 'q', 0x1A, 0xFF, 5, 'k', 0x1F}), "k.....",
                   "0: 1F, 1-5: 07"},
        DecodeCase{"run_count_uses_its_high_byte", desc(5, 1, 0, 0, {0xFF, 'h', 0x1B, 1, 0}), "hhhhh.", "0-4: 1B, 5: 07"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Decode, RunsAndStringsWrapAtTheWindowEdgeToItsLeftColumn)
{
    // The run of four fills columns 10 to 12 of row 5 and then column 10 of row 6; the string
    // carries on at column 11. The shadow covers column 13 of row 6, which still reads as '.'
    // because a shadow changes only the attribute.
    Screen s = draw_on_dots(desc(3, 2, 10, 5, {0xFF, '#', 0x1B, 0, 4, 0, 'a', 0x1F, 'b', 0}));
    EXPECT_EQ(region_text(s.data(), 9, 5, 5, 2), ".###.\n.#ab.");
}

TEST(Decode, LeavesTheCursorAndTextAttributeAlone)
{
    console_attach(platform);
    set_cursor(17, 22);
    set_foreground(14);
    set_background(2);
    draw_window(window_desc(WindowId::main));
    EXPECT_EQ(cursor_col(), 17);
    EXPECT_EQ(cursor_row(), 22);
    // Background 2 in the high four bits and foreground 14 in the low four give 0x2E.
    EXPECT_EQ(text_attribute(), 0x2E);
}

struct ShadowCase {
    const char* name;
    int x, y, width, height;
    bool drawn;
};

void PrintTo(const ShadowCase& c, std::ostream* os)
{
    *os << c.name;
}

class Shadow : public ::testing::TestWithParam<ShadowCase> {};

TEST_P(Shadow, IsDrawnWholeOrNotAtAll)
{
    const ShadowCase& c = GetParam();
    // One run of blanks fills the window. The count's high byte is fixed at 0, so width * height
    // must stay at or below 255; the largest case here is 100.
    Screen s = draw_on_dots(desc(c.width, c.height, c.x, c.y, {0xFF, ' ', 0x1F, 0, uint8_t(c.width * c.height)}));
    int darkened = 0;
    for (int y = 0; y < screen_rows; ++y)
        for (int x = 0; x < screen_cols; ++x) {
            Cell cell = s[y * screen_cols + x];
            // The right part is two columns wide and starts one row below the window's top; the
            // part below starts two columns in from its left edge.
            bool right = (x == c.x + c.width || x == c.x + c.width + 1) && y >= c.y + 1 && y <= c.y + c.height;
            bool below = y == c.y + c.height && x >= c.x + 2 && x <= c.x + c.width + 1;
            bool expected = c.drawn && (right || below);
            // Compares in both directions, so a missing shadow cell and a stray one both fail. The
            // window's own 0x1F cells never count as shadow.
            EXPECT_EQ(cell.attr == 0x08, expected) << "cell " << x << "," << y;
            if (cell.attr == 0x08) {
                EXPECT_EQ(cell.ch, '.') << "the screen under a shadow keeps its characters";
                ++darkened;
            }
        }
    // For "fits" this is 2 * 5 + 20 - 2 = 28.
    EXPECT_EQ(darkened, c.drawn ? 2 * c.height + c.width - 2 : 0); // two corner cells are in both parts
}

// The outermost shadow column is x + width + 1: 69 + 9 + 1 = 79 still fits, while width 10 gives
// 80 and even the part that would fit is left out. The lowest shadow row is y + height, with 24 as
// the last that fits.
INSTANTIATE_TEST_SUITE_P(Edges, Shadow,
                         ::testing::Values(ShadowCase{"fits", 10, 3, 20, 5, true},
                                           ShadowCase{"outer_column_79", 69, 3, 9, 5, true},
                                           ShadowCase{"would_reach_column_80", 69, 3, 10, 5, false},
                                           ShadowCase{"bottom_row_24", 10, 20, 20, 4, true},
                                           ShadowCase{"would_reach_row_25", 10, 20, 20, 5, false}),
                         [](const auto& info) { return std::string(info.param.name); });

struct StoredWindowCase {
    WindowId id;
    int width, height, x, y;
};

void PrintTo(const StoredWindowCase& c, std::ostream* os)
{
    *os << "window " << static_cast<int>(c.id);
}

class StoredWindow : public ::testing::TestWithParam<StoredWindowCase> {};

TEST_P(StoredWindow, DecodesToItsPictureAtItsPlace)
{
    const StoredWindowCase& c = GetParam();
    const uint8_t* d = window_desc(c.id);
    EXPECT_EQ(d[0], 0xEA);
    EXPECT_EQ(d[1], 0x03);
    EXPECT_EQ(d[2], c.width);
    EXPECT_EQ(d[3], c.height);
    EXPECT_EQ(d[4], c.x);
    EXPECT_EQ(d[5], c.y);

    console_attach(platform);
    draw_window(d);
    Screen s;
    copy_screen_out(s.data());
    const WindowPicture& p = window_picture(c.id);
    std::string rows;
    // Joins the picture's rows with newlines between them and none after the last, the form
    // region_text returns.
    for (int r = 0; r < p.height; ++r)
        rows += std::string(reinterpret_cast<const char*>(p.rows[r].data()), p.rows[r].size()) + (r + 1 < p.height ? "\n" : "");
    EXPECT_EQ(region_text(s.data(), c.x, c.y, c.width, c.height), rows);
    for (int r = 0; r < c.height; ++r) EXPECT_EQ(row_colours(s.data(), c.x, c.y + r, c.width), p.colours[r]) << "row " << r;
    // Its shadow lies on the blank screen around it.
    EXPECT_EQ(s[(c.y + 1) * screen_cols + c.x + c.width].attr, 0x08);
    EXPECT_EQ(s[(c.y + c.height) * screen_cols + c.x + 2].attr, 0x08);
    // The cell beside the window's top row stays blank, as the shadow begins one row lower.
    EXPECT_EQ(s[c.y * screen_cols + c.x + c.width], blank_cell);
}

INSTANTIATE_TEST_SUITE_P(All, StoredWindow,
                         ::testing::Values(StoredWindowCase{WindowId::main, 50, 20, 15, 3},
                                           StoredWindowCase{WindowId::add_wads, 62, 18, 9, 3},
                                           StoredWindowCase{WindowId::select_class, 16, 6, 43, 9},
                                           StoredWindowCase{WindowId::phone_book, 50, 16, 15, 4},
                                           StoredWindowCase{WindowId::phone_entry, 50, 7, 16, 9}),
                         ([](const auto& info) {
                             // Indexed by the value of WindowId, so the order must follow the enum
                             // and a new window needs a name here. The parentheses around the
                             // lambda keep the commas in this list from splitting the macro's
                             // arguments.
                             static const char* const names[] = {"main", "add_wads", "select_class", "phone_book", "phone_entry"};
                             return std::string(names[static_cast<int>(info.param.id)]);
                         }));

// Positions are screen coordinates, not window ones: with the window at 15, 3, the marker at 18, 6
// is its column 3, row 3. Moving the window or a field in it means changing these numbers too.
TEST(StoredWindow, MainWindowCellsThatOthersRelyOn)
{
    console_attach(platform);
    draw_window(window_desc(WindowId::main));
    // The cell where the cursor is parked hides it: blue on blue.
    EXPECT_EQ(screen_cell(16, 21), (Cell{' ', 0x11}));
    // Every radio marker place is the blank inside a "( )".
    for (auto [x, y] : {std::pair{18, 6}, {40, 6}, {40, 13}, {58, 15}, {54, 18}, {18, 19}}) {
        EXPECT_EQ(screen_cell(x - 1, y).ch, '(');
        EXPECT_EQ(screen_cell(x, y).ch, ' ');
        EXPECT_EQ(screen_cell(x + 1, y).ch, ')');
    }
    // The four value boxes are white on black.
    for (auto [x, y, w] : {std::tuple{48, 8, 15}, {27, 19, 3}, {49, 17, 2}, {49, 19, 4}})
        for (int i = 0; i < w; ++i) EXPECT_EQ(screen_cell(x + i, y), (Cell{' ', 0x0F}));
}

} // namespace
