// A program on a pseudo-terminal of a given size and type, for tests that
// need the exact bytes between a terminal and the program.
#pragma once

#include <string>
#include <termios.h>
#include <vector>

class PtyProgram {
public:
    // Runs `argv` in the directory `dir` (the test's own when empty).
    PtyProgram(const std::vector<std::string>& argv, const std::vector<std::string>& env, int width = 80, int height = 25,
               const std::string& dir = "");
    ~PtyProgram();
    PtyProgram(const PtyProgram&) = delete;
    PtyProgram& operator=(const PtyProgram&) = delete;

    void write(const std::string& bytes);
    // Writes what the terminal takes now, and drops the rest.
    void write_without_waiting(const std::string& bytes);
    // What the program wrote, read for `ms` milliseconds.
    std::string read_for(int ms);
    // What the program wrote, read until it holds `needle` or `ms`
    // milliseconds have passed.
    std::string read_until(const std::string& needle, int ms);
    // Waits for the program to end; returns its wait status, or -1 after `ms`.
    int wait(int ms);
    // The same, without reading what the program sends meanwhile.
    int wait_without_reading(int ms);
    int pid() const { return pid_; }
    // The terminal's modes as the program has set them.
    struct termios modes() const;

private:
    int wait_until_ended(int ms, bool drain);
    int master_ = -1;
    int pid_ = -1;
    bool reaped_ = false;
};
