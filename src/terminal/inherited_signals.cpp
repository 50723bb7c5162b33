#include "terminal/inherited_signals.h"

#include <csignal>

namespace {

struct Inherited {
    struct sigaction actions[NSIG];
    bool kept[NSIG];
    sigset_t mask;
};

Inherited inherited;

} // namespace

void keep_inherited_signals()
{
    for (int sig = 1; sig < NSIG; ++sig) inherited.kept[sig] = sigaction(sig, nullptr, &inherited.actions[sig]) == 0;
    sigprocmask(SIG_SETMASK, nullptr, &inherited.mask);
}

// SIGKILL and SIGSTOP, and the signals the C library keeps for itself,
// cannot be set and were never changed.
void restore_inherited_signals()
{
    for (int sig = 1; sig < NSIG; ++sig)
        if (inherited.kept[sig] && sig != SIGKILL && sig != SIGSTOP) sigaction(sig, &inherited.actions[sig], nullptr);
    sigprocmask(SIG_SETMASK, &inherited.mask, nullptr);
}
