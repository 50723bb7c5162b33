#include "files/file_place.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr int link_limit = 40; // as many as the kernel follows in one path

// One step of the walk, opened without following it, so what is judged is
// what is used.
int open_step(int directory, const char* name)
{
    return openat(directory, name, O_PATH | O_NOFOLLOW | O_CLOEXEC);
}

} // namespace

bool trusted_owner(uid_t owner)
{
    return owner == geteuid() || owner == 0;
}

FilePlace::~FilePlace()
{
    release();
}

void FilePlace::release()
{
    if (directory_ >= 0) ::close(directory_);
    directory_ = -1;
    leaf_[0] = '\0';
    foreign_link_ = false;
}

// The walk goes on from the directory `next`; false where it did not open.
bool FilePlace::go_on_from(int next)
{
    if (next < 0) return false;
    ::close(directory_);
    directory_ = next;
    return true;
}

bool FilePlace::enter(const char* name)
{
    return go_on_from(openat(directory_, name, O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
}

bool FilePlace::enter_root()
{
    return go_on_from(open("/", O_PATH | O_DIRECTORY | O_CLOEXEC));
}

namespace {

// The next name of the path at `at`, into `step`; `at` then points at the
// rest, or is nullptr after the last name. False for an empty or too long
// name, and for a trailing slash, which names a directory.
bool next_step(const char*& at, char (&step)[NAME_MAX + 1])
{
    while (*at == '/') ++at;
    const char* end = std::strchr(at, '/');
    size_t size = end ? static_cast<size_t>(end - at) : std::strlen(at);
    if (size == 0 || size > NAME_MAX) return false;
    std::memcpy(step, at, size);
    step[size] = '\0';
    if (!end) {
        at = nullptr;
        return true;
    }
    at = end;
    while (*at == '/') ++at;
    return *at != '\0';
}

// The path that a link leads on to: its text read from the link itself,
// then what was left after it (`rest`, nullptr for none).
bool path_through_link(int link, const char* rest, char (&path)[PATH_MAX])
{
    char target[PATH_MAX];
    ssize_t n = readlinkat(link, "", target, sizeof target);
    if (n <= 0 || static_cast<size_t>(n) >= sizeof target) return false;
    target[n] = '\0';
    char next[PATH_MAX];
    int written = rest ? std::snprintf(next, sizeof next, "%s/%s", target, rest) : std::snprintf(next, sizeof next, "%s", target);
    if (written < 0 || static_cast<size_t>(written) >= sizeof next) return false;
    std::memcpy(path, next, static_cast<size_t>(written) + 1);
    return true;
}

} // namespace

void FilePlace::settle(const char* leaf, bool foreign_link)
{
    std::snprintf(leaf_, sizeof leaf_, "%s", leaf);
    foreign_link_ = foreign_link;
}

// The path is walked a name at a time from the directory reached so far.
// A link of the player's or root's puts its text in place of its name;
// another user's link ends the walk as the place itself when it is the last
// name, and fails it anywhere else.
bool FilePlace::find(const char* name, bool follow_own_links)
{
    release();
    directory_ = open(".", O_PATH | O_DIRECTORY | O_CLOEXEC);
    size_t length = std::strlen(name);
    if (directory_ < 0 || length == 0 || length >= PATH_MAX) return false;
    if (!follow_own_links) {
        if (length > NAME_MAX || std::strchr(name, '/')) return false;
        settle(name, false);
        return true;
    }
    char path[PATH_MAX]; // what is still to be walked
    std::memcpy(path, name, length + 1);
    if (path[0] == '/' && !enter_root()) return false;
    const char* at = path;
    for (int links = 0;;) {
        char step[NAME_MAX + 1];
        if (!next_step(at, step)) return false;
        bool last = at == nullptr;
        if (std::strcmp(step, ".") == 0 || std::strcmp(step, "..") == 0) {
            if (last || !enter(step)) return false;
            continue;
        }
        int fd = open_step(directory_, step);
        struct stat st;
        if (fd < 0 || fstat(fd, &st) != 0) {
            if (fd >= 0) ::close(fd);
            if (fd >= 0 || errno != ENOENT || !last) return false;
            settle(step, false); // a file still to be made
            return true;
        }
        bool own_link = S_ISLNK(st.st_mode) && trusted_owner(st.st_uid);
        if (last && !own_link) {
            ::close(fd);
            settle(step, S_ISLNK(st.st_mode));
            return true;
        }
        if (own_link) {
            bool followed = ++links <= link_limit && path_through_link(fd, at, path);
            ::close(fd);
            if (!followed || (path[0] == '/' && !enter_root())) return false;
            at = path;
            continue;
        }
        if (!S_ISDIR(st.st_mode)) { // another user's link, or no directory
            ::close(fd);
            return false;
        }
        go_on_from(fd);
    }
}
