#include <clocale>
#include <csignal>

#include "core/program.h"
#include "screen/console.h"
#include "terminal/terminal_platform.h"

int main(int argc, char** argv)
{
    // Only the character set matters: it decides between UTF-8 and line
    // drawing; nothing else of the locale is used.
    std::setlocale(LC_CTYPE, "");
    // A closed pipe or terminal makes a write fail, which is reported; it
    // never ends the launcher unseen.
    std::signal(SIGPIPE, SIG_IGN);
    console_attach(terminal_platform());
    exit_program(run_launcher(argc, argv));
}
