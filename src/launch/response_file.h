// The response file "bb$$$.tmp": the game's options, one a line, then the
// launcher's own arguments and an empty line.
#pragma once

inline constexpr char response_file_name[] = "bb$$$.tmp";

// Writes the file from the settings and the program's arguments. False if it
// could not be written whole; the earlier file, if any, then stays.
bool write_response_file();
