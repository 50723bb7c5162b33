#include "terminal/speaker.h"

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <linux/kd.h>
#include <sys/ioctl.h>

namespace {

volatile sig_atomic_t tone_fd = -1;

// The console's tone generator counts its period in ticks of the PC timer.
constexpr long pc_timer_hz = 1193180;

} // namespace

bool find_speaker(int fd)
{
    tone_fd = -1;
    const char* name = std::getenv("TERM");
    if (name && std::strncmp(name, "linux", 5) == 0 && ioctl(fd, KIOCSOUND, 0) == 0) tone_fd = fd;
    return tone_fd >= 0;
}

bool speaker_present()
{
    return tone_fd >= 0;
}

void speaker_on(int hz)
{
    if (tone_fd >= 0 && hz > 0) ioctl(tone_fd, KIOCSOUND, pc_timer_hz / hz);
}

void speaker_off()
{
    if (tone_fd >= 0) ioctl(tone_fd, KIOCSOUND, 0);
}
