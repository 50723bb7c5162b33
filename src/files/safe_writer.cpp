#include "files/safe_writer.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include "screen/stop_cleanup.h"

namespace {

// What a file held before it is rewritten in place. The settings and the
// phone book are a few kilobytes; a file larger than this is not rewritten.
char old_content[1 << 20];
size_t old_length;

constexpr char acl_name[] = "system.posix_acl_access";

// The directory part of `path`, "." for a name without one.
void directory_of(const char* path, char* dir, size_t size)
{
    const char* slash = std::strrchr(path, '/');
    if (!slash)
        std::snprintf(dir, size, ".");
    else if (slash == path)
        std::snprintf(dir, size, "/");
    else
        std::snprintf(dir, size, "%.*s", static_cast<int>(slash - path), path);
}

// The file that `name` stands for, its symbolic links followed; a link
// whose file does not exist names the file to be made. False for a loop or
// a name too long.
bool follow_links(const char* name, char* target, size_t size)
{
    if (std::snprintf(target, size, "%s", name) >= static_cast<int>(size)) return false;
    for (int depth = 0; depth < 40; ++depth) {
        struct stat st;
        if (lstat(target, &st) != 0 || !S_ISLNK(st.st_mode)) return true;
        char link[PATH_MAX];
        ssize_t n = readlink(target, link, sizeof link - 1);
        if (n < 0) return false;
        link[n] = '\0';
        char next[PATH_MAX];
        char dir[PATH_MAX];
        directory_of(target, dir, sizeof dir);
        int written = link[0] == '/' ? std::snprintf(next, sizeof next, "%s", link)
                                     : std::snprintf(next, sizeof next, "%s/%s", dir, link);
        if (written >= static_cast<int>(sizeof next) || std::strlen(next) >= size) return false;
        std::memcpy(target, next, std::strlen(next) + 1);
    }
    return false;
}

// Gives the new file the old one's owner, group and access list; false
// where that is not allowed, and the old file is then rewritten instead.
bool same_identity(int fd, const char* old_path, const struct stat& old)
{
    if ((old.st_uid != geteuid() || old.st_gid != getegid()) && fchown(fd, old.st_uid, old.st_gid) != 0) return false;
    if (fchmod(fd, old.st_mode & 07777) != 0) return false;
    char acl[4096];
    ssize_t n = getxattr(old_path, acl_name, acl, sizeof acl);
    if (n < 0) return errno == ENODATA || errno == ENOTSUP;
    return fsetxattr(fd, acl_name, acl, static_cast<size_t>(n), 0) == 0;
}

bool write_at(int fd, const char* bytes, size_t length, off_t at)
{
    size_t done = 0;
    while (done < length) {
        ssize_t n = pwrite(fd, bytes + done, length - done, at + static_cast<off_t>(done));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

// Whether the file at `path` holds exactly these bytes.
bool holds(const char* path, const char* bytes, size_t length)
{
    int fd = ::open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat st;
    bool same = fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size == static_cast<off_t>(length);
    char chunk[4096];
    for (size_t done = 0; same && done < length;) {
        ssize_t n = pread(fd, chunk, sizeof chunk < length - done ? sizeof chunk : length - done, static_cast<off_t>(done));
        if (n <= 0 || std::memcmp(chunk, bytes + done, static_cast<size_t>(n)) != 0) same = false;
        done += n > 0 ? static_cast<size_t>(n) : 0;
    }
    ::close(fd);
    return same;
}

void sync_directory(const char* file)
{
    char dir[PATH_MAX];
    directory_of(file, dir, sizeof dir);
    int fd = ::open(dir, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    fsync(fd);
    ::close(fd);
}

} // namespace

SafeWriter::~SafeWriter() { abandon(); }

bool SafeWriter::open(const char* name, SaveKind kind)
{
    abandon();
    keep_same_ = kind == SaveKind::users_file;
    failed_ = false;
    used_ = 0;
    written_ = 0;
    if (kind == SaveKind::scratch_file) {
        if (std::snprintf(target_, sizeof target_, "%s", name) >= static_cast<int>(sizeof target_)) return false;
    } else if (!follow_links(name, target_, sizeof target_)) {
        return false;
    }
    mode_t mask = umask(0);
    umask(mask);
    struct stat st;
    bool exists = (kind == SaveKind::scratch_file ? lstat(target_, &st) : stat(target_, &st)) == 0;
    if (!exists) return open_replacement(target_, 0666 & ~mask, nullptr);
    char dir[PATH_MAX];
    directory_of(target_, dir, sizeof dir);
    bool dir_writable = access(dir, W_OK | X_OK) == 0;
    // A scratch file is replaced whatever stands there but a directory or a
    // file that may not be written; only a regular file in a directory that
    // cannot be written is written over in place. The user's file must be a
    // regular file that may be written, as when it is opened for writing
    // directly.
    if (kind == SaveKind::scratch_file) {
        if (S_ISDIR(st.st_mode) || (S_ISREG(st.st_mode) && access(target_, W_OK) != 0)) return false;
        if (S_ISREG(st.st_mode) && !dir_writable) return open_rewrite(target_);
        return open_replacement(target_, S_ISREG(st.st_mode) ? st.st_mode & 07777 : 0666 & ~mask, nullptr);
    }
    if (!S_ISREG(st.st_mode) || access(target_, W_OK) != 0) return false;
    if (st.st_nlink == 1 && dir_writable && open_replacement(target_, st.st_mode & 07777, &st)) return true;
    return open_rewrite(target_);
}

// The new content goes to a new file beside the old one; `old` is the file
// whose identity it must take.
bool SafeWriter::open_replacement(const char* target, mode_t mode, const struct stat* old)
{
    if (std::snprintf(temp_, sizeof temp_, "%s.XXXXXX", target) >= static_cast<int>(sizeof temp_)) return false;
    fd_ = mkostemp(temp_, O_CLOEXEC);
    if (fd_ < 0) return false;
    remove_on_stop(temp_);
    bool ok = old ? same_identity(fd_, target, *old) : fchmod(fd_, mode) == 0;
    if (!ok && old) {
        abandon();
        return false;
    }
    failed_ = !ok;
    way_ = Way::replace;
    return true;
}

// The old file itself is written over, once what it holds is kept.
bool SafeWriter::open_rewrite(const char* target)
{
    fd_ = ::open(target, O_RDWR | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
    if (fd_ < 0) return false;
    struct stat st;
    if (fstat(fd_, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size >= static_cast<off_t>(sizeof old_content)) {
        ::close(fd_);
        fd_ = -1;
        return false;
    }
    old_length = 0;
    for (;;) {
        ssize_t n = pread(fd_, old_content + old_length, sizeof old_content - old_length, static_cast<off_t>(old_length));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 || old_length + static_cast<size_t>(n) >= sizeof old_content) {
            ::close(fd_);
            fd_ = -1;
            return false;
        }
        if (n == 0) break;
        old_length += static_cast<size_t>(n);
    }
    restore_on_stop(fd_, old_content, old_length);
    way_ = Way::rewrite;
    return true;
}

void SafeWriter::flush()
{
    if (used_ > 0 && !failed_) {
        if (write_at(fd_, buffer_, used_, written_))
            written_ += static_cast<off_t>(used_);
        else
            failed_ = true;
    }
    used_ = 0;
}

void SafeWriter::put(const char* text)
{
    if (fd_ < 0) return;
    for (const char* p = text; *p; ++p) {
        if (used_ + 2 > sizeof buffer_) flush();
        if (*p == '\n') buffer_[used_++] = '\r';
        buffer_[used_++] = *p;
    }
}

void SafeWriter::put_number(long value)
{
    char digits[24];
    std::snprintf(digits, sizeof digits, "%ld", value);
    put(digits);
}

void SafeWriter::put_back_old_content()
{
    if (write_at(fd_, old_content, old_length, 0) && ftruncate(fd_, static_cast<off_t>(old_length)) == 0) fsync(fd_);
}

bool SafeWriter::commit()
{
    if (fd_ < 0) return false;
    // A user's file that already holds the new content is left alone: there
    // is nothing to write and nothing to wait for.
    if (keep_same_ && !failed_ && written_ == 0 && holds(target_, buffer_, used_)) {
        used_ = 0;
        abandon();
        return true;
    }
    flush();
    if (way_ == Way::rewrite) {
        if (!failed_ && ftruncate(fd_, written_) != 0) failed_ = true;
        if (!failed_ && fsync(fd_) != 0) failed_ = true;
        if (failed_) put_back_old_content();
        keep_on_stop();
        if (::close(fd_) != 0) failed_ = true;
        fd_ = -1;
        way_ = Way::none;
        return !failed_;
    }
    if (fsync(fd_) != 0) failed_ = true;
    if (::close(fd_) != 0) failed_ = true;
    fd_ = -1;
    way_ = Way::none;
    if (!failed_ && rename(temp_, target_) != 0) failed_ = true;
    if (failed_)
        unlink(temp_);
    else
        sync_directory(target_);
    keep_on_stop();
    return !failed_;
}

void SafeWriter::abandon()
{
    if (fd_ < 0) return;
    if (way_ == Way::rewrite) {
        if (written_ > 0 || used_ > 0) put_back_old_content();
    } else {
        unlink(temp_);
    }
    keep_on_stop();
    ::close(fd_);
    fd_ = -1;
    way_ = Way::none;
}
