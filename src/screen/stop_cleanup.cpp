#include "screen/stop_cleanup.h"

#include <csignal>
#include <cstring>
#include <unistd.h>

namespace {

char registered[512];
volatile sig_atomic_t armed;

} // namespace

void remove_on_stop(const char* path)
{
    armed = 0;
    size_t n = std::strlen(path);
    if (n >= sizeof registered) return;
    std::memcpy(registered, path, n + 1);
    armed = 1;
}

void keep_on_stop() { armed = 0; }

void remove_registered_file()
{
    if (armed) unlink(registered);
}
