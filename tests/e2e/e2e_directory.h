// What the end-to-end tests share: the launcher under test, and a fixture
// that gives each test a scratch directory of its own, with its files read
// and written.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include <sys/types.h>
#include <unistd.h>

#include "support/scratch_directory.h"

// A file's bytes by its path; none for a file that does not open.
inline std::string read_path(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

inline void write_path(const std::string& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

// The text with every "\n" as CR LF, as the launcher writes its files.
inline std::string crlf(const std::string& text)
{
    std::string out;
    for (char c : text) out += c == '\n' ? std::string("\r\n") : std::string(1, c);
    return out;
}

// The default settings as a PC editor would have them, with LF line ends:
// the launcher writes CR LF, so old and new content can be told apart.
inline std::string settings_lf(const std::string& tail = "numwads = 0\n\n")
{
    return "nettype = 0\nplayers = 2\ngametype = 0\nconnection = 1\nphonenumber = 0\nepisode = 0\nmap = 0\ncomport = 1\n"
           "nomonsters = 1\nrespawning = 0\ntimer = 0\nskill = 0\nturbo = 0\nusewads = 0\nser_exe = linkdrv.exe\n"
           "ipx_exe = netdrv.exe\nclass = 0\n" +
           tail;
}

// The launcher's path: BB_BINARY, or the one on PATH.
inline std::string binary()
{
    return std::getenv("BB_BINARY") ? std::getenv("BB_BINARY") : "battlebroker";
}

// The words that run a command as user `uid`, in group `gid` alone.
inline std::string as_user(uid_t uid, gid_t gid)
{
    return "setpriv --reuid=" + std::to_string(uid) + " --regid=" + std::to_string(gid) + " --groups=" + std::to_string(gid) +
           " ";
}

// Whether this test may run the launcher as another user: it runs as root,
// and that user can reach and run the launcher.
inline bool can_run_launcher_as(uid_t uid, gid_t gid)
{
    if (geteuid() != 0) return false;
    return std::system((as_user(uid, gid) + "test -x '" + binary() + "'").c_str()) == 0;
}

// Whether `name` is a save's new file, made beside the file it replaces.
inline bool is_save_temporary(const std::string& name)
{
    static const std::regex made(R"((CM\.CFG|MODEM\.NUM|bb\$\$\$\.tmp|battlebroker\.cfg|bb\.cfg)\.[A-Za-z0-9]{6})");
    return std::regex_match(name, made);
}

class InE2eDirectory : public ::testing::Test {
protected:
    std::string read(const std::string& name) const { return read_path(dir + "/" + name); }
    void write(const std::string& name, const std::string& bytes) const { write_path(dir + "/" + name, bytes); }
    // The names in the directory, sorted.
    std::vector<std::string> files() const
    {
        std::vector<std::string> names;
        for (const auto& e : std::filesystem::directory_iterator(dir)) names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    ScratchDirectory scratch{"bb-e2e"};
    const std::string dir = scratch.path();
};
