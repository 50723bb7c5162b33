// The mouse on a real pseudo-terminal: the reports an xterm sends for a
// click, and the mouse mode given back at every way out.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <csignal>
#include <memory>
#include <sys/stat.h>
#include <sys/wait.h>

#include "e2e/e2e_directory.h"
#include "e2e/pty.h"
#include "support/screen_text.h"

namespace {

using ::testing::HasSubstr;
using ::testing::Not;

const char mouse_on[] = "\033[?1006;1000h";
const char mouse_off[] = "\033[?1006;1000l";

// A left click at a cell, 0-based, as xterm reports it in mode 1006.
std::string click(int x, int y)
{
    std::string at = std::to_string(x + 1) + ";" + std::to_string(y + 1);
    return "\033[<0;" + at + "M\033[<0;" + at + "m";
}

class Mouse : public InE2eDirectory {
protected:
    std::unique_ptr<PtyProgram> start()
    {
        auto p =
            std::make_unique<PtyProgram>(std::vector<std::string>{"/bin/sh", "-c", "cd '" + dir + "' && exec '" + binary() + "'"},
                                         std::vector<std::string>{"TERM=xterm-256color", "LC_ALL=C.UTF-8", "STY="});
        seen = p->read_for(600);
        return p;
    }
    std::string seen;
};

TEST_F(Mouse, AClickOnRespawnSwitchesIt)
{
    auto p = start();
    EXPECT_THAT(seen, HasSubstr(mouse_on)) << "the mouse is asked for";
    p->write(click(45, 18));
    p->read_for(200);
    p->write("\033");
    std::string rest = p->read_for(600);
    EXPECT_EQ(p->wait(2000), 0);
    EXPECT_THAT(read("CM.CFG"), HasSubstr("respawning = 1\r\n"));
    EXPECT_THAT(rest, HasSubstr(mouse_off)) << "and given back";
}

TEST_F(Mouse, AClickOnGoStartsTheDriverWithTheMouseModeOff)
{
    write("linkdrv.exe", "#!/bin/sh\necho DRIVER STARTED\n");
    chmod((dir + "/linkdrv.exe").c_str(), 0755);
    auto p = start();
    p->write(click(58, 21));
    std::string rest = p->read_for(800);
    size_t off = rest.find(mouse_off), driver = rest.find("DRIVER STARTED");
    ASSERT_NE(driver, std::string::npos);
    EXPECT_LT(off, driver) << "the mouse mode is off before the driver runs";
}

// A press of the left button and its release, as xterm reports them in mode
// 1006, at a cell, 0-based.
std::string press(int x, int y)
{
    return "\033[<0;" + std::to_string(x + 1) + ";" + std::to_string(y + 1) + "M";
}
std::string release(int x, int y)
{
    return "\033[<0;" + std::to_string(x + 1) + ";" + std::to_string(y + 1) + "m";
}

// A click acts on its release, as buttons do everywhere: a press alone on
// F10=Go! starts nothing, its release starts the driver, and no report of
// the mouse is left for the driver to read.
TEST_F(Mouse, AClickActsOnItsReleaseAndLeavesNothingForTheNextProgram)
{
    write("linkdrv.exe", "#!/bin/bash\necho DRIVER STARTED\nIFS= read -r -s -t 1 -n 20 got\nprintf '%s' \"$got\" > got.txt\n");
    chmod((dir + "/linkdrv.exe").c_str(), 0755);
    auto p = start();
    p->write(press(58, 21));
    EXPECT_THAT(p->read_for(300), Not(HasSubstr("DRIVER STARTED"))) << "a press alone";
    p->write(release(58, 21));
    EXPECT_THAT(p->read_until("DRIVER STARTED", 2000), HasSubstr("DRIVER STARTED")) << "its release";
    EXPECT_EQ(p->wait(3000), 0);
    EXPECT_EQ(read("got.txt"), "") << "what the driver read from the terminal";
}

// The cells on either side of a label's first and last: "F10=Go!" takes
// columns 56 to 62 of row 21.
TEST_F(Mouse, AClickBesideALabelDoesNothingAndOnItsEdgeActs)
{
    write("linkdrv.exe", "#!/bin/sh\necho DRIVER STARTED\n");
    chmod((dir + "/linkdrv.exe").c_str(), 0755);
    auto p = start();
    p->write(click(55, 21));
    p->write(click(63, 21));
    EXPECT_THAT(p->read_for(300), Not(HasSubstr("DRIVER STARTED"))) << "a click beside the label";
    p->write(click(62, 21));
    EXPECT_THAT(p->read_until("DRIVER STARTED", 2000), HasSubstr("DRIVER STARTED")) << "a click on its last cell";
    EXPECT_EQ(p->wait(2000), 0);
}

TEST_F(Mouse, AClickOnAPhoneBookRowAndOnItAgainDialsIt)
{
    write("MODEM.NUM", "Amy\r\n111\r\n\r\nBob\r\n222\r\n\r\n");
    auto p = start();
    p->write("\033OQ"); // F2
    p->read_for(200);
    p->write(click(30, 8));
    p->read_for(200);
    p->write(click(30, 8));
    p->read_for(200);
    p->write("\033");
    p->read_for(400);
    EXPECT_EQ(p->wait(2000), 0);
    EXPECT_THAT(read("CM.CFG"), HasSubstr("phonenumber = 222\r\n"));
}

class MouseAndSignals : public Mouse, public ::testing::WithParamInterface<int> {};

TEST_P(MouseAndSignals, TheMouseModeIsGivenBack)
{
    auto p = start();
    kill(p->pid(), GetParam());
    std::string rest = p->read_for(500);
    EXPECT_THAT(rest, HasSubstr(mouse_off));
    int status = p->wait(2000);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == GetParam());
}

INSTANTIATE_TEST_SUITE_P(Ending, MouseAndSignals, ::testing::Values(SIGTERM, SIGHUP, SIGINT, SIGUSR1, SIGSEGV),
                         [](const auto& info) { return std::string(sigabbrev_np(info.param)); });

TEST_F(Mouse, AStopGivesItBackAndAResumeAsksForItAgain)
{
    auto p = start();
    // Alone in its session the launcher is not stopped for real (its process
    // group is orphaned), but it gives the terminal back and takes it again.
    kill(p->pid(), SIGTSTP);
    std::string after = p->read_for(400);
    kill(p->pid(), SIGCONT);
    after += p->read_for(400);
    size_t off = after.find(mouse_off);
    ASSERT_NE(off, std::string::npos) << "the mouse given back at the stop, in: " << visible_bytes(after);
    EXPECT_THAT(after.substr(off), HasSubstr(mouse_on)) << "and asked for again at the resume";
    p->write("\033");
    EXPECT_EQ(p->wait(2000), 0);
}

} // namespace
