#include "files/safe_writer.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include "platform/save_guard.h"

namespace {

// What a file held before it is rewritten in place. The settings and the
// phone book are a few kilobytes; a file larger than this is not rewritten.
char old_content[1 << 20];
size_t old_length;

constexpr char acl_name[] = "system.posix_acl_access";

// The mode a new file of the player's takes: 0666 less the umask.
mode_t new_file_mode()
{
    mode_t mask = umask(0);
    umask(mask);
    return 0666 & ~mask;
}

// Six letters or digits that no one can guess, for a new file's name.
void random_suffix(char (&suffix)[7])
{
    static constexpr char letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    unsigned char bytes[6];
    if (getrandom(bytes, sizeof bytes, GRND_NONBLOCK) != static_cast<ssize_t>(sizeof bytes)) {
        struct timespec now {};
        clock_gettime(CLOCK_REALTIME, &now);
        unsigned long mix = static_cast<unsigned long>(now.tv_nsec) ^ (static_cast<unsigned long>(getpid()) << 20);
        for (unsigned char& b : bytes) b = static_cast<unsigned char>(mix >>= 5);
    }
    for (size_t i = 0; i < sizeof bytes; ++i) suffix[i] = letters[bytes[i] % (sizeof letters - 1)];
    suffix[6] = '\0';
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

// Whether the open file `fd` holds exactly these bytes.
bool holds(int fd, const char* bytes, size_t length)
{
    struct stat st;
    bool same = fstat(fd, &st) == 0 && st.st_size == static_cast<off_t>(length);
    char chunk[4096];
    for (size_t done = 0; same && done < length;) {
        ssize_t n = pread(fd, chunk, sizeof chunk < length - done ? sizeof chunk : length - done, static_cast<off_t>(done));
        if (n <= 0 || std::memcmp(chunk, bytes + done, static_cast<size_t>(n)) != 0) same = false;
        done += n > 0 ? static_cast<size_t>(n) : 0;
    }
    return same;
}

// All of the open file into old_content; false if it does not fit.
bool keep_old_content(int fd)
{
    old_length = 0;
    for (;;) {
        ssize_t n = pread(fd, old_content + old_length, sizeof old_content - old_length, static_cast<off_t>(old_length));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 || old_length + static_cast<size_t>(n) >= sizeof old_content) return false;
        if (n == 0) return true;
        old_length += static_cast<size_t>(n);
    }
}

bool directory_writable(int directory)
{
    return faccessat(directory, ".", W_OK | X_OK, AT_EACCESS) == 0;
}

void sync_directory(int directory)
{
    int fd = openat(directory, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    fsync(fd);
    ::close(fd);
}

} // namespace

SafeWriter::~SafeWriter()
{
    abandon();
}

bool SafeWriter::open(const char* name, SaveKind kind)
{
    abandon();
    keep_same_ = kind == SaveKind::users_file;
    failed_ = false;
    strip_mode_ = false;
    used_ = 0;
    written_ = 0;
    bool opened = kind == SaveKind::users_file ? open_users_file(name) : open_scratch_file(name);
    if (!opened) close_files();
    return opened;
}

// The player's file where the player's own links lead. Another user's link
// there, or no file at all, gets a new file of the player's. A file that is
// there must be a regular file the player may write, as when it is opened
// for writing directly; it is replaced where the new file can take its
// identity, else rewritten in place. Whatever changes between these steps
// makes the save fail rather than go elsewhere.
bool SafeWriter::open_users_file(const char* name)
{
    if (!place_.find(name, true)) return false;
    if (place_.foreign_link()) return open_replacement(new_file_mode());
    struct stat st;
    if (fstatat(place_.directory(), place_.leaf(), &st, AT_SYMLINK_NOFOLLOW) != 0)
        return errno == ENOENT && open_replacement(new_file_mode());
    if (!S_ISREG(st.st_mode) || !open_old_file(st)) return false;
    plain_mode_ = st.st_mode & 0777;
    strip_mode_ = (st.st_mode & 07000) != 0;
    if (st.st_nlink == 1 && directory_writable(place_.directory()) && make_new_file()) {
        if (take_identity(st)) {
            way_ = Way::replace;
            return true;
        }
        drop_new_file();
    }
    return open_rewrite();
}

// Always a new file of the player's, renamed over whatever stands there; the
// rename fails where that is another user's in a sticky directory. Only
// where no new file can be made is the player's own file, of one name,
// written over in place, and it takes a new file's mode.
bool SafeWriter::open_scratch_file(const char* name)
{
    if (!place_.find(name, false)) return false;
    if (open_replacement(new_file_mode())) return true;
    if (errno != EACCES && errno != EPERM && errno != EROFS) return false;
    struct stat st;
    if (fstatat(place_.directory(), place_.leaf(), &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode) ||
        st.st_uid != geteuid() || st.st_nlink != 1 || !open_old_file(st))
        return false;
    if (fchmod(old_fd_, new_file_mode()) != 0) return false;
    if (fremovexattr(old_fd_, acl_name) != 0 && errno != ENODATA && errno != ENOTSUP) return false;
    return open_rewrite();
}

// Opens the file of the place for reading and writing, without following a
// link; false unless it is still the file `expected` describes.
bool SafeWriter::open_old_file(const struct stat& expected)
{
    old_fd_ = openat(place_.directory(), place_.leaf(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    struct stat now;
    if (old_fd_ >= 0 && fstat(old_fd_, &now) == 0 && now.st_dev == expected.st_dev && now.st_ino == expected.st_ino) return true;
    if (old_fd_ >= 0) ::close(old_fd_);
    old_fd_ = -1;
    return false;
}

// A new file beside the place, that only the player can open until it is
// complete; a signal removes it again.
bool SafeWriter::make_new_file()
{
    // The place's name, shortened where the suffix would not fit.
    int keep = static_cast<int>(std::strlen(place_.leaf()));
    if (keep > NAME_MAX - 7) keep = NAME_MAX - 7;
    for (int attempt = 0; attempt < 100; ++attempt) {
        char suffix[7];
        random_suffix(suffix);
        std::snprintf(temp_, sizeof temp_, "%.*s.%s", keep, place_.leaf(), suffix);
        fd_ = openat(place_.directory(), temp_, O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd_ >= 0) {
            remove_on_stop(place_.directory(), temp_);
            return true;
        }
        if (errno != EEXIST) return false;
    }
    return false;
}

// A new file of the player's with `mode`, to be renamed over the place.
bool SafeWriter::open_replacement(mode_t mode)
{
    if (!make_new_file()) return false;
    if (fchmod(fd_, mode) == 0) {
        way_ = Way::replace;
        return true;
    }
    int saved_errno = errno;
    drop_new_file();
    errno = saved_errno;
    return false;
}

void SafeWriter::drop_new_file()
{
    keep_on_stop();
    unlinkat(place_.directory(), temp_, 0);
    ::close(fd_);
    fd_ = -1;
}

// Gives the new file the old one's owner, group, mode (less set-id bits)
// and access list; false where that is not allowed, and the old file is
// then rewritten instead.
bool SafeWriter::take_identity(const struct stat& old)
{
    if ((old.st_uid != geteuid() || old.st_gid != getegid()) && fchown(fd_, old.st_uid, old.st_gid) != 0) return false;
    if (fchmod(fd_, old.st_mode & 0777) != 0) return false;
    char acl[4096];
    ssize_t n = fgetxattr(old_fd_, acl_name, acl, sizeof acl);
    if (n < 0) return errno == ENODATA || errno == ENOTSUP;
    return fsetxattr(fd_, acl_name, acl, static_cast<size_t>(n), 0) == 0;
}

// The old file itself is written over, once what it holds is kept.
bool SafeWriter::open_rewrite()
{
    fd_ = old_fd_;
    old_fd_ = -1;
    if (!keep_old_content(fd_)) {
        ::close(fd_);
        fd_ = -1;
        return false;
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

// A player's file that already holds the new content is left alone: there
// is nothing to write and nothing to wait for.
bool SafeWriter::unchanged()
{
    if (!keep_same_ || failed_ || written_ != 0 || strip_mode_) return false;
    int old = way_ == Way::rewrite ? fd_ : old_fd_;
    return old >= 0 && holds(old, buffer_, used_);
}

bool SafeWriter::commit()
{
    if (fd_ < 0) return false;
    if (unchanged()) {
        used_ = 0;
        abandon();
        return true;
    }
    flush();
    if (way_ == Way::rewrite) {
        if (!failed_ && ftruncate(fd_, written_) != 0) failed_ = true;
        // Not allowed on another user's file; the kernel clears the
        // set-user-id bit of a file written by anyone but its owner itself.
        if (!failed_ && strip_mode_ && fchmod(fd_, plain_mode_) != 0 && errno != EPERM) failed_ = true;
        if (!failed_ && fsync(fd_) != 0) failed_ = true;
        if (failed_) put_back_old_content();
        keep_on_stop();
        if (::close(fd_) != 0) failed_ = true;
    } else {
        if (fsync(fd_) != 0) failed_ = true;
        if (::close(fd_) != 0) failed_ = true;
        int directory = place_.directory();
        if (!failed_ && renameat(directory, temp_, directory, place_.leaf()) != 0) failed_ = true;
        if (failed_)
            unlinkat(directory, temp_, 0);
        else
            sync_directory(directory);
        keep_on_stop();
    }
    fd_ = -1;
    way_ = Way::none;
    close_files();
    return !failed_;
}

void SafeWriter::abandon()
{
    if (fd_ >= 0) {
        if (way_ == Way::rewrite) {
            if (written_ > 0 || used_ > 0) put_back_old_content();
        } else {
            unlinkat(place_.directory(), temp_, 0);
        }
        keep_on_stop();
        ::close(fd_);
        fd_ = -1;
    }
    way_ = Way::none;
    close_files();
}

void SafeWriter::close_files()
{
    if (old_fd_ >= 0) ::close(old_fd_);
    old_fd_ = -1;
    place_.release();
}
