// A platform for benchmarks: the same keys over and over, nothing shown,
// no waits, and nothing recorded, so it costs nothing of its own.
#pragma once

#include <cstddef>
#include <cstdlib>
#include <unistd.h>

#include "platform/platform.h"

class BenchPlatform final : public Platform {
public:
    const KeyWord* keys = nullptr;
    size_t key_count = 0;
    size_t next = 0;

    KeyWord read_key(bool) override { return keys[next++ % key_count]; }
    MouseEvent mouse_event() override { return {MouseAction::other, 0, 0}; }
    bool key_waiting() override { return true; }
    void show(const Cell*, int, int) override {}
    bool speaker() override { return false; }
    void tone_on(int) override {}
    void tone_off() override {}
    void wait_ms(int) override {}
    const char* take_terminal() override { return nullptr; }
    void hand_back_terminal() override {}
    void write_stdout(const char*, size_t) override {}
    void write_stderr(const char*, size_t) override {}
    [[noreturn]] void exit_process(int status) override { std::exit(status); }
    bool file_exists(const char* name) override { return access(name, F_OK) == 0; }
    void start_program(const char*, char* const[]) override {}
};
