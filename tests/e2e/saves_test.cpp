// Saving the settings and the phone book where players really keep them:
// links, another user's files, shared and read-only game directories, a
// full disk, and things that are no files at all. Each case runs the real
// launcher and checks the file's bytes, owner, group, mode and links, and
// what the user saw.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <grp.h>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

#include "e2e/pty.h"
#include "e2e/tmux_session.h"
#include "e2e/e2e_directory.h"

namespace {

using ::testing::HasSubstr;
using ::testing::Not;

namespace fs = std::filesystem;

// Another user of a shared game directory, and a group they share.
constexpr uid_t other_uid = 47001;
constexpr gid_t shared_gid = 47100;

struct Expect {
    std::string file;          // the file whose bytes are checked, relative to the directory; "" none
    std::string bytes;         // what it holds afterwards
    uid_t uid;                 // its owner and group afterwards
    gid_t gid;
    mode_t mode;
    nlink_t links;
    std::string shown;         // text the user saw
    int status;                // how the launcher ended
    std::string link;          // "": CM.CFG is no link afterwards; else where it still points
    fs::file_type cfg_type = fs::file_type::regular; // what CM.CFG is afterwards, itself
};

struct SaveCase {
    const char* name;
    std::function<void(const std::string& dir)> lay_out; // as root
    std::string keys;          // typed after the main window is up
    bool as_other_user;
    std::string shell_before;  // run before the launcher in the same shell
    Expect expect;
    bool access_list = false;  // the file's access list is checked too
};

void PrintTo(const SaveCase& c, std::ostream* os) { *os << c.name; }


class Saves : public ::testing::TestWithParam<SaveCase> {
protected:
    // The game directory inside the scratch one, which another user may pass.
    void SetUp() override
    {
        fs::create_directory(dir);
        fs::permissions(scratch.path(), fs::perms::all);
    }
    ScratchDirectory scratch{"bb-saves"};
    const std::string dir = scratch.path() + "/game";
};

TEST_P(Saves, KeepTheFileWhatItWas)
{
    const SaveCase& c = GetParam();
    const Expect& e = c.expect;
    if (c.as_other_user && !can_run_launcher_as(other_uid, shared_gid))
        GTEST_SKIP() << "needs root and a launcher another user can run";
    if ((e.uid != 0 || e.gid != 0) && geteuid() != 0) GTEST_SKIP() << "needs root to lay out another user's files";
    if (c.access_list && std::system("command -v setfacl >/dev/null") != 0) GTEST_SKIP() << "setfacl is not installed";
    c.lay_out(dir);
    std::string acl_before = c.access_list ? run_and_read({"getfacl", "-c", dir + "/CM.CFG"}) : "";
    std::string run = c.as_other_user ? as_user(other_uid, shared_gid) : "";
    PtyProgram program({"/bin/bash", "-c", "cd '" + dir + "' && " + c.shell_before + run + "'" + binary() + "'; echo \"EXIT $?\""},
                       {"TERM=xterm-256color", "LC_ALL=C.UTF-8"});
    std::string seen = program.read_for(700);
    EXPECT_THAT(seen, HasSubstr("Battlebroker! v1.4")) << "the launcher started at once: " << seen.substr(0, 200);
    program.write(c.keys);
    seen += program.read_for(1200);
    program.wait(3000);
    EXPECT_THAT(seen, HasSubstr(e.shown)) << "seen: " << seen.substr(seen.size() > 300 ? seen.size() - 300 : 0);
    EXPECT_THAT(seen, HasSubstr("EXIT " + std::to_string(e.status)));

    if (!e.file.empty()) {
        std::string path = dir + "/" + e.file;
        struct stat st {};
        ASSERT_EQ(stat(path.c_str(), &st), 0);
        EXPECT_EQ(read_path(path), e.bytes);
        EXPECT_EQ(st.st_uid, e.uid) << "owner";
        EXPECT_EQ(st.st_gid, e.gid) << "group";
        EXPECT_EQ(st.st_mode & 07777, e.mode) << "mode";
        EXPECT_EQ(st.st_nlink, e.links) << "links";
    }
    if (c.access_list) {
        EXPECT_EQ(run_and_read({"getfacl", "-c", dir + "/CM.CFG"}), acl_before) << "the access list is kept";
    }
    std::string cfg = dir + "/CM.CFG";
    fs::file_type type = e.link.empty() ? e.cfg_type : fs::file_type::symlink;
    EXPECT_EQ(static_cast<int>(fs::symlink_status(cfg).type()), static_cast<int>(type)) << "CM.CFG is what it was";
    if (!e.link.empty()) {
        EXPECT_EQ(fs::read_symlink(cfg).string(), e.link) << "the link is still a link";
    }
    for (const auto& f : fs::recursive_directory_iterator(dir)) {
        EXPECT_FALSE(is_save_temporary(f.path().filename().string())) << "a temporary file left: " << f.path();
    }
}

void own(const std::string& path, uid_t uid, gid_t gid, mode_t mode)
{
    EXPECT_EQ(chown(path.c_str(), uid, gid), 0);
    EXPECT_EQ(chmod(path.c_str(), mode), 0);
}

const std::string esc = "\x1b";
const std::string saved = crlf(settings_lf());
const char cannot_save[] = "Can't write to CM.CFG defaults file!";

// WAD names make a file just under 1024 bytes with LF line ends and just
// over it with CR LF: a limit of 1024 bytes lets the old content be written
// but not the new.
std::string settings_near_1k()
{
    std::string tail = "numwads = 14\n";
    std::string probe = settings_lf(tail) + "\n";
    size_t name_length = (1016 - probe.size()) / 14 - 1;
    for (int i = 0; i < 14; ++i) tail += std::string(name_length, static_cast<char>('A' + i)) + "\n";
    return settings_lf(tail + "\n");
}

// Seven folders of 100 characters, then the settings.
const std::string long_path = [] {
    std::string path;
    for (char c = 'a'; c < 'h'; ++c) path += std::string(100, c) + "/";
    return path + "bb.cfg";
}();

const SaveCase save_cases[] = {
    {"symbolic_link",
     [](const std::string& d) {
         fs::create_directory(d + "/dotfiles");
         write_path(d + "/dotfiles/battlebroker.cfg", settings_lf("numwads = 1\nA.WAD\n\n"));
         chmod((d + "/dotfiles/battlebroker.cfg").c_str(), 0640);
         fs::create_symlink("dotfiles/battlebroker.cfg", d + "/CM.CFG");
     },
     esc, false, "",
     {"dotfiles/battlebroker.cfg", crlf(settings_lf("numwads = 1\nA.WAD\n\n")), 0, 0, 0640, 1, "EXIT 0", 0,
      "dotfiles/battlebroker.cfg"}},
    {"another_owner_saved_by_root",
     [](const std::string& d) {
         write_path(d + "/CM.CFG", settings_lf());
         own(d + "/CM.CFG", 1000, shared_gid, 0640);
     },
     esc, false, "", {"CM.CFG", saved, 1000, shared_gid, 0640, 1, "EXIT 0", 0, ""}},
    {"another_users_save_in_a_shared_directory",
     [](const std::string& d) {
         own(d, 0, 0, 0777);
         write_path(d + "/CM.CFG", settings_lf());
         own(d + "/CM.CFG", 1000, shared_gid, 0664);
     },
     esc, true, "", {"CM.CFG", saved, 1000, shared_gid, 0664, 1, "EXIT 0", 0, ""}},
    {"access_list",
     [](const std::string& d) {
         write_path(d + "/CM.CFG", settings_lf());
         EXPECT_EQ(std::system(("setfacl -m u:1000:rw,g:" + std::to_string(shared_gid) + ":r '" + d + "/CM.CFG'").c_str()), 0);
     },
     esc, false, "", {"CM.CFG", saved, 0, 0, 0664, 1, "EXIT 0", 0, ""}, true},
    {"hard_link",
     [](const std::string& d) {
         write_path(d + "/CM.CFG", settings_lf());
         fs::create_hard_link(d + "/CM.CFG", d + "/settings.backup");
     },
     esc, false, "", {"settings.backup", saved, 0, 0, 0644, 2, "EXIT 0", 0, ""}},
    // Set-id and sticky bits are never carried onto a saved file, neither
    // by a new file in the old one's place nor by a rewrite in place.
    {"set_id_bits_replaced",
     [](const std::string& d) {
         write_path(d + "/CM.CFG", settings_lf());
         own(d + "/CM.CFG", 0, 0, 07755);
     },
     esc, false, "", {"CM.CFG", saved, 0, 0, 0755, 1, "EXIT 0", 0, ""}},
    {"set_id_bits_rewritten_in_place",
     [](const std::string& d) {
         write_path(d + "/CM.CFG", settings_lf());
         own(d + "/CM.CFG", 0, 0, 06775);
         fs::create_hard_link(d + "/CM.CFG", d + "/settings.backup");
     },
     esc, false, "", {"settings.backup", saved, 0, 0, 0775, 2, "EXIT 0", 0, ""}},
    {"writable_files_in_a_read_only_directory",
     [](const std::string& d) {
         write_path(d + "/CM.CFG", settings_lf());
         own(d + "/CM.CFG", other_uid, shared_gid, 0644);
         write_path(d + "/bb$$$.tmp", "");
         own(d + "/bb$$$.tmp", other_uid, shared_gid, 0644);
         write_path(d + "/linkdrv.exe", "#!/bin/sh\necho \"DRIVER STARTED WITH $1\"\n");
         own(d + "/linkdrv.exe", 0, 0, 0755);
         own(d, 0, 0, 0755);
     },
     "\x1b[21~", true, "", {"CM.CFG", saved, other_uid, shared_gid, 0644, 1, "DRIVER STARTED WITH @bb$$$.tmp", 0, ""}},
    {"full_disk_during_the_rewrite_in_place",
     [](const std::string& d) {
         write_path(d + "/CM.CFG", settings_near_1k());
         fs::create_hard_link(d + "/CM.CFG", d + "/settings.backup");
     },
     esc, false, "trap '' XFSZ; ulimit -f 1; ", {"CM.CFG", settings_near_1k(), 0, 0, 0644, 2, cannot_save, 1, ""}},
    // A path longer than any fixed buffer: the new file is still removed
    // when the full disk's signal ends the launcher.
    {"full_disk_under_a_long_path",
     [](const std::string& d) {
         fs::create_directories(fs::path(d + "/" + long_path).parent_path());
         write_path(d + "/" + long_path, settings_near_1k());
         fs::create_symlink(long_path, d + "/CM.CFG");
     },
     esc, false, "ulimit -f 1; ", {long_path, settings_near_1k(), 0, 0, 0644, 1, "EXIT 153", 153, long_path}},
    {"fifo", [](const std::string& d) { EXPECT_EQ(mkfifo((d + "/CM.CFG").c_str(), 0644), 0); }, esc, false, "",
     {"", "", 0, 0, 0, 0, cannot_save, 1, "", fs::file_type::fifo}},
    {"link_to_dev_zero", [](const std::string& d) { fs::create_symlink("/dev/zero", d + "/CM.CFG"); }, esc, false, "",
     {"", "", 0, 0, 0, 0, cannot_save, 1, "/dev/zero"}},
    {"phone_book_fifo",
     [](const std::string& d) {
         EXPECT_EQ(mkfifo((d + "/MODEM.NUM").c_str(), 0644), 0);
         write_path(d + "/CM.CFG", settings_lf());
     },
     "\x1bOQx" + esc, false, "", {"CM.CFG", saved, 0, 0, 0644, 1, "There's", 0, ""}},
};

INSTANTIATE_TEST_SUITE_P(Setups, Saves, ::testing::ValuesIn(save_cases), [](const auto& info) { return std::string(info.param.name); });

} // namespace
