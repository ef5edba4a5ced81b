#include "virtual_display.h"

#include <poll.h>
#include <unistd.h>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <stdexcept>

namespace xstage {
namespace {

std::string findOnPath(const std::string& program)
{
    const char* path = std::getenv("PATH");
    std::string directories = path != nullptr ? path : "/usr/bin:/bin";
    std::size_t start = 0;
    while (start <= directories.size()) {
        const std::size_t end = std::min(directories.find(':', start), directories.size());
        std::string candidate = directories.substr(start, end - start) + "/" + program;
        if (access(candidate.c_str(), X_OK) == 0) {
            return candidate;
        }
        start = end + 1;
    }
    throw std::runtime_error(program + " is not installed (it comes with the xvfb package)");
}

// Xvfb writes the display number it took, then a newline, to this pipe
// once it accepts connections.
std::string readDisplayNumber(int fd, ChildProcess& server)
{
    std::string number;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (std::chrono::steady_clock::now() < deadline) {
        pollfd ready{fd, POLLIN, 0};
        if (poll(&ready, 1, 100) > 0) {
            char c = 0;
            if (read(fd, &c, 1) != 1) {
                break;
            }
            if (c == '\n') {
                return number;
            }
            number += c;
        }
        if (!server.running()) {
            break;
        }
    }
    throw std::runtime_error("Xvfb did not start; it said:\n" + server.output());
}

}  // namespace

VirtualDisplay::VirtualDisplay(int width, int height)
{
    int pipeFds[2];
    if (pipe(pipeFds) != 0) {
        throw std::runtime_error(std::string("pipe failed: ") + std::strerror(errno));
    }
    ChildProcess::Options options;
    options.arguments = {"-displayfd",
                         std::to_string(pipeFds[1]),
                         "-screen",
                         "0",
                         std::to_string(width) + "x" + std::to_string(height) + "x24",
                         "-nolisten",
                         "tcp",
                         "-noreset"};
    options.inheritedFd = pipeFds[1];
    try {
        server_ = std::make_unique<ChildProcess>(findOnPath("Xvfb"), options);
    } catch (...) {
        close(pipeFds[0]);
        close(pipeFds[1]);
        throw;
    }
    // Only the server keeps the writing end, so a server that dies early
    // shows as the end of the pipe rather than a wait for the timeout.
    close(pipeFds[1]);
    try {
        name_ = ":" + readDisplayNumber(pipeFds[0], *server_);
    } catch (...) {
        close(pipeFds[0]);
        throw;
    }
    close(pipeFds[0]);
}

VirtualDisplay::~VirtualDisplay()
{
    // SIGTERM lets Xvfb remove its lock file and socket.
    server_->signal(SIGTERM);
    if (!server_->waitForExit(std::chrono::seconds(10))) {
        server_->signal(SIGKILL);
    }
}

}  // namespace xstage
