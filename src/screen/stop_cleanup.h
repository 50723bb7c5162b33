// A file that must not outlive the program if a signal stops it halfway
// through writing it: a save in progress registers its temporary file here.
#pragma once

void remove_on_stop(const char* path);
void keep_on_stop();
// For the signal handlers: removes the registered file, if any. Only
// async-signal-safe calls.
void remove_registered_file();
