// The launcher's start, its main loop and its ways out.
#pragma once

// Runs the launcher on the console's platform. Returns the exit status after
// Esc; the other ways out end the process themselves.
int run_launcher(int argc, char** argv);

// Puts every piece of the program's state back to how a new process has it.
void reset_program_state();
