// The launcher where players really run it: terminals that pad, terminals
// that cannot be used, odd input and output, signals from the keyboard and
// from outside, and the cursor's place at every way out.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <memory>
#include <pty.h>
#include <sstream>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "e2e/e2e_directory.h"
#include "e2e/pty.h"
#include "e2e/tmux_session.h"
#include "support/test_name.h"

namespace {

using ::testing::HasSubstr;
using ::testing::Not;

// Runs the built launcher, and one key-logging tool, as separate processes and judges them from
// outside: by the bytes sent to a pseudo-terminal, the text on a tmux pane, the exit status, the
// terminal modes and the files left in a scratch directory. Setups is the common fixture; its
// in_shell wraps a command for a pseudo-terminal, while tests that need job control or the
// cursor's cell use a TmuxSession. Tests that send keys first wait for the program to show that it
// is ready, since a key sent earlier would test its start instead. The parameterized fixtures add
// nothing to Setups but their case type.
class Setups : public InE2eDirectory {
protected:
    // A command run by sh in the scratch directory, on a pseudo-terminal.
    std::unique_ptr<PtyProgram> in_shell(const std::string& command, const std::string& term = "xterm-256color")
    {
        // The directory stands in single quotes, so its path must hold none. TERM goes in through
        // the environment and is never parsed by the shell, which lets a test pass control
        // characters in it. A command that begins with exec replaces sh, so that pid() and wait()
        // speak of the program itself; without exec they speak of the shell.
        return std::make_unique<PtyProgram>(std::vector<std::string>{"/bin/sh", "-c", "cd '" + dir + "' && " + command},
                                            std::vector<std::string>{"TERM=" + term, "LC_ALL=C.UTF-8"});
    }
};

int exit_code(int status)
{
    // Folds both ways to end into one number as a shell does: exit(1) gives 1, death by SIGTERM
    // (15) gives 143. A test that expects 0 thus also fails when a signal ended the program.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// ---- terminals ----

struct PaddingCase {
    const char* term;
    bool pads; // the entry asks for delays that must be kept
};

// gtest finds this overload by the argument's type and uses it to name the case in its messages;
// without it the struct would be printed as raw bytes.
void PrintTo(const PaddingCase& c, std::ostream* os)
{
    *os << c.term;
}

class Padding : public Setups, public ::testing::WithParamInterface<PaddingCase> {};

TEST_P(Padding, IsNeverShownAndKeptAsTheEntryAsks)
{
    // With exec the status checked at the end is the launcher's own, not one passed on by sh.
    auto program = in_shell("exec '" + binary() + "'", GetParam().term);
    std::string out = program->read_for(800);
    ASSERT_THAT(out, HasSubstr("Battlebroker! v1.4"));
    // terminfo writes a delay as a mark such as $<5>, which the program must turn into a pause or
    // pad characters before sending the string. A mark seen in the output means that a string went
    // out unprocessed.
    EXPECT_THAT(out, Not(HasSubstr("$<"))) << "a padding mark sent as text";
    // NUL is the usual pad character. The search is for a char, not a C string, so it covers the
    // whole output and does not stop at the first NUL.
    EXPECT_EQ(out.find('\0') != std::string::npos, GetParam().pads)
        << (GetParam().pads ? "pad characters where the delays must be kept" : "no pad characters where none are asked for");
    program->write("\x1b");
    EXPECT_EQ(exit_code(program->wait(3000)), 0);
}

// gtest accepts only letters, digits and underscores in a case's name and needs each name to be
// unique, hence test_name around the terminal type.
INSTANTIATE_TEST_SUITE_P(Terminals, Padding,
                         ::testing::Values(PaddingCase{"vt100", false}, PaddingCase{"vt102", false}, PaddingCase{"bobcat", true}),
                         [](const auto& info) { return test_name(info.param.term); });

struct RefusedCase {
    const char* term;
    const char* reason;
};

void PrintTo(const RefusedCase& c, std::ostream* os)
{
    *os << c.term;
}

class Refused : public Setups, public ::testing::WithParamInterface<RefusedCase> {};

TEST_P(Refused, BeforeAnythingIsDrawnWithOneLine)
{
    // No exec here: the shell must outlive the launcher to print its status. Standard error goes
    // to a file so that the pseudo-terminal carries nothing but that line and whatever the
    // launcher draws.
    auto program = in_shell("'" + binary() + "' 2>err.txt; echo \"EXIT $?\"", GetParam().term);
    // Compared whole, so a single stray control sequence fails the test. The \r comes from the
    // terminal, which turns the newline of echo into \r\n.
    EXPECT_EQ(program->read_for(800), "EXIT 1\r\n") << "nothing drawn";
    program->wait(3000);
    EXPECT_EQ(read("err.txt"), std::string(GetParam().reason) + "\n");
    // err.txt is made by the shell's redirection; a settings file or a temporary one would appear
    // beside it.
    EXPECT_EQ(files(), std::vector<std::string>{"err.txt"}) << "nothing written";
}

// The reason is the whole of standard error but for its newline. In the last case the control
// bytes must come out in caret form: ESC as ^[ and BEL as ^G.
INSTANTIATE_TEST_SUITE_P(
    Terminals, Refused,
    ::testing::Values(RefusedCase{"dumb", "battlebroker: the terminal type \"dumb\" cannot place the cursor."},
                      RefusedCase{"tty33", "battlebroker: the terminal type \"tty33\" cannot place the cursor."},
                      RefusedCase{"unknown", "battlebroker: cannot use the terminal type \"unknown\"."},
                      // A type that would set the window's title, shown, never sent.
                      RefusedCase{"\033]0;owned\007", "battlebroker: cannot use the terminal type \"^[]0;owned^G\"."}),
    [](const auto& info) { return test_name(info.param.term); });

// ---- input and output ----

long cpu_ticks(int pid)
{
    // Field 2 of the stat line is the command's name in parentheses, and may itself hold blanks
    // and parentheses. Cutting after the last ')' and its blank makes the first word read field 3.
    // The process must still exist: from an empty string rfind gives npos, npos + 2 wraps to 1,
    // and substr throws.
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string stat((std::istreambuf_iterator<char>(in)), {});
    std::istringstream fields(stat.substr(stat.rfind(')') + 2));
    std::string f;
    long ticks = 0;
    // i is the field's number as proc(5) counts them; 14 and 15 are the time spent in user and in
    // kernel mode, in clock ticks.
    for (int i = 3; fields >> f && i <= 15; ++i)
        if (i >= 14) ticks += std::atol(f.c_str());
    return ticks;
}

// The modes a new pseudo-terminal starts with, as the launcher's did.
struct termios fresh_pty_modes()
{
    int master = -1, slave = -1;
    struct termios t {};
    // Null modes make openpty leave the kernel's defaults in place. If it fails, t stays all zero
    // and both descriptors stay -1, so nothing is closed.
    if (openpty(&master, &slave, nullptr, nullptr, nullptr) == 0) tcgetattr(slave, &t);
    if (master >= 0) close(master);
    if (slave >= 0) close(slave);
    return t;
}

// While the launcher runs the terminal is a full-screen program's: every
// key as it is typed, eight bits, nothing echoed or translated, no flow
// control taking Ctrl-S and Ctrl-Q; the keys that signal keep their
// signals. Afterwards it is as it was.
TEST_F(Setups, TheTerminalHasAFullScreenProgramsModesAndThenItsOwn)
{
    auto program = in_shell("exec '" + binary() + "'");
    // Taken from a second pseudo-terminal, because the launcher may already have changed the modes
    // of its own by the time this line runs.
    struct termios before = fresh_pty_modes();
    ASSERT_THAT(program->read_until("Battlebroker! v1.4", 3000), HasSubstr("Battlebroker! v1.4"));
    struct termios t = program->modes();
    struct Flag {
        const char* name;
        tcflag_t flags, bit;
        bool on;
    };
    // Each entry pairs a flag word with one bit of it, so local, input and output flags go through
    // the same check and a failure names the flag.
    for (const Flag& f :
         {Flag{"ICANON", t.c_lflag, ICANON, false}, Flag{"ECHO", t.c_lflag, ECHO, false},
          Flag{"ECHONL", t.c_lflag, ECHONL, false}, Flag{"IEXTEN", t.c_lflag, IEXTEN, false}, Flag{"ISIG", t.c_lflag, ISIG, true},
          Flag{"IXON", t.c_iflag, IXON, false}, Flag{"ICRNL", t.c_iflag, ICRNL, false}, Flag{"INLCR", t.c_iflag, INLCR, false},
          Flag{"IGNCR", t.c_iflag, IGNCR, false}, Flag{"ISTRIP", t.c_iflag, ISTRIP, false},
          Flag{"BRKINT", t.c_iflag, BRKINT, false}, Flag{"PARMRK", t.c_iflag, PARMRK, false},
          Flag{"ONLCR", t.c_oflag, ONLCR, false}})
        EXPECT_EQ((f.flags & f.bit) != 0, f.on) << f.name << " is " << (f.on ? "on" : "off") << " while the launcher runs";
    // CSIZE is a mask of several bits, not a switch, so the masked value is compared with CS8
    // instead of being tested for non-zero.
    EXPECT_EQ(t.c_cflag & CSIZE, static_cast<tcflag_t>(CS8)) << "eight-bit characters";
    EXPECT_EQ(t.c_cc[VMIN], 1) << "a read waits for one key";
    EXPECT_EQ(t.c_cc[VTIME], 0) << "and no longer";
    program->write("\x1b");
    EXPECT_EQ(exit_code(program->wait(3000)), 0);
    // Read only after wait, when the launcher can no longer change the modes.
    struct termios after = program->modes();
    EXPECT_EQ(after.c_iflag, before.c_iflag) << "given back as it was";
    EXPECT_EQ(after.c_oflag, before.c_oflag);
    EXPECT_EQ(after.c_lflag, before.c_lflag);
    EXPECT_EQ(after.c_cflag, before.c_cflag);
}

TEST_F(Setups, InputLeftNonBlockingIsReadBlockingAndGivenBackAsItWas)
{
    // perl leaves standard input non-blocking, runs the launcher, and says
    // whether the flag is still set afterwards.
    auto program =
        in_shell("exec perl -e 'use Fcntl; fcntl(STDIN, F_SETFL, fcntl(STDIN, F_GETFL, 0) | O_NONBLOCK); "
                 "system(@ARGV); print((fcntl(STDIN, F_GETFL, 0) & O_NONBLOCK) ? \"STILL NONBLOCK\\n\" : \"LOST\\n\")' '" +
                 binary() + "'");
    ASSERT_THAT(program->read_for(800), HasSubstr("Battlebroker! v1.4"));
    // exec made perl the pseudo-terminal's program, so the launcher is perl's child and must be
    // looked up. atoi takes the first line pgrep prints, and gives 0 when there is none.
    std::string children = run_and_read({"pgrep", "-P", std::to_string(program->pid())});
    int pid = std::atoi(children.c_str());
    ASSERT_GT(pid, 0);
    long before = cpu_ticks(pid);
    program->read_for(1000);
    // A loop that polled the non-blocking input would burn the whole second: about 100 ticks at
    // the usual 100 a second. One tick is allowed for chance.
    EXPECT_LE(cpu_ticks(pid) - before, 1) << "idle while it waits for a key";
    program->write("\x1b");
    // O_NONBLOCK belongs to the open file description, which perl and the launcher share, so perl
    // sees whatever the launcher left there.
    EXPECT_THAT(program->read_for(1000), HasSubstr("STILL NONBLOCK"));
    program->wait(3000);
}

TEST_F(Setups, StandardOutputNotATerminalIsToldOnStandardError)
{
    auto to_file = in_shell("'" + binary() + "' > out.txt; echo \"EXIT $?\"");
    // Only standard output is redirected, so the message shows on the pseudo-terminal, ahead of
    // the shell's own line.
    EXPECT_EQ(to_file->read_for(800), "battlebroker: standard input and output must be a terminal.\r\nEXIT 1\r\n");
    to_file->wait(3000);
    EXPECT_EQ(read("out.txt"), "");
    // Output and error into a pipe that is closed at once: an error, never
    // a death by SIGPIPE.
    auto closed = in_shell("('" + binary() + "' 2>&1; echo \"EXIT $?\" > status.txt) | true; sleep 0.3; cat status.txt");
    // Death by SIGPIPE (13) would read EXIT 141. The status takes the way through a file because
    // the subshell's standard output is the closed pipe as well.
    EXPECT_THAT(closed->read_for(1200), HasSubstr("EXIT 1"));
    closed->wait(3000);
}

// ---- the command line ----

TEST_F(Setups, HelpAndVersionAloneAnswerAndTouchNothing)
{
    for (const char* option : {"--help", "--version"}) {
        int status = -1;
        // Standard input is /dev/null and the output is captured, so an answer here also shows
        // that these options do not need a terminal.
        std::string out =
            run_and_read({"/bin/sh", "-c", "cd '" + dir + "' && exec '" + binary() + "' " + option + " </dev/null"}, &status);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << option;
        // rfind with position 0 can match only at the start, so this asks whether the output
        // begins with the text.
        EXPECT_EQ(out.rfind(std::string(option) == "--help" ? "Usage: battlebroker" : "battlebroker 1.4.0\n", 0), 0u) << out;
        EXPECT_EQ(files(), std::vector<std::string>{}) << option << " made no file";
    }
    // With another argument, --help is the game's: the launcher runs (and,
    // with no terminal here, says so).
    int status = -1;
    run_and_read({"/bin/sh", "-c", "cd '" + dir + "' && exec '" + binary() + "' --help more </dev/null 2>/dev/null"}, &status);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1);
}

// ---- signals ----

TEST_F(Setups, AFileSizeLimitReachedDuringTheSaveLeavesTheOldFileAndNoTemporaryOne)
{
    const std::string old_file = "nettype = 1\n";
    write("CM.CFG", old_file + "players = 2\ngametype = 0\nconnection = 1\nphonenumber = 0\nepisode = 0\nmap = 0\ncomport = 1\n"
                               "nomonsters = 1\nrespawning = 0\ntimer = 0\nskill = 0\nturbo = 0\nusewads = 0\n"
                               "ser_exe = linkdrv.exe\nipx_exe = netdrv.exe\nclass = 0\nnumwads = 0\n\n");
    std::string before = read("CM.CFG");
    // With a file size limit of 0, the first byte written to a regular file raises SIGXFSZ;
    // terminals are not limited. The inner parentheses confine the limit to the launcher, so the
    // outer shell can still write stty.after. Core files are turned off because that signal's
    // default action asks for one, which would upset the list of files below.
    auto program = in_shell("stty -g > stty.before; (ulimit -f 0; ulimit -c 0; exec '" + binary() +
                            "'); echo \"EXIT $?\"; stty -g > stty.after");
    ASSERT_THAT(program->read_for(800), HasSubstr("Battlebroker! v1.4"));
    // Leaving with Esc saves the settings, and it is that write which meets the limit.
    program->write("\x1b");
    std::string out = program->read_for(1500);
    EXPECT_THAT(out, HasSubstr("EXIT " + std::to_string(128 + SIGXFSZ)));
    EXPECT_THAT(out, HasSubstr("\x1b[?1049l")) << "the user's screen back";
    program->wait(3000);
    EXPECT_EQ(read("CM.CFG"), before);
    EXPECT_EQ(files(), (std::vector<std::string>{"CM.CFG", "stty.after", "stty.before"}));
    EXPECT_EQ(read("stty.after"), read("stty.before"));
}

TEST_F(Setups, ATerminalThatStoppedReadingCannotKeepTheLauncherFromEnding)
{
    // Started without a shell, so pid() is the launcher and SIGTERM goes straight to it.
    PtyProgram program({binary()}, {"TERM=xterm-256color", "LC_ALL=C.UTF-8"}, 80, 25, dir);
    program.read_for(600);
    // Keys that each redraw, and nobody reads what the launcher sends, until
    // it is stuck in a write.
    std::string moves;
    // Each round is Down and then Up, so the highlight ends where it began however many are taken.
    // One string is 400 * 6 = 2400 bytes, offered 40 times: 96,000 bytes of keys, each asking for
    // output that nobody collects.
    for (int i = 0; i < 400; ++i) moves += "\x1bOB\x1bOA";
    for (int i = 0; i < 40; ++i) program.write_without_waiting(moves);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    auto sent = std::chrono::steady_clock::now();
    kill(program.pid(), SIGTERM);
    // An ordinary wait that read the output would empty the terminal's buffer and free the stuck
    // write, hiding the very hang looked for. -1 means that the time ran out.
    int status = program.wait_without_reading(1000);
    ASSERT_NE(status, -1) << "still running a second after SIGTERM";
    // The launcher must really die of the signal, not exit with 143, so that its parent can tell
    // that it was terminated.
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM);
    EXPECT_LT(std::chrono::steady_clock::now() - sent, std::chrono::seconds(1));
}

// Ctrl-C and Ctrl-\ as in every terminal program, in the main window and
// in the line editor, with nothing written.
struct KeyboardSignalCase {
    const char* state;
    std::vector<std::string> keys; // to reach the state
    // Text that proves the state has been reached; the key is sent only once it is on the screen.
    const char* shown;
    const char* key;
    // What the shell reports as $?. CtrlZStopsAndFgBringsTheScreenBack does not read it, so the
    // C-z cases just put 0.
    int status;
};

void PrintTo(const KeyboardSignalCase& c, std::ostream* os)
{
    *os << c.key << " in " << c.state;
}

class KeyboardSignals : public Setups, public ::testing::WithParamInterface<KeyboardSignalCase> {};

TEST_P(KeyboardSignals, EndTheLauncherAndGiveTheTerminalBack)
{
    const KeyboardSignalCase& c = GetParam();
    // Without job control bash shares the foreground process group with the launcher, so the key
    // signals both, and the trap keeps the script alive to record the modes and the status. It
    // must run a command: an empty trap would make the signals ignored, and the launcher would
    // inherit that, whereas caught signals go back to their defaults in a child. The final sleep
    // keeps the pane open for reading.
    write("session.sh", "trap 'true' INT QUIT\nstty -g > stty.before\n'" + binary() +
                            "'; s=$?\nstty -g > stty.after\necho \"EXIT $s\"\nexec sleep 60\n");
    TmuxSession tmux;
    tmux.start("bash --norc --noprofile session.sh", dir);
    ASSERT_TRUE(tmux.wait_for_text("Battlebroker! v1.4"));
    for (const std::string& k : c.keys) tmux.send_keys({k});
    ASSERT_TRUE(tmux.wait_for_text(c.shown));
    tmux.send_keys({c.key});
    ASSERT_TRUE(tmux.wait_for_text("EXIT " + std::to_string(c.status)));
    EXPECT_FALSE(tmux.alternate_screen());
    EXPECT_EQ(read("stty.after"), read("stty.before"));
    EXPECT_EQ(files(), (std::vector<std::string>{"session.sh", "stty.after", "stty.before"})) << "no settings written";
}

// The keys for the line editor open the number of Call and type 5 after the 0 already there, so
// Call:05 shows that the editor is open and has taken a key.
INSTANTIATE_TEST_SUITE_P(
    Keys, KeyboardSignals,
    ::testing::Values(KeyboardSignalCase{"main window", {}, "Battlebroker! v1.4", "C-c", 128 + SIGINT},
                      KeyboardSignalCase{"main window", {}, "Battlebroker! v1.4", "C-\\", 128 + SIGQUIT},
                      KeyboardSignalCase{"line editor", {"Right", "Down", "Down", "Enter", "5"}, "Call:05", "C-c", 128 + SIGINT},
                      KeyboardSignalCase{
                          "line editor", {"Right", "Down", "Down", "Enter", "5"}, "Call:05", "C-\\", 128 + SIGQUIT}),
    [](const auto& info) {
        // Each state occurs with two keys, so the state alone would give a name twice. The
        // std::string makes == compare characters, not pointers.
        return test_name(std::string(info.param.state) + "_" +
                         (info.param.key == std::string("C-c")   ? "ctrl_c"
                          : info.param.key == std::string("C-z") ? "ctrl_z"
                                                                 : "ctrl_backslash"));
    });

class KeyboardStop : public Setups, public ::testing::WithParamInterface<KeyboardSignalCase> {};

TEST_P(KeyboardStop, CtrlZStopsAndFgBringsTheScreenBack)
{
    const KeyboardSignalCase& c = GetParam();
    TmuxSession tmux;
    // Interactive, because only then does bash have the job control that Ctrl-Z and fg need.
    tmux.start("bash --norc --noprofile -i", dir);
    ASSERT_TRUE(tmux.wait_for_text("bash-"));
    tmux.send_text("'" + binary() + "'; echo EXIT $?\n");
    ASSERT_TRUE(tmux.wait_for_text("Battlebroker! v1.4"));
    for (const std::string& k : c.keys) tmux.send_keys({k});
    ASSERT_TRUE(tmux.wait_for_text(c.shown));
    tmux.send_keys({"C-z"});
    ASSERT_TRUE(tmux.wait_for_text("Stopped"));
    EXPECT_FALSE(tmux.alternate_screen());
    // The first echo has already run: after a stop bash goes on with the rest of the line and
    // prints 128 plus the signal. A second echo after fg is needed to see how the launcher really
    // ended.
    tmux.send_text("fg; echo EXIT $?\n");
    // The normal screen was showing just before, so this text can only come from the launcher
    // drawing itself again.
    ASSERT_TRUE(tmux.wait_for_text(c.shown));
    EXPECT_TRUE(tmux.alternate_screen());
    // The same keys serve both cases: from the main window one Escape is enough, while in the line
    // editor the first goes to the editor.
    tmux.send_keys({"Escape", "Escape"});
    EXPECT_TRUE(tmux.wait_for_text("EXIT 0"));
}

INSTANTIATE_TEST_SUITE_P(Keys, KeyboardStop,
                         ::testing::Values(KeyboardSignalCase{"main window", {}, "Battlebroker! v1.4", "C-z", 0},
                                           KeyboardSignalCase{
                                               "line editor", {"Right", "Down", "Down", "Enter", "5"}, "Call:05", "C-z", 0}),
                         [](const auto& info) { return test_name(info.param.state); });

// ---- the cursor's shape ----

// Where the entry can shape the cursor, it is the PC's blinking underline
// while the launcher runs, and the terminal's own shape comes back at every
// way out.
struct ShapeCase {
    const char* term;
    const char* underline; // "" where the entry cannot shape the cursor
    const char* own;
};

void PrintTo(const ShapeCase& c, std::ostream* os)
{
    *os << c.term;
}

class CursorShape : public Setups, public ::testing::WithParamInterface<ShapeCase> {};

TEST_P(CursorShape, IsAnUnderlineWhileTheLauncherRuns)
{
    const ShapeCase& c = GetParam();
    for (bool by_signal : {false, true}) {
        auto program = in_shell("exec '" + binary() + "'", c.term);
        std::string start = program->read_until("Battlebroker! v1.4", 3000);
        ASSERT_THAT(start, HasSubstr("Battlebroker! v1.4"));
        if (by_signal)
            kill(program->pid(), SIGTERM);
        else
            program->write("\x1b");
        // Kept apart from what was read at the start, so that a shape sent on entry cannot pass
        // for the one given back on leaving.
        std::string leave = program->read_for(400);
        program->wait(3000);
        std::string way = by_signal ? "at SIGTERM" : "at Esc";
        if (*c.underline) {
            EXPECT_THAT(start, HasSubstr(c.underline)) << "the underline at the start";
            EXPECT_THAT(leave, HasSubstr(c.own)) << "the terminal's own shape back " << way;
        } else {
            // Cursor shape sequences such as ESC [ 3 q end in a blank and a q, so this catches any
            // shape. It also relies on the launcher showing no word that begins with q after a
            // blank.
            EXPECT_THAT(start + leave, Not(HasSubstr(" q"))) << "no shape where the entry has none";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Terminals, CursorShape,
                         ::testing::Values(ShapeCase{"xterm-256color", "\033[3 q", "\033[2 q"},
                                           ShapeCase{"vte-256color", "\033[3 q", "\033[1 q"}, ShapeCase{"screen", "", ""}),
                         [](const auto& info) { return test_name(info.param.term); });

// ---- GNU screen ----

// Inside GNU screen one Esc leaves, and an Esc and a letter are Alt and the
// letter (Alt+D is Space): screen holds a typed Esc back while the mouse is
// reported, so there it is not asked for.
TEST_F(Setups, InsideGnuScreenOneEscLeavesAndEscWithALetterIsAlt)
{
    if (std::system("command -v screen >/dev/null") != 0) GTEST_SKIP() << "GNU screen is not installed";
    write("session.sh", "'" + binary() + "'; echo \"EXIT $?\" > status.txt\n");
    // /dev/null as the configuration keeps the user's own screenrc out of the test. The launcher's
    // status goes through status.txt, since the process watched here is screen.
    auto program = in_shell("exec screen -c /dev/null sh session.sh", "xterm-256color");
    ASSERT_THAT(program->read_until("Battlebroker! v1.4", 5000), HasSubstr("Battlebroker! v1.4"));
    program->write("\033[B");
    // The pause keeps the keys apart, so that screen and the launcher do not receive them as one
    // run of bytes.
    program->read_for(200);
    program->write("\033d"); // Alt+D on IPX Network
    program->read_for(300);
    program->write("\033");
    // Waits at most about 100 * 20 ms = 2 s. The shell creates the file empty before echo fills
    // it, so the loop waits for content, not for the file.
    for (int i = 0; i < 100 && read("status.txt").empty(); ++i) program->read_for(20);
    EXPECT_EQ(read("status.txt"), "EXIT 0\n") << "one Esc left the launcher";
    EXPECT_THAT(read("CM.CFG"), HasSubstr("nettype = 1\r\n")) << "Alt+D chose IPX Network as Space does";
}

// ---- the Esc delay ----

// Esc, and 150 ms later "d": one Alt+D within a delay of 400 ms, Esc and a
// typed d after the usual 25 ms.
class EscapeDelay : public Setups, public ::testing::WithParamInterface<std::pair<const char*, const char*>> {};

TEST_P(EscapeDelay, FollowsEscdelay)
{
    const char* tool = std::getenv("BB_KEY_ECHO") ? std::getenv("BB_KEY_ECHO") : "key_echo";
    std::vector<std::string> env = {"TERM=xterm-256color", "LC_ALL=C.UTF-8"};
    // An empty first value leaves ESCDELAY out of the environment altogether, which is not the
    // same as setting it to nothing.
    if (*GetParam().first) env.push_back(std::string("ESCDELAY=") + GetParam().first);
    PtyProgram program({tool, dir + "/keys.log"}, env);
    // A key sent before the tool is ready could be lost or timed wrongly, so this waits up to 300
    // * 10 ms = 3 s for its READY line.
    for (int i = 0; i < 300 && read("keys.log").rfind("READY", 0) != 0; ++i) program.read_for(10);
    program.write("\x1b");
    // 150 ms lies between the two delays: longer than 25, so Esc has been settled as a key of its
    // own, and shorter than 400, so the d still joins it.
    program.read_for(150);
    program.write("d");
    // Longer than the longest delay, so whatever is pending has been logged before q ends the
    // tool.
    program.read_for(600);
    program.write("q");
    program.wait(3000);
    EXPECT_EQ(read("keys.log"), std::string("READY\n") + GetParam().second);
}

// Two logged lines mean two keys, one line means the joined key. A value that is not a number must
// act as if the variable were unset.
INSTANTIATE_TEST_SUITE_P(Delays, EscapeDelay,
                         ::testing::Values(std::pair{"", "011B\n2064\n"}, std::pair{"400", "2000\n"},
                                           std::pair{"not a number", "011B\n2064\n"}),
                         [](const auto& info) {
                             return *info.param.first ? "escdelay_" + test_name(info.param.first) : std::string("escdelay_unset");
                         });

// ---- the cursor's place ----

struct CursorCase {
    const char* way_out;
    std::vector<std::string> keys;
    bool driver;       // a driver program is present
    const char* after; // what follows "abc" on its row
};

void PrintTo(const CursorCase& c, std::ostream* os)
{
    *os << c.way_out;
}

class CursorPlace : public Setups, public ::testing::WithParamInterface<CursorCase> {};

TEST_P(CursorPlace, IsTheVeryCellItWasAtEveryWayOut)
{
    const CursorCase& c = GetParam();
    if (c.driver) {
        write("linkdrv.exe", "#!/bin/sh\nprintf 'driver'\n");
        // A file written through a stream is not executable. Without this the start would fail and
        // the case would turn into "failed start".
        std::filesystem::permissions(dir + "/linkdrv.exe", std::filesystem::perms::owner_all);
    }
    TmuxSession tmux;
    // The unfinished row abc leaves the cursor in its fourth cell. Whatever prints next, be it the
    // driver, an error message or the closing |, lands right after abc only if the launcher put
    // the cursor back exactly there.
    tmux.start("printf 'before\\n'; printf 'abc'; '" + binary() + "'; printf '|'; exec sleep 60", dir);
    ASSERT_TRUE(tmux.wait_for_text("Battlebroker! v1.4"));
    tmux.send_keys(c.keys);
    // The lambda runs only when the assertion fails, and then adds the whole pane to the message.
    ASSERT_TRUE(tmux.wait_for_text(std::string("abc") + c.after)) << [&] {
        std::string all;
        for (auto& r : tmux.text()) all += r + "\n";
        return all;
    }();
}

INSTANTIATE_TEST_SUITE_P(WaysOut, CursorPlace,
                         ::testing::Values(CursorCase{"Esc", {"Escape"}, false, "|"}, CursorCase{"F10", {"F10"}, true, "driver|"},
                                           CursorCase{"failed start", {"F10"}, false, "Problems EXECVing linkdrv.exe."},
                                           CursorCase{"F1 without a game", {"F1"}, false, "Couldn't find TAVIR.EXE"}),
                         [](const auto& info) { return test_name(info.param.way_out); });

} // namespace
