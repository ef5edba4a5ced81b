// A program started for a test, and ended with it.
#pragma once

#include <sys/types.h>
#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace xstage {

// Words for a wait status: "exited with status 0", "killed by signal 9".
std::string describeWaitStatus(int status);

// Makes a new empty file for a test's own use, named NAME-XXXXXX, in the
// folder TMPDIR names, or else /tmp, and returns its path; throws if it
// cannot.
std::string makeTemporaryFile(const std::string& name);

class ChildProcess {
public:
    struct Options {
        std::vector<std::string> arguments;    // after the program's own name
        std::vector<std::string> environment;  // NAME=value, in place of any inherited NAME
        int inheritedFd = -1;                  // left open in the child
        // Its standard input and output are pipes to this side, for a
        // conversation a line at a time (send, receiveLine); its standard
        // error still goes to output().
        bool conversation = false;
    };

    // The process leads a process group of its own, which holds whatever it
    // starts in turn (a shell's commands, Wine's helpers).
    ChildProcess(const std::string& path, const Options& options);
    // Kills the whole group, then reaps the process: until then, ended or
    // not, its number and its group's are no other process's.
    ~ChildProcess();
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

    // Whether the process is asleep in a wait for input (poll, select):
    // a wait with input already there does not sleep, so everything sent
    // to it so far has been read, and what it did about it is done.
    bool asleepWaitingForInput() const;

    // Sends a signal, as a user's shell or a crash would.
    void signal(int number);

    // In a conversation: writes to the process's standard input, and reads
    // a line (without its newline) from its standard output, or nothing if
    // none comes within the patience. Both throw if the process has ended,
    // with what it wrote to its standard error.
    void send(const std::string& text) const;
    std::optional<std::string> receiveLine(std::chrono::milliseconds patience);
    // Ends its standard input, which tells a well-behaved process to finish.
    void closeInput();

private:
    pid_t pid_ = -1;
    std::optional<int> status_;
    std::string outputPath_;
    int toChild_ = -1;
    int fromChild_ = -1;
    std::string received_;
};

}  // namespace xstage
