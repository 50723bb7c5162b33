#include "platform/save_guard.h"

#include <climits>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace {

// The new file is known by its directory, held open, and its name there,
// so its path may be as long as the system allows.
struct Registered {
    int directory;
    char name[NAME_MAX + 1];
    int fd;
    const char* old;
    size_t length;
};

Registered registered;
volatile sig_atomic_t armed; // 0 none, 1 a file to remove, 2 content to write back

} // namespace

void remove_on_stop(int directory, const char* name)
{
    armed = 0;
    size_t n = std::strlen(name);
    if (n >= sizeof registered.name) return;
    std::memcpy(registered.name, name, n + 1);
    registered.directory = directory;
    armed = 1;
}

void restore_on_stop(int fd, const char* old, size_t length)
{
    armed = 0;
    registered.fd = fd;
    registered.old = old;
    registered.length = length;
    armed = 2;
}

void keep_on_stop()
{
    armed = 0;
}

void undo_registered_save()
{
    if (armed == 1) unlinkat(registered.directory, registered.name, 0);
    if (armed == 2) {
        size_t done = 0;
        while (done < registered.length) {
            ssize_t n = pwrite(registered.fd, registered.old + done, registered.length - done, static_cast<off_t>(done));
            if (n <= 0) break;
            done += static_cast<size_t>(n);
        }
        if (ftruncate(registered.fd, static_cast<off_t>(registered.length)) == 0) fsync(registered.fd);
    }
    armed = 0;
}
