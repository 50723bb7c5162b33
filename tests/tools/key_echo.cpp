// Test tool: takes the terminal as the launcher does and writes the PC key
// word of every key it reads to the file named by its first argument, one
// hexadecimal word a line, until it reads "q". With a second argument
// "extended" it uses the extended-keyboard read.
#include <clocale>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

#include "screen/console.h"
#include "terminal/terminal_platform.h"

int main(int argc, char** argv)
{
    if (argc < 2) return 2;
    std::setlocale(LC_CTYPE, "");
    int log = open(argv[1], O_WRONLY | O_CREAT | O_APPEND | O_TRUNC, 0644);
    if (log < 0) return 2;
    bool extended = argc > 2 && std::strcmp(argv[2], "extended") == 0;
    console_attach(terminal_platform());
    take_terminal();
    dprintf(log, "READY\n");
    for (;;) {
        KeyWord k = extended ? read_key_word_extended() : read_key_word();
        if (k == 0x1071) break;
        dprintf(log, "%04X\n", k);
    }
    close(log);
    exit_program(0);
}
