// What the session writes as it takes, leaves, takes again and hands back
// the terminal, for the three kinds of terminal entry it meets: one with an
// alternate screen that saves the cursor itself (xterm), one with no screen
// of its own (the Linux console), and one whose strings ask for padding
// (vt100).
#include <gtest/gtest.h>

#include <string>

#include "support/screen_text.h"
#include "support/terminal_entry.h"
#include "terminal/session_bytes.h"

namespace {

std::string shown(const PreparedBytes& b)
{
    return visible_bytes(std::string(b.text, b.length));
}

struct SessionCase {
    const char* type;
    const char* start;
    const char* restore;
    const char* resume;
    const char* leave;
    int start_wait_ms;
    int leave_wait_ms;
};

void PrintTo(const SessionCase& c, std::ostream* os)
{
    *os << c.type;
}

class SessionBytesOf : public ::testing::TestWithParam<SessionCase> {};

TEST_P(SessionBytesOf, TheTerminalType)
{
    const SessionCase& c = GetParam();
    TerminalEntry entry = entry_of(c.type);
    SessionBytes b;
    prepare_session_bytes(entry, b);
    EXPECT_EQ(shown(b.start), c.start);
    EXPECT_EQ(shown(b.restore), c.restore);
    EXPECT_EQ(shown(b.resume), c.resume);
    EXPECT_EQ(shown(b.leave), c.leave);
    EXPECT_EQ(b.start.wait_ms, c.start_wait_ms);
    EXPECT_EQ(b.leave.wait_ms, c.leave_wait_ms);
    EXPECT_EQ(b.restore.wait_ms, 0) << "a signal handler does not sleep";
    EXPECT_EQ(b.resume.wait_ms, 0) << "a signal handler does not sleep";
}

// xterm's mode 1049 saves and restores the cursor itself, and its mouse is
// reported in the extended coordinates; the Linux console has no screen of
// its own, so the program leaves its last frame with the cursor on the
// bottom row, below which the user's text goes on; vt100 has neither a
// mouse nor a cursor shape. A signal's way out gives back the pen and the
// cursor first, as the frame may be half drawn.
INSTANTIATE_TEST_SUITE_P(
    Types, SessionBytesOf,
    ::testing::Values(SessionCase{"xterm", R"(\E[?1049h\E[22;0;0t\E[?1h\E=\E[?1006;1000h\E[3 q)",
                                  R"(\E(B\E[m\E[39;49m\E[?12l\E[?25h\E[2 q\E[?1006;1000l\E[?1l\E>\E[?1049l\E[23;0;0t)",
                                  R"(\E[?1049h\E[22;0;0t\E[?1h\E=\E[?1006;1000h\E[3 q)",
                                  R"(\E[2 q\E[?1006;1000l\E[?1l\E>\E[?1049l\E[23;0;0t)", 0, 0},
                      SessionCase{"linux", R"(\E)0\E[?1000h\E[?1006h)", R"(\E[m^O\E[39;49m\E[?25h\E[?0c\E[?1006l\E[?1000l)",
                                  R"(\E)0\E[?1000h\E[?1006h)", R"(\E[25;1H\E[?1006l\E[?1000l)", 0, 0},
                      SessionCase{"vt100", R"(\E(B\E)0\E[?1h\E=)", R"(\E[m^O\E[?1l\E>)", R"(\E(B\E)0\E[?1h\E=)",
                                  R"(\E[25;1H\E[?1l\E>)", 0, 0}),
    [](const auto& info) { return std::string(info.param.type); });

// A terminal that must be given time: pad characters where it has them,
// waits where it has none; a handler's bytes carry the pad characters but
// never a wait.
TEST(SessionBytes, KeepTheTerminalsPaddingAndWaits)
{
    TerminalEntry entry = entry_of("vt100");
    entry.output.padding_byte = '*';
    entry.smkx.pad_bytes = 2;
    entry.enacs.wait_ms = 5;
    entry.rmkx.wait_ms = 7;
    SessionBytes b;
    prepare_session_bytes(entry, b);
    EXPECT_EQ(shown(b.start), R"(\E(B\E)0\E[?1h\E=**)");
    EXPECT_EQ(shown(b.resume), shown(b.start));
    EXPECT_EQ(b.start.wait_ms, 5);
    EXPECT_EQ(b.leave.wait_ms, 7);
    EXPECT_EQ(b.resume.wait_ms, 0);
    EXPECT_EQ(b.restore.wait_ms, 0);
}

} // namespace
