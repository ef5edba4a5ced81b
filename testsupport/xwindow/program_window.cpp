#include "program_window.h"

#include <csignal>
#include <stdexcept>
#include <thread>

namespace xwindow {
namespace {

ChildProcess::Options onDisplay(const std::string& display, const std::vector<std::string>& arguments)
{
    ChildProcess::Options options;
    options.arguments = arguments;
    options.environment = {"DISPLAY=" + display};
    return options;
}

}  // namespace

ProgramWindow::ProgramWindow(const std::string& programPath, const std::vector<std::string>& arguments)
    : client_(display_.name()), program_(programPath, onDisplay(display_.name(), arguments))
{
    try {
        window_ = client_.waitForWindow(kPatience);
    } catch (const std::exception& error) {
        throw std::runtime_error(std::string(error.what()) + "; " + output());
    }
}

void ProgramWindow::stopServer()
{
    client_.close();
    display_.server().signal(SIGKILL);
    display_.server().waitForExit(kPatience);
}

Image ProgramWindow::waitForSize(int width, int height)
{
    const auto deadline = std::chrono::steady_clock::now() + kPatience;
    while (std::chrono::steady_clock::now() < deadline) {
        const Geometry now = client_.geometry(window_);
        if (now.width == width && now.height == height) {
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return picture();
}

}  // namespace xwindow
