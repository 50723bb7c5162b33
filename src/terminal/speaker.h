// The PC speaker: the Linux console's tone generator where there is one,
// silence elsewhere.
#pragma once

// Finds the tone generator of the console on `fd`; returns whether there is one.
bool find_speaker(int fd);
bool speaker_present();
void speaker_on(int hz);
// Async-signal-safe: the signal handlers stop a tone with it.
void speaker_off();
