#include "files/text_file.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "screen/stop_cleanup.h"

namespace {

constexpr int ctrl_z = 0x1A;

bool is_white(int c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

} // namespace

// ---- reading ----

TextReader::~TextReader() { close(); }

bool TextReader::open(const char* name, bool for_update)
{
    close();
    fd_ = ::open(name, (for_update ? O_RDWR : O_RDONLY) | O_CLOEXEC);
    if (fd_ < 0) return false;
    struct stat st;
    if (fstat(fd_, &st) != 0 || S_ISDIR(st.st_mode)) {
        close();
        return false;
    }
    ended_ = false;
    next_ = size_ = 0;
    return true;
}

void TextReader::close()
{
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
}

int TextReader::fill()
{
    while (!ended_) {
        if (next_ < size_) {
            uint8_t b = buffer_[next_];
            if (b == ctrl_z) {
                ended_ = true;
                break;
            }
            if (b == '\r' || b == 0) {
                ++next_;
                continue;
            }
            return b;
        }
        ssize_t n = fd_ < 0 ? 0 : ::read(fd_, buffer_, sizeof buffer_);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            ended_ = true;
            break;
        }
        next_ = 0;
        size_ = static_cast<size_t>(n);
    }
    return -1;
}

int TextReader::peek() { return fill(); }

int TextReader::get()
{
    int c = fill();
    if (c >= 0) ++next_;
    return c;
}

void TextReader::skip_white()
{
    while (is_white(peek())) get();
}

bool TextReader::skip_word()
{
    bool any = false;
    for (int c = peek(); c >= 0 && !is_white(c); c = peek()) {
        get();
        any = true;
    }
    return any;
}

bool TextReader::expect(char c)
{
    if (peek() != static_cast<unsigned char>(c)) return false;
    get();
    return true;
}

bool TextReader::expect_word(const char* word)
{
    for (const char* p = word; *p; ++p)
        if (!expect(*p)) return false;
    return true;
}

bool TextReader::read_to_line_end(char* buffer, size_t size)
{
    size_t n = 0;
    bool any = false;
    for (int c = peek(); c >= 0 && c != '\n'; c = peek()) {
        get();
        any = true;
        if (n + 1 < size) buffer[n++] = static_cast<char>(c);
    }
    if (any && size > 0) buffer[n] = '\0';
    return any;
}

bool TextReader::read_number(long& value)
{
    skip_white();
    bool negative = false;
    if (peek() == '+' || peek() == '-') negative = get() == '-';
    if (peek() < '0' || peek() > '9') return false;
    long v = 0;
    while (peek() >= '0' && peek() <= '9') {
        int d = get() - '0';
        v = v > (LONG_MAX - d) / 10 ? LONG_MAX : v * 10 + d;
    }
    value = negative ? -v : v;
    return true;
}

// ---- writing ----

ReplacingWriter::~ReplacingWriter() { abandon(); }

bool ReplacingWriter::open(const char* name)
{
    abandon();
    failed_ = false;
    used_ = 0;
    if (std::snprintf(target_, sizeof target_, "%s", name) >= static_cast<int>(sizeof target_)) return false;
    // An existing file must be writable, as when it is opened for writing
    // directly; a directory of that name cannot be replaced.
    mode_t mode = 0666;
    struct stat st;
    if (stat(name, &st) == 0) {
        if (S_ISDIR(st.st_mode) || access(name, W_OK) != 0) return false;
        mode = st.st_mode & 07777;
    } else {
        mode_t mask = umask(0);
        umask(mask);
        mode &= ~mask;
    }
    std::snprintf(temp_, sizeof temp_, "%s.XXXXXX", name);
    fd_ = mkostemp(temp_, O_CLOEXEC);
    if (fd_ < 0) return false;
    remove_on_stop(temp_);
    if (fchmod(fd_, mode) != 0) failed_ = true;
    return true;
}

void ReplacingWriter::flush()
{
    size_t done = 0;
    while (done < used_ && !failed_) {
        ssize_t n = ::write(fd_, buffer_ + done, used_ - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0)
            failed_ = true;
        else
            done += static_cast<size_t>(n);
    }
    used_ = 0;
}

void ReplacingWriter::put(const char* text)
{
    if (fd_ < 0) return;
    for (const char* p = text; *p; ++p) {
        if (used_ + 2 > sizeof buffer_) flush();
        if (*p == '\n') buffer_[used_++] = '\r';
        buffer_[used_++] = *p;
    }
}

void ReplacingWriter::put_number(long value)
{
    char digits[24];
    std::snprintf(digits, sizeof digits, "%ld", value);
    put(digits);
}

bool ReplacingWriter::commit()
{
    if (fd_ < 0) return false;
    flush();
    if (fsync(fd_) != 0) failed_ = true;
    if (::close(fd_) != 0) failed_ = true;
    fd_ = -1;
    if (!failed_ && rename(temp_, target_) != 0) failed_ = true;
    if (failed_) unlink(temp_);
    keep_on_stop();
    return !failed_;
}

void ReplacingWriter::abandon()
{
    if (fd_ < 0) return;
    ::close(fd_);
    fd_ = -1;
    unlink(temp_);
    keep_on_stop();
}
