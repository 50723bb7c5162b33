/*
 * Waits and writes to the end despite signals; both standard output functions share the loop in
 * `write_all_to`.
 */
#include "terminal/raw_output.h"

#include <cerrno>
#include <ctime>
#include <fcntl.h>
#include <unistd.h>

void sleep_ms(int ms)
{
    timespec left{ms / 1000, (ms % 1000) * 1000000L};
    // nanosleep puts the unslept time back into `left`, so only the rest is waited for.
    while (nanosleep(&left, &left) == -1 && errno == EINTR) {}
}

void write_all_to(int fd, const char* bytes, size_t length)
{
    while (length > 0) {
        ssize_t n = write(fd, bytes, length);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;
        bytes += n;
        length -= static_cast<size_t>(n);
    }
}

void write_all(const char* bytes, size_t length)
{
    write_all_to(STDOUT_FILENO, bytes, length);
}

void write_without_blocking(const char* bytes, size_t length)
{
    int flags = fcntl(STDOUT_FILENO, F_GETFL);
    // Non-blocking, a full terminal fails with EAGAIN, which ends the loop.
    bool switched = flags >= 0 && !(flags & O_NONBLOCK) && fcntl(STDOUT_FILENO, F_SETFL, flags | O_NONBLOCK) == 0;
    write_all_to(STDOUT_FILENO, bytes, length);
    if (switched) fcntl(STDOUT_FILENO, F_SETFL, flags);
}
