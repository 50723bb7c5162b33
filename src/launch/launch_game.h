// The start of the next program in the launcher's place.
#pragma once

#include <cstdint>

// Writes the response file and starts the network driver (`network` 1) or
// the first game found (0). Never returns: the started program replaces the
// launcher, or the launcher ends with a message and status 1.
[[noreturn]] void launch_game(int16_t network);
