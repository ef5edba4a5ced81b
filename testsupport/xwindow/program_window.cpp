#include "program_window.h"

#include <link.h>
#include <csignal>
#include <stdexcept>
#include <thread>

namespace xwindow {
namespace {

#if defined(__SANITIZE_ADDRESS__) && defined(XWINDOW_GL_DRIVER_LIBRARIES)
// The path of the AddressSanitizer runtime this process runs with.
std::string sanitizerRuntime()
{
    std::string path;
    dl_iterate_phdr(
        [](dl_phdr_info* info, std::size_t /*size*/, void* found) {
            const std::string name = info->dlpi_name != nullptr ? info->dlpi_name : "";
            if (name.find("/libasan.so") != std::string::npos) {
                *static_cast<std::string*>(found) = name;
                return 1;
            }
            return 0;
        },
        &path);
    return path;
}
#endif

ChildProcess::Options onDisplay(const std::string& display, const std::vector<std::string>& arguments)
{
    ChildProcess::Options options;
    options.arguments = arguments;
    options.environment = {"DISPLAY=" + display};
#if defined(__SANITIZE_ADDRESS__) && defined(XWINDOW_GL_DRIVER_LIBRARIES)
    // The leak check runs at exit, after the GL vendor library has unloaded
    // the driver, so the driver's own leaks would be reported against no
    // library at all and could not be suppressed by name. Loaded from the
    // start, the driver stays mapped until the check. The sanitizer's
    // runtime must come first.
    options.environment.push_back("LD_PRELOAD=" + sanitizerRuntime() + " " XWINDOW_GL_DRIVER_LIBRARIES);
#endif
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
