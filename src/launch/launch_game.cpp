/*
 * Hands the process over to the network driver or a game. Both entry points write the response
 * file before anything is started, because the next program gets no argument but that file's name.
 * A successful start never comes back, so whatever follows a call of start is the failure path: a
 * message, then exit status 1.
 */
#include "launch/launch_game.h"

#include <cstring>

#include "files/settings.h"
#include "launch/response_file.h"
#include "screen/console.h"

namespace {

struct GameProgram {
    const char* name;
    const char* failure;
};

// Tried in this order; the first one present is started.
constexpr GameProgram games[] = {
    {"TAVIR.EXE", "Problems EXECVing TAVIR.EXE!\n"},
    {"MORVANE.EXE", "Problems EXECVing MORVANE.EXE!\n"},
    {"ZOLT2.EXE", "Problems EXECVing ZOLT2.EXE!\n"},
    {"ZOLT.EXE", "Problems EXECVing ZOLT.EXE!\n"},
};

// Static storage starts zeroed and start copies at most size - 1 bytes, so the last byte stays the
// terminator.
char program_name[text_value_size];
char response_argument[] = "@bb$$$.tmp";

[[noreturn]] void stop(const char* message)
{
    std_printf("%s", message);
    exit_program(1);
}

void start(const char* name)
{
    std::strncpy(program_name, name, sizeof program_name - 1);
    char* argv[] = {program_name, response_argument, nullptr};
    start_program(program_name, argv);
}

} // namespace

void start_network_driver()
{
    if (!write_response_file()) stop("Can't write to bb$$$.tmp response file!\n");
    bool ipx = settings.nettype == 1;
    const char* name = ipx ? settings.ipx_exe : settings.ser_exe;
    const char* whole = ipx ? whole_program_names.ipx_exe : whole_program_names.ser_exe;
    // A name cut to its field would start another program than the one the
    // settings name.
    if (whole[0] != '\0') {
        std_printf("Problems EXECVing %s.\n", whole);
        exit_program(1);
    }
    start(name);
    std_printf("Problems EXECVing %s.\n", name);
    exit_program(1);
}

void start_single_player_game()
{
    if (!write_response_file()) stop("Can't write to bb$$$.tmp response file!\n");
    for (const GameProgram& game : games)
        if (file_exists(game.name)) {
            start(game.name);
            // Reached only when the start failed; games further down the table are not tried then.
            stop(game.failure);
        }
    stop("Couldn't find TAVIR.EXE, MORVANE.EXE, ZOLT2.EXE or ZOLT.EXE!\n");
}
