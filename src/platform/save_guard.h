// The guard of a save in progress: a save must not be left half done if a
// signal ends the program halfway through it, so it registers here what
// undoes it, the new file to remove or the old content to write back, and
// the platform's signal handlers undo it.
#pragma once

#include <cstddef>

// The save writes `name` in the open directory `directory`, a new file that
// is not yet in place. A name is never longer than the system allows one.
void remove_on_stop(int directory, const char* name);
// The save rewrites the open file `fd` in place; `old` (`length` bytes, kept
// alive by the caller until keep_on_stop) is what it held.
void restore_on_stop(int fd, const char* old, size_t length);
void keep_on_stop();
// For the signal handlers: undoes the registered save, if any. Only
// async-signal-safe calls.
void undo_registered_save();
