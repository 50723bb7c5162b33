#include "launch/launch_game.h"

#include "screen/console.h"

void launch_game(int16_t) { exit_program(1); }
