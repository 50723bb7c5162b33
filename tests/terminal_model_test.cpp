// The benchmark's terminal model against cases worked by hand, and the
// launcher's frames through it: what the output code sends makes the screen
// the program wants, and never costs more than the model's fewest bytes.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "screen/console.h"
#include "support/scratch_directory.h"
#include "support/screen_text.h"
#include "support/scripted_platform.h"
#include "support/terminal_entry.h"
#include "support/terminal_model.h"
#include "support/test_name.h"
#include "terminal/encoder.h"

namespace {

using model::look_alike;

model::Goal goal_of(const Screen& s, std::pair<int, int> cursor)
{
    uint8_t chars[screen_cells], attrs[screen_cells];
    for (int i = 0; i < screen_cells; ++i) chars[i] = s[i].ch, attrs[i] = s[i].attr;
    return model::goal_of_pc(chars, attrs, cursor.first, cursor.second);
}

// Whether the terminal shows the goal: every cell alike, and the blank under
// a shown cursor in the cursor's colour.
::testing::AssertionResult shows(const model::Terminal& t, const model::Goal& g)
{
    for (int i = 0; i < screen_cells; ++i)
        if (!look_alike(t.screen[i], g.cells[i]))
            return ::testing::AssertionFailure() << "cell " << i % 80 << "," << i / 80 << " differs";
    if (!g.cursor_shown && (!t.position_known || t.wrap_pending || t.row >= 10))
        return ::testing::AssertionFailure() << "the hidden cursor is on row " << t.row << ", not in the top ten";
    int under = g.cursor_row * 80 + g.cursor_col;
    if (g.cursor_shown && g.cursor_fg >= 0 && t.screen[under].glyph == U' ' && t.screen[under].fg != g.cursor_fg)
        return ::testing::AssertionFailure() << "the blank under the cursor at " << g.cursor_col << "," << g.cursor_row
                                             << " is in colour " << t.screen[under].fg << ", not the cell's " << g.cursor_fg;
    return ::testing::AssertionSuccess();
}

TEST(TerminalModel, AppliesTheSequencesAsXtermDoes)
{
    model::Terminal t;
    model::apply(t, "\033[2;3HAB\033[38;5;19;48;5;231mC\033[m");
    EXPECT_EQ(t.screen[1 * 80 + 2].glyph, U'A');
    EXPECT_EQ(t.screen[1 * 80 + 4].fg, 19);
    EXPECT_EQ(t.screen[1 * 80 + 4].bg, 231);
    EXPECT_EQ(t.col, 5);
    model::apply(t, "\r\n\xe2\x94\x80\033[3b"); // a line, then three more
    for (int c = 0; c < 4; ++c) EXPECT_EQ(t.screen[2 * 80 + c].glyph, U'─') << c;
    EXPECT_EQ(t.col, 4);
    model::apply(t, "\033[48;5;19m\033[3;2H\033[2X");
    EXPECT_EQ(t.screen[2 * 80 + 1].glyph, U' ');
    EXPECT_EQ(t.screen[2 * 80 + 2].bg, 19);
    EXPECT_EQ(t.screen[2 * 80 + 3].glyph, U'─') << "the erase stops after its count";
    EXPECT_EQ(t.col, 1) << "and leaves the cursor where it was";
    model::apply(t, "\033[1;80HZ");
    EXPECT_TRUE(t.wrap_pending);
    model::apply(t, "Y");
    EXPECT_EQ(t.screen[1 * 80].glyph, U'Y') << "the pending wrap is taken by the next character";
}

struct BoundCase {
    const char* what;
    std::string before; // bytes that set the terminal up
    std::string change; // bytes that make the goal from there
    long bound;         // worked by hand
};

void PrintTo(const BoundCase& c, std::ostream* os)
{
    *os << c.what;
}

class FewestBytes : public ::testing::TestWithParam<BoundCase> {};

TEST_P(FewestBytes, AreTheHandWorkedCount)
{
    const BoundCase& c = GetParam();
    model::Terminal t;
    model::apply(t, "\033(B\033[m\033[48;5;16m\033[H\033[2J" + c.before);
    model::Terminal goal_terminal = t;
    model::apply(goal_terminal, c.change);
    model::Goal g{goal_terminal.screen, 0, 0, false};
    t.cursor_visible = false;
    EXPECT_EQ(model::fewest_bytes(t, g, true), c.bound);
}

INSTANTIATE_TEST_SUITE_P(
    Changes, FewestBytes,
    ::testing::Values(
        BoundCase{"nothing", "", "", 0}, BoundCase{"one cell where the cursor is", "\033[3;6H", "A", 1},
        BoundCase{"one cell along the row", "\033[3;1H", "\033[3;6HA", 5},                // \E[5C then A
        BoundCase{"one cell at the start of the next row", "\033[2;9H", "\033[3;1HA", 3}, // \r\n A
        BoundCase{"a run of one character", "\033[5;1H", "\033[5;1H=\033[9b", 5},         // = \E[9b
        BoundCase{"a run of box drawing, not repeated", "\033[5;1H", "\033[5;1H\xe2\x94\x80\033[2b", 9},
        BoundCase{"a blank run in another colour", "\033[7;1H", "\033[7;1H\033[48;5;19m\033[20X", 15},      // \E[48;5;19m \E[20X
        BoundCase{"a blank run to the end of the row", "\033[7;41H", "\033[7;41H\033[48;5;19m\033[K", 13}), // \E[48;5;19m \E[K
    [](const auto& info) { return test_name(info.param.what); });

// The launcher's frames, from start to a way out, for a key script.
std::vector<std::pair<Screen, std::pair<int, int>>> frames_of(const std::vector<KeyWord>& keys)
{
    ScratchDirectory dir("bb-model");
    char here[4096];
    EXPECT_NE(getcwd(here, sizeof here), nullptr);
    EXPECT_EQ(chdir(dir.path().c_str()), 0);
    ScriptedPlatform p;
    p.snapshot();
    for (KeyWord k : keys) p.keys({k}).snapshot();
    run_program(p);
    EXPECT_EQ(chdir(here), 0);
    std::vector<std::pair<Screen, std::pair<int, int>>> frames;
    for (size_t i = 0; i < p.snapshots.size(); ++i) frames.push_back({p.snapshots[i], p.cursor_at_snapshot[i]});
    return frames;
}

std::string sent;
void keep(const char* bytes, size_t n, void*)
{
    sent.append(bytes, n);
}

// An encoder drawing on a model terminal: each frame's bytes are kept in
// `sent` and played on the model.
struct ModelledEncoder {
    ByteSink sink;
    Encoder e;
    model::Terminal t;

    explicit ModelledEncoder(const TerminalStrings& strings)
    {
        sink.drain = keep;
        encoder_start(e, strings, sink);
    }
    ModelledEncoder(const ModelledEncoder&) = delete; // the encoder keeps the sink's address

    void draw(const Screen& screen, std::pair<int, int> cursor)
    {
        sent.clear();
        encode_frame(e, screen.data(), cursor.first, cursor.second, 80, 25);
        model::apply(t, sent);
    }
};

const std::vector<KeyWord> tour = {key::down, key::up, key::right, key::enter, key::left, key::down, key::down, key::down,
                                   key::down, key::down, key::down, key::down, key::down, key::down, key::down, key::enter,
                                   typed('1'), typed('5'), key::enter, key::f(3), key::down, key::esc, key::enter,
                                   // The message of a missing phone book, on the bottom row from its second column.
                                   key::f(2), typed('x')};

TEST(EncoderThroughTheModel, EveryFrameLooksAsWantedAndCostsNoMoreThanTheFewestBytes)
{
    TerminalEntry entry = entry_of("xterm-256color");
    ModelledEncoder m(entry.output);
    const model::Terminal& t = m.t;
    auto frames = frames_of(tour);
    ASSERT_EQ(frames.size(), tour.size() + 1);
    for (size_t f = 0; f < frames.size(); ++f) {
        model::Goal g = goal_of(frames[f].first, frames[f].second);
        model::Terminal before = t;
        long bound = model::fewest_bytes(t, g, f > 0);
        m.draw(frames[f].first, frames[f].second);
        ASSERT_TRUE(shows(t, g)) << "frame " << f;
        if (g.cursor_shown) {
            EXPECT_EQ(t.row, g.cursor_row) << "frame " << f;
            EXPECT_EQ(t.col, g.cursor_col) << "frame " << f;
        }
        EXPECT_EQ(t.cursor_visible, g.cursor_shown) << "frame " << f;
        EXPECT_LE(static_cast<long>(sent.size()), bound)
            << "frame " << f << ": " << visible_bytes(sent) << "\n  fewest: " << [&] {
                   std::string how;
                   model::fewest_bytes(before, g, f > 0, &how);
                   return how;
               }();
    }
}

// A cell written at any column, from a cursor at any other, lands where it
// should, and the cursor goes back: the moves along a row (by one, by a
// count, to a column, a carriage return to the first) each end where they
// are meant to, as they do without the short moves.
TEST(EncoderThroughTheModel, EveryColumnIsReachedFromEveryOther)
{
    const int columns[] = {0, 1, 2, 3, 8, 9, 10, 11, 40, 70, 71, 78, 79};
    const TerminalEntry xterm = entry_of("xterm-256color");
    for (bool short_moves : {true, false}) {
        TerminalEntry entry = xterm;
        TerminalStrings& s = entry.output;
        if (!short_moves) s.cuf = s.cub = s.hpa = s.cuf1 = s.cub1 = s.cr = {};
        for (int from : columns)
            for (int to : columns) {
                if (to == from) continue;
                ModelledEncoder m(s);
                const model::Terminal& t = m.t;
                Screen screen;
                screen.fill(Cell{' ', 0x07});
                m.draw(screen, {from + 1, 6});
                screen[5 * screen_cols + to] = Cell{'X', 0x07};
                m.draw(screen, {from + 1, 6});
                std::string move = std::string(short_moves ? "" : "without the short moves, ") + "X at column " +
                                   std::to_string(to) + " from column " + std::to_string(from) + " (0-based), sent " +
                                   visible_bytes(sent);
                EXPECT_EQ(t.screen[5 * 80 + to].glyph, U'X') << move;
                EXPECT_EQ(t.col, from) << move << ": the cursor back where it was";
                EXPECT_EQ(t.row, 5) << move;
            }
    }
}

// Where a frame does not fit the planner's room, each changed cell is sent
// alone: every frame still looks as wanted.
TEST(EncoderThroughTheModel, CellByCellEveryFrameLooksAsWanted)
{
    TerminalEntry entry = entry_of("xterm-256color");
    ModelledEncoder m(entry.output);
    auto frames = frames_of(tour);
    m.draw(frames[0].first, frames[0].second);
    for (size_t f = 1; f < frames.size(); ++f) {
        sent.clear();
        encode_frame_cell_by_cell(m.e, frames[f].first.data(), frames[f].second.first, frames[f].second.second);
        model::apply(m.t, sent);
        ASSERT_TRUE(shows(m.t, goal_of(frames[f].first, frames[f].second))) << "frame " << f;
    }
}

// Outside UTF-8 every byte is ASCII: the box from the line-drawing set
// between its switches, the text as it stands, each in its cell.
TEST(EncoderThroughTheModel, OutsideUtf8TheFramesAreAsciiAndLineDrawing)
{
    TerminalEntry entry = entry_of("xterm-256color");
    entry.output.utf8 = false;
    ModelledEncoder m(entry.output);
    const model::Terminal& t = m.t;
    auto frames = frames_of(tour);
    const std::string box_letters = "jklmnqtuvwx";
    std::string all;
    for (size_t f = 0; f < frames.size(); ++f) {
        m.draw(frames[f].first, frames[f].second);
        for (unsigned char b : sent) ASSERT_LT(b, 0x80) << "frame " << f << ": a byte outside ASCII";
        for (int i = 0; i < screen_cells; ++i) {
            uint8_t ch = frames[f].first[i].ch;
            char32_t shown = t.screen[i].glyph;
            std::string at = "frame " + std::to_string(f) + ", cell " + std::to_string(i % 80) + "," + std::to_string(i / 80);
            if (ch >= 0x20 && ch < 0x7F) {
                ASSERT_EQ(shown, static_cast<char32_t>(ch)) << at;
            } else if (ch >= 0xB3 && ch <= 0xDA) {
                ASSERT_NE(box_letters.find(static_cast<char>(shown)), std::string::npos) << at << ": a line-drawing letter";
            }
        }
        all += sent;
    }
    EXPECT_NE(all.find("\033(0"), std::string::npos) << "the line-drawing set";
    EXPECT_NE(all.find("\033(B"), std::string::npos) << "and back";
}

// Terminals without the repeat, the erases or the moves along a row still
// get every frame right.
class LesserTerminals : public ::testing::TestWithParam<int> {};

TEST_P(LesserTerminals, StillShowEveryFrameRight)
{
    TerminalEntry entry = entry_of("xterm-256color");
    TerminalStrings& s = entry.output;
    switch (GetParam()) {
    case 0:
        s.rep = {};
        break;
    case 1:
        s.ech = {}, s.el = {}, s.clears_in_pen = false;
        break;
    case 2:
        s.cuf = s.cub = s.hpa = s.vpa = s.cud = s.cuu = s.cuf1 = s.cub1 = s.cud1 = s.cuu1 = s.cr = s.home = {};
        break;
    }
    ModelledEncoder m(s);
    for (const auto& [screen, cursor] : frames_of(tour)) {
        m.draw(screen, cursor);
        ASSERT_TRUE(shows(m.t, goal_of(screen, cursor)));
    }
}

INSTANTIATE_TEST_SUITE_P(Without, LesserTerminals, ::testing::Values(0, 1, 2), ([](const auto& info) {
                             static const char* const names[] = {"the_repeat", "the_erases", "the_moves_along_a_row"};
                             return std::string(names[info.param]);
                         }));

} // namespace
