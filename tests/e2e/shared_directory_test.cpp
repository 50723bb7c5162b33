// A shared game directory is no way into a player's account. Another user
// of the directory (a LAN party's sticky /srv/games, or a group's 2775
// folder) plants links and files; the player runs the real launcher as
// another uid. Each case checks the player's home byte for byte, what the
// player saw and the status, what the planted name is afterwards, and the
// response file the driver read.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

#include "e2e/e2e_directory.h"
#include "e2e/tmux_session.h"

namespace {

namespace fs = std::filesystem;

constexpr uid_t player = 47001;
constexpr uid_t attacker = 47002;
constexpr gid_t shared_gid = 47100;

void own(const std::string& path, uid_t uid, gid_t gid, mode_t mode)
{
    ASSERT_EQ(lchown(path.c_str(), uid, gid), 0) << path;
    if (!fs::is_symlink(path)) {
        ASSERT_EQ(chmod(path.c_str(), mode), 0) << path;
    }
}

void link_as(uid_t uid, const std::string& target, const std::string& path)
{
    fs::create_symlink(target, path);
    ASSERT_EQ(lchown(path.c_str(), uid, shared_gid), 0) << path;
}

// Everything under `root`: each path with its file's bytes, or "->" and a
// link's text, or "dir".
std::map<std::string, std::string> tree(const std::string& root)
{
    std::map<std::string, std::string> found;
    for (const auto& e : fs::recursive_directory_iterator(root)) {
        std::string name = e.path().lexically_relative(root).string();
        if (e.is_symlink())
            found[name] = "-> " + fs::read_symlink(e.path()).string();
        else if (e.is_directory())
            found[name] = "dir";
        else
            found[name] = read_path(e.path().string());
    }
    return found;
}

bool contains(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

struct Layout {
    std::string home; // the player's
    std::string game; // the shared directory
};

// What a name of the game directory is afterwards.
struct After {
    std::string name;
    std::string link;     // non-empty: a link to this
    std::string bytes;    // else a regular file with these bytes,
    uid_t owner = player; // either of this owner,
    mode_t mode = 0644;   // a file with this mode
};

// Keys by their tmux names and text, separated by blanks; then the text
// that shows they have acted, or the attacker's command in the game
// directory.
struct Step {
    std::string keys;
    std::string shown = "";
    std::string attacker = "";
};

struct SharedCase {
    const char* name;
    bool sticky; // a sticky directory for all (1777), else a group's (2775)
    std::function<void(const Layout&)> lay_out;
    std::vector<Step> steps;        // the launcher has ended after them
    std::vector<std::string> shown; // on the player's terminal afterwards
    int status;
    After after;
    std::string driver_saw = ""; // the response file's owner and mode, as the driver read it; "" none started
    std::map<std::string, std::string> home_changes = {}; // files of the player's meant to change
    bool as_root = false;                                 // the launcher is run by root, who may write any file
};

void PrintTo(const SharedCase& c, std::ostream* os)
{
    *os << c.name;
}

const std::string bashrc = "echo the player's own shell\n";
const std::string profile = "PATH=$HOME/bin:$PATH\n";
const char cannot_save[] = "Can't write to CM.CFG defaults file!";

class SharedDirectory : public ::testing::TestWithParam<SharedCase> {
protected:
    void SetUp() override
    {
        if (!can_run_launcher_as(player, shared_gid) || !can_run_launcher_as(attacker, shared_gid))
            GTEST_SKIP() << "needs root, setpriv and a launcher other users can run";
        fs::permissions(scratch.path(), static_cast<fs::perms>(0755));
        fs::create_directory(at.home);
        fs::create_directory(at.game);
        write_path(at.home + "/.bashrc", bashrc);
        write_path(at.home + "/.profile", profile);
        own(at.home, player, player, 0755);
        own(at.home + "/.bashrc", player, player, 0644);
        own(at.home + "/.profile", player, player, 0644);
        write_path(at.game + "/linkdrv.exe", "#!/bin/sh\nstat -c 'DRIVER READ %u %a' \"${1#@}\"\n");
        own(at.game + "/linkdrv.exe", 0, 0, 0755);
        write_path(scratch / "session.sh", "umask 022\n'" + binary() + "'; echo \"EXIT $?\"\nexec sleep 60\n");
    }

    void type(TmuxSession& tmux, const std::string& keys)
    {
        static const std::set<std::string> names = {"Escape", "Enter", "F1", "F2", "F10", "Right", "Down"};
        std::istringstream words(keys);
        for (std::string w; words >> w;) {
            if (names.count(w))
                tmux.send_keys({w});
            else
                tmux.send_text(w);
            // A key at a time, past the wait after an Esc.
            std::this_thread::sleep_for(std::chrono::milliseconds(w == "Escape" ? 80 : 20));
        }
    }

    ScratchDirectory scratch{"bb-shared"};
    Layout at{scratch / "home", scratch / "game"};
};

TEST_P(SharedDirectory, IsNoWayIntoThePlayersAccount)
{
    const SharedCase& c = GetParam();
    own(at.game, 0, c.sticky ? 0 : shared_gid, c.sticky ? 01777 : 02775);
    c.lay_out(at);
    std::map<std::string, std::string> home = tree(at.home);
    for (const auto& [name, bytes] : c.home_changes) home[name] = bytes;

    TmuxSession tmux;
    tmux.start((c.as_root ? "" : as_user(player, shared_gid)) + "bash --norc --noprofile " + (scratch / "session.sh"), at.game);
    ASSERT_TRUE(tmux.wait_for_text("Battlebroker! v1.4")) << "the launcher did not start";
    for (const Step& step : c.steps) {
        type(tmux, step.keys);
        if (!step.shown.empty()) {
            ASSERT_TRUE(tmux.wait_for_text(step.shown)) << "after " << step.keys;
        }
        if (step.attacker.empty()) continue;
        std::string command = as_user(attacker, shared_gid) + "sh -c 'cd \"" + at.game + "\" && " + step.attacker + "'";
        ASSERT_EQ(std::system(command.c_str()), 0) << command;
    }
    ASSERT_TRUE(tmux.wait_for_text("EXIT ")) << "the launcher did not end";

    std::string seen = tmux.rows_shown();
    for (const std::string& s : c.shown) EXPECT_TRUE(contains(seen, s)) << "the player is told \"" << s << "\"; saw:\n" << seen;
    EXPECT_TRUE(contains(seen, "EXIT " + std::to_string(c.status))) << "the status is " << c.status << "; saw:\n" << seen;
    if (c.driver_saw.empty())
        EXPECT_FALSE(contains(seen, "DRIVER READ")) << "nothing may be started; saw:\n" << seen;
    else
        EXPECT_TRUE(contains(seen, "DRIVER READ " + c.driver_saw))
            << "the driver must read a response file of the player's (owner and mode " << c.driver_saw << "); saw:\n"
            << seen;

    EXPECT_EQ(tree(at.home), home) << "the player's home: no file of it may change, none be made, but as listed";
    std::string path = at.game + "/" + c.after.name;
    struct stat st {};
    ASSERT_EQ(lstat(path.c_str(), &st), 0) << path;
    EXPECT_EQ(st.st_uid, c.after.owner) << c.after.name << "'s owner";
    if (!c.after.link.empty()) {
        ASSERT_TRUE(S_ISLNK(st.st_mode)) << c.after.name << " is still a link";
        EXPECT_EQ(fs::read_symlink(path).string(), c.after.link);
    } else {
        ASSERT_TRUE(S_ISREG(st.st_mode)) << c.after.name << " is a regular file";
        EXPECT_EQ(read_path(path), c.after.bytes);
        EXPECT_EQ(st.st_mode & 07777, c.after.mode) << c.after.name << "'s mode";
    }
    for (const auto& f : fs::recursive_directory_iterator(scratch.path()))
        EXPECT_FALSE(is_save_temporary(f.path().filename().string())) << "a temporary file left: " << f.path();
}

const std::string defaults_saved = crlf(settings_lf());

// The response file of the defaults, with no arguments.
const std::string default_response = "-nomonsters\r\n-deathmatch\r\n-class 0\r\n-answer\r\n\r\n\r\n";

const Step add_bob = {"F1 Enter Bob Enter Right Enter 2 Enter F10"};

const SharedCase shared_cases[] = {
    {"sticky_attackers_link_to_a_file_of_the_players",
     true,
     [](const Layout& at) { link_as(attacker, "../home/.bashrc", at.game + "/CM.CFG"); },
     {{"Escape"}},
     {cannot_save},
     1,
     {"CM.CFG", "../home/.bashrc", "", attacker}},
    {"sticky_attackers_dangling_link",
     true,
     [](const Layout& at) { link_as(attacker, "../home/.bash_aliases", at.game + "/CM.CFG"); },
     {{"Escape"}},
     {cannot_save},
     1,
     {"CM.CFG", "../home/.bash_aliases", "", attacker}},
    {"sticky_attackers_own_settings_swapped_for_a_link_after_the_start",
     true,
     [](const Layout& at) {
         write_path(at.game + "/CM.CFG", settings_lf());
         own(at.game + "/CM.CFG", attacker, shared_gid, 0666);
     },
     {{"", "", "ln -sf ../home/.bashrc CM.CFG"}, {"Escape"}},
     {cannot_save},
     1,
     {"CM.CFG", "../home/.bashrc", "", attacker}},
    {"group_member_swaps_the_players_settings_for_a_link",
     false,
     [](const Layout& at) {
         write_path(at.game + "/CM.CFG", settings_lf());
         own(at.game + "/CM.CFG", player, shared_gid, 0664);
     },
     {{"", "", "ln -sf ../home/.bashrc CM.CFG"}, {"Escape"}},
     {},
     0,
     {"CM.CFG", "", defaults_saved}},
    {"group_attackers_phone_book_link_and_an_added_entry",
     false,
     [](const Layout& at) {
         write_path(at.game + "/MODEM.NUM", "Amy\r\n1\r\n\r\n");
         own(at.game + "/MODEM.NUM", attacker, shared_gid, 0664);
     },
     {{"F2", "Amy", "ln -sf ../home/.profile MODEM.NUM"}, {add_bob.keys, "Bob"}, {"Escape Escape"}},
     {},
     0,
     {"MODEM.NUM", "", "Amy\r\n1\r\n\r\nBob\r\n2\r\n\r\n"}},
    {"sticky_attackers_phone_book_link_and_an_added_entry",
     true,
     [](const Layout& at) {
         write_path(at.game + "/MODEM.NUM", "Amy\r\n1\r\n\r\n");
         own(at.game + "/MODEM.NUM", attacker, shared_gid, 0666);
     },
     {{"F2", "Amy", "ln -sf ../home/.profile MODEM.NUM"},
      {add_bob.keys, "Error creating MODEM.NUM file!"},
      {"x Escape Escape Escape"}},
     {},
     0,
     {"MODEM.NUM", "../home/.profile", "", attacker}},
    {"group_attackers_set_id_response_file",
     false,
     [](const Layout& at) {
         write_path(at.game + "/bb$$$.tmp", "-evil\r\n");
         own(at.game + "/bb$$$.tmp", attacker, shared_gid, 06777);
     },
     {{"F10"}},
     {},
     0,
     {"bb$$$.tmp", "", default_response},
     "47001 644"},
    {"sticky_attackers_response_file",
     true,
     [](const Layout& at) {
         write_path(at.game + "/bb$$$.tmp", "-evil\r\n");
         own(at.game + "/bb$$$.tmp", attacker, shared_gid, 0666);
     },
     {{"F10"}},
     {"Can't write to bb$$$.tmp response file!"},
     1,
     {"bb$$$.tmp", "", "-evil\r\n", attacker, 0666}},
    // Root follows no other user's link either, though any file would be
    // root's to write: the link is replaced.
    {"sticky_attackers_link_saved_by_root",
     true,
     [](const Layout& at) { link_as(attacker, "../home/.bashrc", at.game + "/CM.CFG"); },
     {{"Escape"}},
     {},
     0,
     {"CM.CFG", "", defaults_saved, 0},
     "",
     {},
     true},
    // The player's own chain of links, with relative hops, from the shared
    // directory into the player's home, keeps working.
    {"sticky_players_own_link_chain",
     true,
     [](const Layout& at) {
         fs::create_directories(at.home + "/real");
         fs::create_directories(at.home + "/links");
         write_path(at.home + "/real/bb.cfg", settings_lf("numwads = 1\nA.WAD\n\n"));
         own(at.home + "/real", player, player, 0755);
         own(at.home + "/links", player, player, 0755);
         own(at.home + "/real/bb.cfg", player, player, 0640);
         link_as(player, "../real/./bb.cfg", at.home + "/links/settings");
         link_as(player, "../home/links/settings", at.game + "/CM.CFG");
     },
     {{"Escape"}},
     {},
     0,
     {"CM.CFG", "../home/links/settings", "", player},
     "",
     {{"real/bb.cfg", crlf(settings_lf("numwads = 1\nA.WAD\n\n"))}}},
};

INSTANTIATE_TEST_SUITE_P(Cases, SharedDirectory, ::testing::ValuesIn(shared_cases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
