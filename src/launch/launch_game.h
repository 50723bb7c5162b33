// The start of the next program in the launcher's place.
#pragma once

// Each writes the response file and starts the next program: the network
// driver the settings name (F10), or the first game found (F1). They never
// return: the started program replaces the launcher, or the launcher ends
// with a message and status 1.
[[noreturn]] void start_network_driver();
[[noreturn]] void start_single_player_game();
