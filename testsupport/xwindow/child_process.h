// A program started for a test, and ended with it.
#pragma once

#include <sys/types.h>
#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace xwindow {

// Words for a wait status: "exited with status 0", "killed by signal 9".
std::string describeWaitStatus(int status);

class ChildProcess {
public:
    struct Options {
        std::vector<std::string> arguments;    // after the program's own name
        std::vector<std::string> environment;  // NAME=value, in place of any inherited NAME
        int inheritedFd = -1;                  // left open in the child
    };

    ChildProcess(const std::string& path, const Options& options);
    ~ChildProcess();  // kills the process if it still runs, and reaps it
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    pid_t pid() const { return pid_; }

    // The wait status once the process has ended, or nothing if it still
    // runs after the timeout.
    std::optional<int> waitForExit(std::chrono::milliseconds timeout);
    bool running();

    // Everything the process wrote to its standard output and error.
    std::string output() const;

    // Processor time used so far, user and system, in seconds.
    double cpuSeconds() const;

    // Memory the process holds in RAM now (VmRSS), in kibibytes.
    long residentKibibytes() const;

    // Sends a signal, as a user's shell or a crash would.
    void signal(int number);

private:
    pid_t pid_ = -1;
    std::optional<int> status_;
    std::string outputPath_;
};

}  // namespace xwindow
