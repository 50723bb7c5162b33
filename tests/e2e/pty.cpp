/*
 * Runs a program as a child on a pseudo-terminal, with the test holding the master side as the
 * user's keyboard and screen. The constructor forks and starts the program, the write and read
 * calls pass raw bytes through the master, and the waits collect the exit status. Output that one
 * call has read is gone for the next, and wait() throws away what it reads, so a test must read
 * what it wants to check first.
 */
#include "e2e/pty.h"

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

PtyProgram::PtyProgram(const std::vector<std::string>& argv, const std::vector<std::string>& env, int width, int height,
                       const std::string& dir)
{
    struct winsize size {};
    size.ws_col = static_cast<unsigned short>(width);
    size.ws_row = static_cast<unsigned short>(height);
    pid_ = forkpty(&master_, nullptr, nullptr, &size);
    if (pid_ == 0) {
        // The child leaves with _exit, so it runs none of the exit handlers it inherited from the
        // test process.
        if (!dir.empty() && chdir(dir.c_str()) != 0) _exit(126);
        for (const std::string& e : env) putenv(const_cast<char*>(e.c_str()));
        std::vector<char*> args;
        for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        execv(args[0], args.data());
        _exit(127);
    }
}

PtyProgram::~PtyProgram()
{
    // A child already waited for is left alone, as its number may belong to another process by
    // now. The test for a positive pid_ matters too: after a failed fork it is -1, and kill(-1)
    // would signal every process it may.
    if (!reaped_ && pid_ > 0) {
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
    }
    if (master_ >= 0) close(master_);
}

void PtyProgram::write(const std::string& bytes)
{
    size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = ::write(master_, bytes.data() + done, bytes.size() - done);
        if (n <= 0) return;
        done += static_cast<size_t>(n);
    }
}

void PtyProgram::write_without_waiting(const std::string& bytes)
{
    int flags = fcntl(master_, F_GETFL);
    fcntl(master_, F_SETFL, flags | O_NONBLOCK);
    ssize_t n = ::write(master_, bytes.data(), bytes.size());
    (void)n;
    fcntl(master_, F_SETFL, flags);
}

int PtyProgram::wait_without_reading(int ms)
{
    return wait_until_ended(ms, false);
}

std::string PtyProgram::read_for(int ms)
{
    std::string out;
    auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    for (;;) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now()).count();
        if (left <= 0) break;
        pollfd p{master_, POLLIN, 0};
        // A timeout or an interrupted poll goes back to the clock, which alone decides when time
        // is up.
        if (poll(&p, 1, static_cast<int>(left)) <= 0) continue;
        char buf[4096];
        ssize_t n = ::read(master_, buf, sizeof buf);
        // On Linux the read fails once no process has the terminal open, so this can return before
        // `ms` is over.
        if (n <= 0) break;
        out.append(buf, static_cast<size_t>(n));
    }
    return out;
}

std::string PtyProgram::read_until(const std::string& needle, int ms)
{
    // The search covers all the output so far, so a needle split between two reads is still found;
    // text after it may be returned too.
    std::string out;
    auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (out.find(needle) == std::string::npos && std::chrono::steady_clock::now() < until) out += read_for(20);
    return out;
}

int PtyProgram::wait(int ms)
{
    return wait_until_ended(ms, true);
}

// Both sides of a pseudo-terminal share one set of modes.
struct termios PtyProgram::modes() const
{
    struct termios t {};
    tcgetattr(master_, &t);
    return t;
}

int PtyProgram::wait_until_ended(int ms, bool drain)
{
    auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (std::chrono::steady_clock::now() < until) {
        int status;
        if (waitpid(pid_, &status, WNOHANG) == pid_) {
            reaped_ = true;
            return status;
        }
        // A program blocks when the terminal's buffer is full, and without draining might never
        // end.
        if (drain)
            read_for(10); // keep the terminal drained
        else
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return -1;
}
