#include "program_window.h"

#include <link.h>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <thread>

namespace xstage {
namespace {

#if defined(__SANITIZE_ADDRESS__) && defined(XSTAGE_GL_DRIVER_LIBRARIES)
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

// The program to run: the stage's, or the one built here.
std::string programFor(const std::string& programPath)
{
    const Stage& stage = Stage::current();
    return stage.program.empty() ? programPath : stage.program;
}

// What to start: the program itself, or the stage's runner with the program
// as its first argument.
std::string commandFor(const std::string& programPath)
{
    const Stage& stage = Stage::current();
    return stage.runner.empty() ? programFor(programPath) : stage.runner;
}

ChildProcess::Options onDisplay(const std::string& display, const std::string& programPath,
                                const std::vector<std::string>& arguments, const std::vector<std::string>& environment)
{
    ChildProcess::Options options;
    if (!Stage::current().runner.empty()) {
        options.arguments.push_back(programFor(programPath));
    }
    options.arguments.insert(options.arguments.end(), arguments.begin(), arguments.end());
    options.environment = {"DISPLAY=" + display};
    options.environment.insert(options.environment.end(), environment.begin(), environment.end());
#if defined(__SANITIZE_ADDRESS__) && defined(XSTAGE_GL_DRIVER_LIBRARIES)
    // The leak check runs at exit, after the GL vendor library has unloaded
    // the driver, so the driver's own leaks would be reported against no
    // library at all and could not be suppressed by name. Loaded from the
    // start, the driver stays mapped until the check. The sanitizer's
    // runtime must come first.
    options.environment.push_back("LD_PRELOAD=" + sanitizerRuntime() + " " XSTAGE_GL_DRIVER_LIBRARIES);
#endif
    return options;
}

// The stage's window manager, started and running before the program is:
// toolkits look for one when they start.
std::unique_ptr<ChildProcess> startWindowManager(const std::string& display, XClient& client)
{
    const Stage& stage = Stage::current();
    if (!stage.managed()) {
        return nullptr;
    }
    ChildProcess::Options options;
    options.environment = {"DISPLAY=" + display};
    auto manager = std::make_unique<ChildProcess>(stage.windowManager, options);
    try {
        client.waitForWindowManager(kPatience);
    } catch (const std::exception& error) {
        throw std::runtime_error(std::string(error.what()) + "; " + stage.windowManager + " said:\n" +
                                 manager->output());
    }
    return manager;
}

// Whether a process has a file mapped into its memory, as a loaded library is.
bool hasLoaded(pid_t process, const std::string& path)
{
    std::error_code error;
    const std::string target = std::filesystem::canonical(path, error).string();
    std::ifstream maps("/proc/" + std::to_string(process) + "/maps");
    std::string line;
    while (std::getline(maps, line)) {
        const std::size_t start = line.find('/');
        if (start == std::string::npos) {
            continue;
        }
        const std::string file = line.substr(start);
        if (file == target || file == path) {
            return true;
        }
    }
    return false;
}

}  // namespace

ProgramWindow::ProgramWindow(const std::string& programPath, const std::vector<std::string>& arguments,
                             const std::vector<std::string>& environment)
    : client_(display_.name()),
      windowManager_(startWindowManager(display_.name(), client_)),
      program_(commandFor(programPath), onDisplay(display_.name(), programPath, arguments, environment))
{
    try {
        window_ = client_.waitForWindow(kFirstWindowPatience);
    } catch (const std::exception& error) {
        throw std::runtime_error(std::string(error.what()) + " " + Stage::current().describe() + "; " + output());
    }
    const std::string& library = Stage::current().toolkitLibrary;
    if (!library.empty() && !hasLoaded(program_.pid(), library)) {
        throw std::runtime_error("the program runs without " + library + ", the toolkit this run is for; " + output());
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
    Geometry now = client_.geometry(window_);
    while (now.width != width || now.height != height) {
        if (std::chrono::steady_clock::now() >= deadline) {
            throw std::runtime_error("the window did not become " + std::to_string(width) + " x " +
                                     std::to_string(height) + " within " + std::to_string(kPatience.count()) +
                                     " ms: it is " + std::to_string(now.width) + " x " + std::to_string(now.height) +
                                     "; " + output());
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        now = client_.geometry(window_);
    }
    return picture();
}

}  // namespace xstage
