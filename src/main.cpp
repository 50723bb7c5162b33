#include <clocale>

#include "core/program.h"
#include "screen/console.h"
#include "screen/terminal_platform.h"

int main(int argc, char** argv)
{
    std::setlocale(LC_ALL, "");
    console_attach(terminal_platform());
    exit_program(run_launcher(argc, argv));
}
