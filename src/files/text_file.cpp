#include "files/text_file.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "files/file_place.h"

namespace {

constexpr int ctrl_z = 0x1A;

bool is_white(int c)
{
    return is_blank_char(c) || c == '\n' || c == '\r';
}

} // namespace

const char* past_blanks(const char* text)
{
    while (is_blank_char(*text)) ++text;
    return text;
}

bool is_blank(const char* text)
{
    return *past_blanks(text) == '\0';
}

void drop_leading_blanks(char* text)
{
    const char* rest = past_blanks(text);
    std::memmove(text, rest, std::strlen(rest) + 1);
}

// ---- reading ----

TextReader::~TextReader()
{
    close();
}

bool TextReader::open(const char* name, bool for_update)
{
    close();
    // Read where a save would write: through the player's own links only.
    // Another user's link counts as a file that does not open, as the
    // kernel treats such a link in a shared directory; its target, perhaps
    // one of the player's private files, is never read into the settings.
    FilePlace place;
    if (!place.find(name, true) || place.foreign_link()) return false;
    // Opened without waiting, so a FIFO cannot hold the program up, and
    // read only when it is a regular file: a FIFO, a device, a socket or a
    // directory counts as a file that does not open.
    fd_ = openat(place.directory(), place.leaf(), (for_update ? O_RDWR : O_RDONLY) | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd_ < 0) return false;
    struct stat st;
    if (fstat(fd_, &st) != 0 || !S_ISREG(st.st_mode)) {
        close();
        return false;
    }
    ended_ = false;
    next_ = size_ = 0;
    total_ = 0;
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
        // The text ends after text_limit bytes whatever the file holds, so
        // reading takes a bounded time.
        ssize_t n = fd_ < 0 || total_ >= text_limit ? 0 : ::read(fd_, buffer_, sizeof buffer_);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            ended_ = true;
            break;
        }
        next_ = 0;
        size_ = static_cast<size_t>(n);
        total_ += size_;
    }
    return -1;
}

int TextReader::peek()
{
    return fill();
}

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
