// One program under test, running unchanged on its own virtual X server,
// with the test's connection to that server and the program's window.
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "child_process.h"
#include "image.h"
#include "stage.h"
#include "virtual_display.h"
#include "x_client.h"

namespace xstage {

// How long to wait for something that takes a fraction of a second on an
// idle machine. Only ever a limit for giving up, never a measurement.
inline constexpr std::chrono::milliseconds kPatience{15000};
// How long to wait for the program's first window. On two busy cores,
// under openbox, a window now and then took longer than kPatience to be
// managed, while the next test's took a fraction of a second.
inline constexpr std::chrono::milliseconds kFirstWindowPatience{60000};

class ProgramWindow {
public:
    // Starts the program on the current stage and waits until its window is
    // shown: the program at programPath, unless the stage names another,
    // with the environment's NAME=value settings added to the program's.
    explicit ProgramWindow(const std::string& programPath, const std::vector<std::string>& arguments = {},
                           const std::vector<std::string>& environment = {});

    XClient& x() { return client_; }
    WindowId window() const { return window_; }
    ChildProcess& process() { return program_; }

    Image picture() { return client_.capture(window_); }

    // Waits until the window shows a picture the predicate accepts.
    Image waitForPicture(const std::function<bool(const Image&)>& accept, std::chrono::milliseconds timeout = kPatience)
    {
        return client_.waitForPicture(window_, accept, timeout);
    }

    // Waits until the window has the given size, and returns its picture;
    // throws, saying what size it has, if it does not get there.
    Image waitForSize(int width, int height);

    // Takes the X server away from under the program, as when a remote
    // session drops. The test's own connection is closed first.
    void stopServer();

    // What the program wrote, for failure messages.
    std::string output() { return "the program's output:\n" + program_.output(); }

private:
    VirtualDisplay display_;
    XClient client_;
    std::unique_ptr<ChildProcess> windowManager_;
    ChildProcess program_;
    WindowId window_ = 0;
};

}  // namespace xstage
