// The test's own connection to the X server: it finds a program's window and
// reads it as a window manager and a person would (title, place, pixels), and
// acts on it as a user and a window manager would (keys, clicks, resizes,
// the close request).
#pragma once

#include <chrono>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "image.h"

using Display = struct _XDisplay;  // NOLINT: the reserved name is Xlib's own

namespace xstage {

using WindowId = unsigned long;

// A request that the X server refused: which request, about which window,
// and the server's reason, as in "GetWindowAttributes about window 0x200001:
// BadWindow (invalid Window parameter)".
class XError : public std::runtime_error {
public:
    XError(const std::string& what, int code) : std::runtime_error(what), code_(code) {}
    int code() const { return code_; }  // BadWindow, BadMatch, ...

private:
    int code_;
};

struct Geometry {
    int x = 0, y = 0;  // of the client area, from the screen's top left
    int width = 0, height = 0;
    friend bool operator==(const Geometry& a, const Geometry& b)
    {
        return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
    }
};

std::string describe(const Geometry& g);  // "450 x 450 at (5, 5)"

// What a program asked a window manager for: where and how large to place
// its window, and whether to show it or start it iconic.
struct PlacementHints {
    bool userPosition = false, userSize = false;
    int x = 0, y = 0, width = 0, height = 0;
    bool startsIconic = false;
};

class XClient {
public:
    explicit XClient(const std::string& displayName);
    ~XClient();  // closes the connection, unless close() did

    // Closes the connection now, while the server is still there to see it.
    void close();
    XClient(const XClient&) = delete;
    XClient& operator=(const XClient&) = delete;

    // Whether a window manager that follows the EWMH runs on the server, and
    // waiting for one to start.
    bool windowManagerRunning();
    void waitForWindowManager(std::chrono::milliseconds timeout);

    // The one program window shown on the screen, once there is one: a
    // top-level window, or the window manager's one client where it runs.
    WindowId waitForWindow(std::chrono::milliseconds timeout);

    // The title a window manager would show, in UTF-8: _NET_WM_NAME where
    // the program set it, WM_NAME otherwise, decoded by its declared type.
    std::string title(WindowId window);
    std::string iconTitle(WindowId window);
    // The title the running window manager reports that it shows
    // (_NET_WM_VISIBLE_NAME), or "" where it reports none.
    std::string shownTitle(WindowId window);
    std::string shownIconTitle(WindowId window);

    Geometry geometry(WindowId window);
    // How far the window manager's frame reaches beyond the window on each
    // side (_NET_FRAME_EXTENTS); all zero without a frame.
    struct Extents {
        long left = 0, right = 0, top = 0, bottom = 0;
    };
    Extents frameExtents(WindowId window);
    bool viewable(WindowId window);
    // What the root holds (the manager's clients, or else its children),
    // each viewable or not: for a failure to say what was seen.
    std::string windowsSeen();
    PlacementHints placementHints(WindowId window);

    Image capture(WindowId window);

    // Polls the window's picture until the predicate holds or the timeout
    // passes; returns the last picture either way.
    Image waitForPicture(WindowId window, const std::function<bool(const Image&)>& accept,
                         std::chrono::milliseconds timeout);

    // Input, sent through the XTest extension as if typed or clicked.
    void pressKey(WindowId window, unsigned long keysym);
    void click(WindowId window, int x, int y, unsigned int button);

    // Paints a rectangle straight onto the window, behind the program's
    // back: it stays until the program draws over it.
    void paint(WindowId window, int x, int y, int width, int height, Rgb colour);
    // Tells the program its window needs drawing again, as the server does
    // when a covering window goes away.
    void expose(WindowId window);

    // What a window manager does when the user drags the border...
    void resize(WindowId window, int width, int height);
    // ...or clicks the close button: it sends WM_DELETE_WINDOW. Where a
    // window manager runs, it is asked to close the window, and does that.
    void requestClose(WindowId window);

private:
    // Waits until the server has answered every request so far, and throws
    // an XError naming the request and the window if it refused one.
    void check(const char* request, WindowId window);
    // Whether a window just listed is shown, or false where it has gone since.
    bool viewableIfStillThere(WindowId window);
    std::string textProperty(WindowId window, const char* utf8Name, const char* legacyName);
    // A UTF8_STRING property's text, or nothing where the window has none.
    std::optional<std::string> utf8Property(WindowId window, const char* name);
    // A 32-bit client message of the given type about a window, sent to a
    // window (the one concerned, or the root for the window manager).
    void sendMessage(WindowId to, WindowId about, const char* type, long first, long second, long mask);
    std::vector<unsigned long> cardinals(WindowId window, const char* name, unsigned long type);

    Display* display_ = nullptr;
};

}  // namespace xstage
