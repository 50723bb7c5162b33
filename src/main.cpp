#include <clocale>

#include "core/program.h"
#include "screen/console.h"
#include "terminal/terminal_platform.h"

int main(int argc, char** argv)
{
    // Only the character set matters: it decides between UTF-8 and line
    // drawing; nothing else of the locale is used.
    std::setlocale(LC_CTYPE, "");
    console_attach(terminal_platform());
    exit_program(run_launcher(argc, argv));
}
