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

#include "e2e/e2e_directory.h"
#include "e2e/pty.h"
#include "e2e/tmux_session.h"

namespace {

using ::testing::HasSubstr;
using ::testing::Not;

namespace fs = std::filesystem;

// Another user of a shared game directory, and a group they share.
constexpr uid_t other_uid = 47001;
constexpr gid_t shared_gid = 47100;

struct Expect {
    std::string file;  // the file whose bytes are checked, relative to the directory; "" none
    std::string bytes; // what it holds afterwards
    uid_t uid;         // its owner and group afterwards
    gid_t gid;
    mode_t mode;
    nlink_t links;
    std::string shown;                               // text the user saw
    int status;                                      // how the launcher ended
    std::string link;                                // "": CM.CFG is no link afterwards; else where it still points
    fs::file_type cfg_type = fs::file_type::regular; // what CM.CFG is afterwards, itself
};

struct SaveCase {
    const char* name;
    std::function<void(const std::string& dir)> lay_out; // as root
    std::string keys;                                    // typed after the main window is up
    bool as_other_user;
    std::string shell_before; // run before the launcher in the same shell
    Expect expect;
    bool access_list = false; // the file's access list is checked too
};

void PrintTo(const SaveCase& c, std::ostream* os)
{
    *os << c.name;
}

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
    PtyProgram program(
        {"/bin/bash", "-c", "cd '" + dir + "' && " + c.shell_before + run + "'" + binary() + "'; echo \"EXIT $?\""},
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
     esc,
     false,
     "",
     {"dotfiles/battlebroker.cfg", crlf(settings_lf("numwads = 1\nA.WAD\n\n")), 0, 0, 0640, 1, "EXIT 0", 0,
      "dotfiles/battlebroker.cfg"}},
    {"another_owner_saved_by_root",
     [](const std::string& d) {
         write_path(d + "/CM.CFG", settings_lf());
         own(d + "/CM.CFG", 1000, shared_gid, 0640);
     },
     esc,
     false,
     "",
     {"CM.CFG", saved, 1000, shared_gid, 0640, 1, "EXIT 0", 0, ""}},
    {"another_users_save_in_a_shared_directory",
     [](const std::string& d) {
         own(d, 0, 0, 0777);
         write_path(d + "/CM.CFG", settings_lf());
         own(d + "/CM.CFG", 1000, shared_gid, 0664);
     },
     esc,
     true,
     "",
     {"CM.CFG", saved, 1000, shared_gid, 0664, 1, "EXIT 0", 0, ""}},
    {"access_list",
     [](const std::string& d) {
         write_path(d + "/CM.CFG", settings_lf());
         EXPECT_EQ(std::system(("setfacl -m u:1000:rw,g:" + std::to_string(shared_gid) + ":r '" + d + "/CM.CFG'").c_str()), 0);
     },
     esc,
     false,
     "",
     {"CM.CFG", saved, 0, 0, 0664, 1, "EXIT 0", 0, ""},
     true},
    {"hard_link",
     [](const std::string& d) {
         write_path(d + "/CM.CFG", settings_lf());
         fs::create_hard_link(d + "/CM.CFG", d + "/settings.backup");
     },
     esc,
     false,
     "",
     {"settings.backup", saved, 0, 0, 0644, 2, "EXIT 0", 0, ""}},
    // Set-id and sticky bits are never carried onto a saved file, neither
    // by a new file in the old one's place nor by a rewrite in place.
    {"set_id_bits_replaced",
     [](const std::string& d) {
         write_path(d + "/CM.CFG", settings_lf());
         own(d + "/CM.CFG", 0, 0, 07755);
     },
     esc,
     false,
     "",
     {"CM.CFG", saved, 0, 0, 0755, 1, "EXIT 0", 0, ""}},
    {"set_id_bits_rewritten_in_place",
     [](const std::string& d) {
         write_path(d + "/CM.CFG", settings_lf());
         own(d + "/CM.CFG", 0, 0, 06775);
         fs::create_hard_link(d + "/CM.CFG", d + "/settings.backup");
     },
     esc,
     false,
     "",
     {"settings.backup", saved, 0, 0, 0775, 2, "EXIT 0", 0, ""}},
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
     "\x1b[21~",
     true,
     "",
     {"CM.CFG", saved, other_uid, shared_gid, 0644, 1, "DRIVER STARTED WITH @bb$$$.tmp", 0, ""}},
    {"full_disk_during_the_rewrite_in_place",
     [](const std::string& d) {
         write_path(d + "/CM.CFG", settings_near_1k());
         fs::create_hard_link(d + "/CM.CFG", d + "/settings.backup");
     },
     esc,
     false,
     "trap '' XFSZ; ulimit -f 1; ",
     {"CM.CFG", settings_near_1k(), 0, 0, 0644, 2, cannot_save, 1, ""}},
    // A path longer than any fixed buffer: the new file is still removed
    // when the full disk's signal ends the launcher.
    {"full_disk_under_a_long_path",
     [](const std::string& d) {
         fs::create_directories(fs::path(d + "/" + long_path).parent_path());
         write_path(d + "/" + long_path, settings_near_1k());
         fs::create_symlink(long_path, d + "/CM.CFG");
     },
     esc,
     false,
     "ulimit -f 1; ",
     {long_path, settings_near_1k(), 0, 0, 0644, 1, "EXIT 153", 153, long_path}},
    {"fifo",
     [](const std::string& d) { EXPECT_EQ(mkfifo((d + "/CM.CFG").c_str(), 0644), 0); },
     esc,
     false,
     "",
     {"", "", 0, 0, 0, 0, cannot_save, 1, "", fs::file_type::fifo}},
    {"link_to_dev_zero",
     [](const std::string& d) { fs::create_symlink("/dev/zero", d + "/CM.CFG"); },
     esc,
     false,
     "",
     {"", "", 0, 0, 0, 0, cannot_save, 1, "/dev/zero"}},
    {"phone_book_fifo",
     [](const std::string& d) {
         EXPECT_EQ(mkfifo((d + "/MODEM.NUM").c_str(), 0644), 0);
         write_path(d + "/CM.CFG", settings_lf());
     },
     "\x1bOQx" + esc,
     false,
     "",
     {"CM.CFG", saved, 0, 0, 0644, 1, "There's", 0, ""}},
};

INSTANTIATE_TEST_SUITE_P(Setups, Saves, ::testing::ValuesIn(save_cases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace

namespace {

// Every way of saving makes its new content durable before the file is in
// place: a new file is synced before it is renamed over the old one (and the
// directory after), a rewrite in place before the file is closed. What the
// launcher asks of the kernel is read from strace, since no file on disk can
// show a missing sync.
struct SyncCase {
    const char* name;
    std::function<void(const std::string& dir)> lay_out;
    std::vector<std::string> keys; // written one after another
    const char* file;              // the file saved
    bool in_place;                 // rewritten in place, else replaced
};

void PrintTo(const SyncCase& c, std::ostream* os)
{
    *os << c.name;
}

class Syncs : public InE2eDirectory, public ::testing::WithParamInterface<SyncCase> {};

// The trace's lines of one process, without the process number.
std::vector<std::string> trace_lines(const std::string& trace)
{
    std::vector<std::string> lines;
    std::istringstream in(trace);
    for (std::string line; std::getline(in, line);) {
        size_t blank = line.find_first_of(' ');
        lines.push_back(blank == std::string::npos ? line : line.substr(line.find_first_not_of(' ', blank)));
    }
    return lines;
}

// The first line at or after `from` that begins with `call` and holds
// `part`; -1 if none.
int find_call(const std::vector<std::string>& lines, int from, const std::string& call, const std::string& part)
{
    for (int i = from < 0 ? 0 : from; i < static_cast<int>(lines.size()); ++i)
        if (lines[i].rfind(call, 0) == 0 && lines[i].find(part) != std::string::npos) return i;
    return -1;
}

std::string fd_opened(const std::string& line)
{
    return line.substr(line.rfind("= ") + 2);
}

// The openat of `name` (its quoted start) whose file descriptor is then
// written with pwrite64 before it is closed: the save, not a read.
int opened_for_the_save(const std::vector<std::string>& lines, const std::string& name)
{
    for (int open = find_call(lines, 0, "openat(", name); open >= 0; open = find_call(lines, open + 1, "openat(", name)) {
        std::string fd = fd_opened(lines[open]);
        int written = find_call(lines, open, "pwrite64(" + fd + ",", "");
        int closed = find_call(lines, open, "close(" + fd + ")", "");
        if (written >= 0 && (closed < 0 || written < closed)) return open;
    }
    return -1;
}

TEST_P(Syncs, BeforeTheNewContentIsInPlace)
{
    const SyncCase& c = GetParam();
    if (std::system("strace -o /dev/null true 2>/dev/null") != 0) GTEST_SKIP() << "strace is missing, or may not trace here";
    c.lay_out(dir);
    PtyProgram program({"/bin/sh", "-c",
                        "cd '" + dir +
                            "' && exec strace -f -o trace.txt -e "
                            "trace=openat,pwrite64,write,ftruncate,fsync,fdatasync,close,rename,renameat,renameat2 '" +
                            binary() + "'"},
                       {"TERM=xterm-256color", "LC_ALL=C.UTF-8"});
    ASSERT_THAT(program.read_until("Battlebroker! v1.4", 3000), HasSubstr("Battlebroker! v1.4"));
    for (const std::string& k : c.keys) {
        program.write(k);
        program.read_for(100);
    }
    EXPECT_EQ(program.wait(3000), 0) << "the launcher ended at once, with status 0";
    std::vector<std::string> t = trace_lines(read("trace.txt"));
    std::string name = std::string("\"") + c.file + (c.in_place ? "\"" : ".");
    int open = opened_for_the_save(t, name);
    ASSERT_GE(open, 0) << (c.in_place ? "the file opened and written over: " : "a new file made beside it and written: ")
                       << c.file;
    std::string fd = fd_opened(t[open]);
    int written = find_call(t, open, "pwrite64(" + fd + ",", "");
    int sync = find_call(t, written, "fsync(" + fd + ")", "");
    int closed = find_call(t, written, "close(" + fd + ")", "");
    EXPECT_GT(sync, written) << "synced after its content is written";
    EXPECT_LT(sync, closed) << "and before it is closed";
    if (c.in_place) return;
    int renamed = find_call(t, open, "renameat(", std::string("\"") + c.file + "\")");
    ASSERT_GE(renamed, 0) << "the new file renamed over " << c.file;
    EXPECT_LT(sync, renamed) << "synced before it is renamed into place";
    int directory = find_call(t, renamed, "openat(", "\".\", O_RDONLY");
    ASSERT_GE(directory, 0) << "the directory opened after the rename";
    EXPECT_THAT(t[directory], HasSubstr("O_DIRECTORY"));
    EXPECT_GT(find_call(t, directory, "fsync(" + fd_opened(t[directory]) + ")", ""), directory) << "and synced";
}

INSTANTIATE_TEST_SUITE_P(Ways, Syncs,
                         ::testing::Values(SyncCase{"settings_replaced",
                                                    [](const std::string& d) { write_path(d + "/CM.CFG", settings_lf()); },
                                                    {esc},
                                                    "CM.CFG",
                                                    false},
                                           SyncCase{"settings_rewritten_in_place",
                                                    [](const std::string& d) {
                                                        write_path(d + "/CM.CFG", settings_lf());
                                                        fs::create_hard_link(d + "/CM.CFG", d + "/settings.backup");
                                                    },
                                                    {esc},
                                                    "CM.CFG",
                                                    true},
                                           SyncCase{"phone_book_replaced",
                                                    [](const std::string& d) { write_path(d + "/MODEM.NUM", "Amy\n1\n\n"); },
                                                    {"\x1bOQ", "\x1bOP", "\rZed\r\x1b[C\r7\r", "\x1b[21~", esc, esc},
                                                    "MODEM.NUM",
                                                    false},
                                           SyncCase{"response_file",
                                                    [](const std::string& d) {
                                                        write_path(d + "/linkdrv.exe", "#!/bin/sh\n");
                                                        fs::permissions(d + "/linkdrv.exe", fs::perms::owner_all);
                                                    },
                                                    {"\x1b[21~"},
                                                    "bb$$$.tmp",
                                                    false}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
