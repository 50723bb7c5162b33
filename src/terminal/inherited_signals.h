// The signal dispositions and mask the launcher was started with. They are
// kept before the launcher changes any for itself, and put back whole for
// the program started in its place: a signal that was ignored (by nohup, a
// daemon, a shell's trap '' ...) reaches that program ignored, as whoever
// started the launcher asked.
#pragma once

// Called first thing in main.
void keep_inherited_signals();
// Every disposition and the mask as kept; just before the next program
// starts.
void restore_inherited_signals();
