// Signals from outside, in every state of the launcher: the terminal always
// comes back as it was, and no file is written or left half written.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <unistd.h>

#include "e2e/e2e_directory.h"
#include "e2e/pty.h"
#include "e2e/tmux_session.h"

namespace {

struct State {
    const char* name;
    std::vector<std::string> keys;
    const char* shown; // text on the screen once the state is reached
};

const State states[] = {
    {"main_window", {}, "Battlebroker! v1.4"},
    {"line_editor", {"Right", "Down", "Down", "Enter", "5"}, "Call:05"},
    {"wad_list", {"F3"}, "Add WADfiles"},
    {"phone_book", {"F2"}, "Select person to call"},
    {"entry_window", {"F2", "F1"}, "F10=Accept"},
    {"class_picker", {"Right", "Down", "Down", "Down", "Down", "Down", "Enter", "7", "Enter"}, "Select Class"},
};

struct SignalCase {
    State state;
    int sig;
    int expected_status;
};

void PrintTo(const SignalCase& c, std::ostream* os)
{
    *os << c.state.name << " signal " << c.sig;
}

class Signals : public InE2eDirectory, public ::testing::WithParamInterface<SignalCase> {
protected:
    void SetUp() override
    {
        write("MODEM.NUM", "Amy\r\n1\r\n\r\n");
        write("session.sh", "ulimit -c 0\n"
                            "printf 'shell text before\\n'\n"
                            "stty -g > stty.before\n"
                            "'" +
                                binary() +
                                "'; s=$?\n"
                                "stty -g > stty.after\n"
                                "echo \"EXIT $s\"\n"
                                "exec sleep 60\n");
    }
};

TEST_P(Signals, GiveTheTerminalBackAndWriteNothing)
{
    const SignalCase& c = GetParam();
    TmuxSession tmux;
    tmux.start("bash --norc --noprofile session.sh", dir);
    ASSERT_TRUE(tmux.wait_for_text("Battlebroker! v1.4"));
    for (const std::string& k : c.state.keys) {
        if (k.size() == 1)
            tmux.send_text(k);
        else
            tmux.send_keys({k});
    }
    ASSERT_TRUE(tmux.wait_for_text(c.state.shown));
    int pid = tmux.child_pid();
    ASSERT_GT(pid, 0);
    kill(pid, c.sig);
    ASSERT_TRUE(tmux.wait_for_text("EXIT " + std::to_string(c.expected_status)));
    EXPECT_FALSE(tmux.alternate_screen());
    EXPECT_EQ(tmux.text()[0].substr(0, 16), "shell text befor");
    EXPECT_EQ(read("stty.after"), read("stty.before"));
    EXPECT_EQ(files(), (std::vector<std::string>{"MODEM.NUM", "session.sh", "stty.after", "stty.before"}))
        << "no settings file, nothing half written";
}

std::vector<SignalCase> all_cases()
{
    std::vector<SignalCase> cases;
    for (const State& s : states)
        for (int sig : {SIGTERM, SIGHUP, SIGINT, SIGQUIT}) cases.push_back({s, sig, 128 + sig});
    // Every other signal that ends a process, in the main window, the line
    // editor and a dialog.
    for (const State* s : {&states[0], &states[1], &states[2]})
        for (int sig : {SIGUSR1, SIGUSR2, SIGALRM, SIGXCPU, SIGXFSZ, SIGVTALRM, SIGPROF, SIGRTMIN})
            cases.push_back({*s, sig, 128 + sig});
    // A crash dies of its signal, after giving the terminal back.
    cases.push_back({states[0], SIGSEGV, 128 + SIGSEGV});
    cases.push_back({states[2], SIGABRT, 128 + SIGABRT});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(StatesAndSignals, Signals, ::testing::ValuesIn(all_cases()), [](const auto& info) {
    const char* name = sigabbrev_np(info.param.sig);
    return std::string(info.param.state.name) + "_" + (name ? name : "RTMIN");
});

TEST_F(Signals, StoppedTheTerminalIsTheUsersAndResumedTheScreenComesBack)
{
    // An interactive shell with job control, as a user has.
    TmuxSession tmux;
    tmux.start("bash --norc --noprofile -i", dir);
    ASSERT_TRUE(tmux.wait_for_text("bash-")) << "the shell's prompt";
    tmux.send_text("'" + binary() + "'; echo EXIT $?\n");
    ASSERT_TRUE(tmux.wait_for_text("Battlebroker! v1.4"));
    tmux.send_keys({"F3"});
    ASSERT_TRUE(tmux.wait_for_text("Add WADfiles"));
    PaneRows before = tmux.cells();
    kill(tmux.child_pid(), SIGTSTP);
    ASSERT_TRUE(tmux.wait_for_text("Stopped"));
    EXPECT_FALSE(tmux.alternate_screen());
    EXPECT_EQ(tmux.format("#{cursor_flag}"), "1") << "the cursor is shown";
    EXPECT_EQ(tmux.format("#{keypad_cursor_flag}"), "0") << "keypad mode is off";
    tmux.send_text("fg; echo EXIT $?\n");
    ASSERT_TRUE(tmux.wait_for(
        [&] {
            PaneRows now = tmux.cells();
            for (int y = 0; y < 25; ++y)
                for (int x = 0; x < 80; ++x)
                    if (!look_alike(now[y][x], before[y][x])) return false;
            return true;
        },
        "the screen drawn again as it was"));
    EXPECT_TRUE(tmux.alternate_screen());
    EXPECT_EQ(tmux.format("#{keypad_cursor_flag}"), "1");
    tmux.send_keys({"Down", "Escape", "Escape"});
    EXPECT_TRUE(tmux.wait_for_text("EXIT 0"));
}

TEST_F(Signals, ASaveKilledAtAnyMomentLeavesTheOldFileOrTheNewOneWhole)
{
    // The old file has LF line ends; the launcher writes the same settings
    // with CR LF, so the two can be told apart.
    std::string old_file = "nettype = 1\nplayers = 3\ngametype = 0\nconnection = 1\nphonenumber = 0\nepisode = 0\nmap = 0\n"
                           "comport = 1\nnomonsters = 1\nrespawning = 0\ntimer = 0\nskill = 0\nturbo = 0\nusewads = 0\n"
                           "ser_exe = linkdrv.exe\nipx_exe = netdrv.exe\nclass = 0\nnumwads = 0\n\n";
    std::string new_file;
    for (char c : old_file) new_file += c == '\n' ? std::string("\r\n") : std::string(1, c);
    int olds = 0, news = 0;
    for (int i = 0; i < 40; ++i) {
        ASSERT_EQ(std::system(("rm -f '" + dir + "'/CM.CFG*").c_str()), 0);
        std::ofstream(dir + "/CM.CFG") << old_file;
        PtyProgram program({"/bin/sh", "-c", "cd '" + dir + "' && exec '" + binary() + "'"}, {"TERM=xterm-256color"});
        program.read_for(150);
        program.write("\x1b");
        // Esc is known after 25 ms, its click lasts 10 ms, then the save.
        usleep(static_cast<useconds_t>(25000 + i * 1000));
        kill(program.pid(), SIGKILL);
        program.wait(2000);
        std::string now = read("CM.CFG");
        EXPECT_TRUE(now == old_file || now == new_file) << "after " << 25 + i << " ms: " << now.size() << " bytes";
        (now == old_file ? olds : news) += 1;
    }
    std::cout << "killed during the save: " << olds << " times the old file, " << news << " times the new one\n";
}

// The program started in the launcher's place gets the signals as the
// launcher was given them: what whoever started it ignored stays ignored,
// and nothing the launcher did for itself shows. The same driver, started
// by the same shell without the launcher, says what that is.
struct InheritedCase {
    const char* name;
    const char* traps; // the shell's, before it starts the launcher
    std::vector<int> ignored;
};

void PrintTo(const InheritedCase& c, std::ostream* os)
{
    *os << c.name;
}

class StartedProgram : public InE2eDirectory, public ::testing::WithParamInterface<InheritedCase> {};

// The bits of a /proc status line such as "SigIgn:\t0000000000001000".
unsigned long long signal_bits(const std::string& status, const std::string& field)
{
    size_t at = status.find(field + ":\t");
    return at == std::string::npos ? 0 : std::stoull(status.substr(at + field.size() + 2, 16), nullptr, 16);
}

TEST_P(StartedProgram, GetsTheSignalsTheLauncherWasGiven)
{
    const InheritedCase& c = GetParam();
    write("linkdrv.exe", "#!/bin/sh\nexec grep -E '^Sig(Ign|Blk)' /proc/self/status > \"signals.${1#@}\"\n");
    std::filesystem::permissions(dir + "/linkdrv.exe", std::filesystem::perms::owner_all);
    write("session.sh",
          std::string(c.traps) + "\n./linkdrv.exe reference\n'" + binary() + "'; echo \"EXIT $?\"\nexec sleep 60\n");
    TmuxSession tmux;
    tmux.start("bash --norc --noprofile session.sh", dir);
    ASSERT_TRUE(tmux.wait_for_text("Battlebroker! v1.4"));
    tmux.send_keys({"F10"});
    ASSERT_TRUE(tmux.wait_for_text("EXIT 0")) << "the driver ran";
    std::string reference = read("signals.reference");
    std::string given = read("signals.bb$$$.tmp");
    for (int sig : c.ignored)
        ASSERT_TRUE(signal_bits(reference, "SigIgn") & (1ULL << (sig - 1)))
            << sigabbrev_np(sig) << " is ignored in the reference";
    EXPECT_EQ(given, reference) << "as /proc/self/status of the driver says: ignored (SigIgn) and blocked (SigBlk) signals";
}

INSTANTIATE_TEST_SUITE_P(Traps, StartedProgram,
                         ::testing::Values(InheritedCase{"none", "", {}},
                                           InheritedCase{"pipe_and_stop_ignored", "trap '' PIPE TSTP", {SIGPIPE, SIGTSTP}},
                                           InheritedCase{"as_by_nohup", "trap '' HUP", {SIGHUP}}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
