#include <cerrno>
#include <clocale>
#include <csignal>
#include <cstdio>
#include <cstring>

#include "core/program.h"
#include "screen/console.h"
#include "terminal/inherited_signals.h"
#include "terminal/terminal_platform.h"

namespace {

const char usage[] = "Usage: battlebroker [ARGUMENT]...\n"
                     "Sets up the next multiplayer game of ZOLT, ZOLT2, MORVANE or TAVIR on one\n"
                     "80x25 window and starts the network driver (F10) or the first game found\n"
                     "(F1). Its arguments are passed on to the game in the response file\n"
                     "bb$$$.tmp; it reads and writes CM.CFG and MODEM.NUM in the current directory.\n"
                     "\n"
                     "Keys: arrows move, Enter or Space chooses, F2 phone book, F3 extra WAD files,\n"
                     "F10 go, F1 single-player launch, Esc saves and leaves; Ctrl-C leaves without\n"
                     "saving, Ctrl-Z stops.\n"
                     "\n"
                     "  --help     show this help and exit\n"
                     "  --version  show the version and exit\n"
                     "Either only as the sole argument; see battlebroker(6).\n";

// --help and --version alone are answered before anything is read or
// written; every other argument list is the game's.
bool answered(int argc, char** argv)
{
    if (argc != 2) return false;
    if (std::strcmp(argv[1], "--help") == 0) {
        std::fputs(usage, stdout);
        return true;
    }
    if (std::strcmp(argv[1], "--version") == 0) {
        std::fputs("battlebroker " BB_VERSION "\n", stdout);
        return true;
    }
    return false;
}

} // namespace

int main(int argc, char** argv)
{
    keep_inherited_signals();
    // A closed pipe or terminal makes a write fail, which is reported; it
    // never ends the launcher unseen.
    std::signal(SIGPIPE, SIG_IGN);
    if (answered(argc, argv)) {
        if (std::fflush(stdout) == 0 && !std::ferror(stdout)) return 0;
        std::fprintf(stderr, "battlebroker: cannot write to standard output: %s\n", std::strerror(errno));
        return 1;
    }
    // Only the character set matters: it decides between UTF-8 and line
    // drawing; nothing else of the locale is used.
    std::setlocale(LC_CTYPE, "");
    console_attach(terminal_platform());
    exit_program(run_launcher(argc, argv));
}
