// The response file "bb$$$.tmp" and the start of the next program.
#pragma once

#include <cstdint>

[[noreturn]] void launch_game(int16_t network);
