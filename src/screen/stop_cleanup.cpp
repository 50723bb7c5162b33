/*
 * Remembers one unfinished save and undoes it on request, by unlinking a path or writing old
 * content back through a descriptor. The registering calls hold `armed` at 0 while they fill the
 * shared record.
 */
#include "screen/stop_cleanup.h"

#include <csignal>
#include <cstring>
#include <unistd.h>

namespace {

struct Registered {
    char path[512];
    int fd;
    const char* old;
    size_t length;
};

Registered registered;
volatile sig_atomic_t armed; // 0 none, 1 a file to remove, 2 content to write back

} // namespace

void remove_on_stop(const char* path)
{
    armed = 0;
    size_t n = std::strlen(path);
    if (n >= sizeof registered.path) return;
    std::memcpy(registered.path, path, n + 1);
    armed = 1;
}

void restore_on_stop(int fd, const char* old, size_t length)
{
    armed = 0;
    registered.fd = fd;
    // The pointer is stored, not the bytes, so the caller's buffer must stay alive while this is
    // armed.
    registered.old = old;
    registered.length = length;
    armed = 2;
}

void keep_on_stop() { armed = 0; }

void undo_registered_save()
{
    if (armed == 1) unlink(registered.path);
    if (armed == 2) {
        size_t done = 0;
        while (done < registered.length) {
            ssize_t n = pwrite(registered.fd, registered.old + done, registered.length - done, static_cast<off_t>(done));
            if (n <= 0) break;
            done += static_cast<size_t>(n);
        }
        // Cuts off what a longer new content left behind the old.
        if (ftruncate(registered.fd, static_cast<off_t>(registered.length)) == 0) fsync(registered.fd);
    }
    armed = 0;
}
