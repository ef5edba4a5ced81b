// The harness's own X client, where a window goes away under it: a refused
// request must become an exception that names the request and the window,
// not Xlib's default of printing and ending the test's process.
#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "virtual_display.h"
#include "x_client.h"

// Last: Xlib's macros (None, Status, ...) clash with GoogleTest's names.
#include <X11/Xlib.h>

namespace {

// A window made and destroyed by another client, as a program's window is
// when the program ends between two of the test's requests.
xstage::WindowId vanishedWindow(const std::string& displayName)
{
    Display* other = XOpenDisplay(displayName.c_str());
    if (other == nullptr) {
        throw std::runtime_error("cannot connect to " + displayName);
    }
    const Window window = XCreateSimpleWindow(other, DefaultRootWindow(other), 0, 0, 10, 10, 0, 0, 0);
    XMapWindow(other, window);
    XSync(other, False);
    XDestroyWindow(other, window);
    XCloseDisplay(other);
    return window;
}

TEST(XClient, RequestsAboutAWindowThatHasGoneThrowWhatAndWhich)
{
    xstage::VirtualDisplay display;
    xstage::XClient client(display.name());
    const xstage::WindowId window = vanishedWindow(display.name());
    std::ostringstream id;
    id << "0x" << std::hex << window;

    const std::vector<std::pair<std::string, std::function<void()>>> requests = {
        {"GetWindowAttributes", [&] { client.geometry(window); }},
        {"GetWindowAttributes", [&] { client.viewable(window); }},
        {"GetProperty _NET_WM_NAME", [&] { client.title(window); }},
        {"GetWindowAttributes", [&] { client.capture(window); }},
        {"ConfigureWindow", [&] { client.resize(window, 20, 20); }},
        {"SendEvent WM_PROTOCOLS", [&] { client.requestClose(window); }},
    };
    for (const auto& [request, make] : requests) {
        try {
            make();
            ADD_FAILURE() << "a " << request << " request about the destroyed window " << id.str() << " threw nothing";
        } catch (const xstage::XError& error) {
            const std::string what = error.what();
            EXPECT_EQ(error.code(), BadWindow) << what;
            EXPECT_NE(what.find(request), std::string::npos) << "expected the request " << request << " in: " << what;
            EXPECT_NE(what.find("about window " + id.str()), std::string::npos)
                << "expected the window " << id.str() << " in: " << what;
        }
    }
    // A refusal is reported once, to the request that caused it: the next
    // request on the same connection goes through.
    EXPECT_NO_THROW(EXPECT_FALSE(client.windowManagerRunning()));
}

}  // namespace
