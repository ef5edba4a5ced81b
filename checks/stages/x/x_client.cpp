#include "x_client.h"

#include <memory>
#include <stdexcept>
#include <thread>
#include <vector>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

namespace xstage {
namespace {

std::string latin1ToUtf8(const std::string& latin1)
{
    std::string utf8;
    for (const char c : latin1) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x80) {
            utf8 += c;
        } else {
            utf8 += static_cast<char>(0xC0 | (byte >> 6));
            utf8 += static_cast<char>(0x80 | (byte & 0x3F));
        }
    }
    return utf8;
}

// Xlib hands a refused request to one handler for the whole process, from
// inside whichever call reads the reply, and its default handler prints and
// ends the process. This one keeps the first refusal until check() asks.
std::optional<XErrorEvent> refused;

int keepRefusal(Display* /*display*/, XErrorEvent* error)
{
    if (!refused) {
        refused = *error;
    }
    return 0;
}

std::string hex(unsigned long value)
{
    static const char digits[] = "0123456789abcdef";
    std::string text;
    do {
        text.insert(text.begin(), digits[value % 16]);
        value /= 16;
    } while (value != 0);
    return "0x" + text;
}

int shiftOf(unsigned long mask)
{
    int shift = 0;
    while (mask != 0 && (mask & 1) == 0) {
        mask >>= 1;
        ++shift;
    }
    return shift;
}

}  // namespace

std::string describe(const Geometry& g)
{
    return std::to_string(g.width) + " x " + std::to_string(g.height) + " at (" + std::to_string(g.x) + ", " +
           std::to_string(g.y) + ")";
}

XClient::XClient(const std::string& displayName) : display_(XOpenDisplay(displayName.c_str()))
{
    if (display_ == nullptr) {
        throw std::runtime_error("cannot connect to the X server at " + displayName);
    }
    XSetErrorHandler(keepRefusal);
    int event = 0, error = 0, major = 0, minor = 0;
    if (XTestQueryExtension(display_, &event, &error, &major, &minor) == False) {
        XCloseDisplay(display_);
        throw std::runtime_error("the X server at " + displayName + " has no XTest extension");
    }
}

XClient::~XClient()
{
    close();
}

void XClient::close()
{
    if (display_ != nullptr) {
        XCloseDisplay(display_);
        display_ = nullptr;
    }
}

void XClient::check(const char* request, WindowId window)
{
    XSync(display_, False);
    if (!refused) {
        return;
    }
    const XErrorEvent error = *refused;
    refused.reset();
    char reason[160] = "";
    XGetErrorText(display_, error.error_code, reason, sizeof reason);
    throw XError(std::string(request) + " about window " + hex(window) + ": " + reason + " (X request " +
                     std::to_string(error.request_code) + ", resource " + hex(error.resourceid) + ")",
                 error.error_code);
}

std::vector<unsigned long> XClient::cardinals(WindowId window, const char* name, unsigned long type)
{
    Atom actual = None;
    int format = 0;
    unsigned long items = 0, remaining = 0;
    unsigned char* data = nullptr;
    std::vector<unsigned long> values;
    if (XGetWindowProperty(display_, window, XInternAtom(display_, name, False), 0, 1024, False, type, &actual, &format,
                           &items, &remaining, &data) == Success &&
        data != nullptr) {
        if (actual == type && format == 32) {
            // Xlib hands back 32-bit items as longs.
            const auto* longs = reinterpret_cast<const unsigned long*>(data);
            values.assign(longs, longs + items);
        }
        XFree(data);
    }
    check((std::string("GetProperty ") + name).c_str(), window);
    return values;
}

bool XClient::windowManagerRunning()
{
    // The EWMH way: the root names a window of the manager's, and that
    // window names itself.
    const auto check = cardinals(DefaultRootWindow(display_), "_NET_SUPPORTING_WM_CHECK", XA_WINDOW);
    return !check.empty() && cardinals(check.front(), "_NET_SUPPORTING_WM_CHECK", XA_WINDOW) == check;
}

void XClient::waitForWindowManager(std::chrono::milliseconds timeout)
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!windowManagerRunning()) {
        if (std::chrono::steady_clock::now() >= deadline) {
            throw std::runtime_error("no window manager started within " + std::to_string(timeout.count()) + " ms");
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

WindowId XClient::waitForWindow(std::chrono::milliseconds timeout)
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    do {
        if (windowManagerRunning()) {
            // Managed windows sit inside the manager's frames: its list of
            // clients names them.
            for (const unsigned long client : cardinals(DefaultRootWindow(display_), "_NET_CLIENT_LIST", XA_WINDOW)) {
                if (viewableIfStillThere(client)) {
                    return client;
                }
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            continue;
        }
        Window root = 0, parent = 0;
        Window* children = nullptr;
        unsigned int count = 0;
        const Status listed = XQueryTree(display_, DefaultRootWindow(display_), &root, &parent, &children, &count);
        check("QueryTree", DefaultRootWindow(display_));
        if (listed != 0) {
            std::unique_ptr<Window, int (*)(void*)> owned(children, XFree);
            for (unsigned int i = 0; i < count; ++i) {
                if (viewableIfStillThere(children[i])) {
                    return children[i];
                }
            }
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    } while (std::chrono::steady_clock::now() < deadline);
    throw std::runtime_error("no window was shown within " + std::to_string(timeout.count()) + " ms (" + windowsSeen() +
                             ")");
}

// What the root holds, for a failure to say: the manager's clients, or the
// root's children, each with whether it is viewable.
std::string XClient::windowsSeen()
{
    const bool managed = windowManagerRunning();
    std::vector<unsigned long> windows;
    if (managed) {
        windows = cardinals(DefaultRootWindow(display_), "_NET_CLIENT_LIST", XA_WINDOW);
    } else {
        Window root = 0, parent = 0;
        Window* children = nullptr;
        unsigned int count = 0;
        if (XQueryTree(display_, DefaultRootWindow(display_), &root, &parent, &children, &count) != 0) {
            std::unique_ptr<Window, int (*)(void*)> owned(children, XFree);
            windows.assign(children, children + count);
        }
    }
    std::string seen = managed ? "the manager's clients:" : "no manager; the root's children:";
    for (const unsigned long window : windows) {
        seen += " " + std::to_string(window) + (viewableIfStillThere(window) ? " viewable" : " not viewable");
    }
    return windows.empty() ? seen + " none" : seen;
}

std::string XClient::textProperty(WindowId window, const char* utf8Name, const char* legacyName)
{
    // Window managers that follow the EWMH prefer the UTF-8 property.
    if (auto text = utf8Property(window, utf8Name)) {
        return *text;
    }

    XTextProperty property{};
    const Status got = XGetTextProperty(display_, window, &property, XInternAtom(display_, legacyName, False));
    check((std::string("GetProperty ") + legacyName).c_str(), window);
    if (got == 0) {
        return "";
    }
    std::string raw(reinterpret_cast<char*>(property.value), property.nitems);
    const Atom encoding = property.encoding;
    XFree(property.value);
    // ICCCM: a STRING is Latin-1; UTF8_STRING is UTF-8.
    if (encoding == XA_STRING) {
        return latin1ToUtf8(raw);
    }
    if (encoding == XInternAtom(display_, "UTF8_STRING", False)) {
        return raw;
    }
    char* name = XGetAtomName(display_, encoding);
    const std::string typeName = name != nullptr ? name : "?";
    XFree(name);
    throw std::runtime_error(std::string(legacyName) + " has type " + typeName + ", which this client cannot decode");
}

std::optional<std::string> XClient::utf8Property(WindowId window, const char* name)
{
    const Atom utf8String = XInternAtom(display_, "UTF8_STRING", False);
    Atom type = None;
    int format = 0;
    unsigned long items = 0, remaining = 0;
    unsigned char* data = nullptr;
    std::optional<std::string> text;
    if (XGetWindowProperty(display_, window, XInternAtom(display_, name, False), 0, 4096, False, utf8String, &type,
                           &format, &items, &remaining, &data) == Success &&
        data != nullptr) {
        if (type == utf8String) {
            text.emplace(reinterpret_cast<char*>(data), items);
        }
        XFree(data);
    }
    check((std::string("GetProperty ") + name).c_str(), window);
    return text;
}

std::string XClient::shownTitle(WindowId window)
{
    return utf8Property(window, "_NET_WM_VISIBLE_NAME").value_or("");
}

std::string XClient::shownIconTitle(WindowId window)
{
    return utf8Property(window, "_NET_WM_VISIBLE_ICON_NAME").value_or("");
}

XClient::Extents XClient::frameExtents(WindowId window)
{
    const auto values = cardinals(window, "_NET_FRAME_EXTENTS", XA_CARDINAL);
    if (values.size() != 4) {
        return {};
    }
    return {static_cast<long>(values[0]), static_cast<long>(values[1]), static_cast<long>(values[2]),
            static_cast<long>(values[3])};
}

std::string XClient::title(WindowId window)
{
    return textProperty(window, "_NET_WM_NAME", "WM_NAME");
}

std::string XClient::iconTitle(WindowId window)
{
    return textProperty(window, "_NET_WM_ICON_NAME", "WM_ICON_NAME");
}

Geometry XClient::geometry(WindowId window)
{
    XWindowAttributes attributes{};
    XGetWindowAttributes(display_, window, &attributes);
    int x = 0, y = 0;
    Window child = 0;
    XTranslateCoordinates(display_, window, DefaultRootWindow(display_), 0, 0, &x, &y, &child);
    check("GetWindowAttributes and TranslateCoordinates", window);
    return {x, y, attributes.width, attributes.height};
}

bool XClient::viewable(WindowId window)
{
    XWindowAttributes attributes{};
    const Status got = XGetWindowAttributes(display_, window, &attributes);
    check("GetWindowAttributes", window);
    return got != 0 && attributes.map_state == IsViewable;
}

bool XClient::viewableIfStillThere(WindowId window)
{
    try {
        return viewable(window);
    } catch (const XError& error) {
        if (error.code() == BadWindow) {
            return false;  // gone between being listed and being asked about
        }
        throw;
    }
}

PlacementHints XClient::placementHints(WindowId window)
{
    PlacementHints hints;
    XSizeHints size{};
    long supplied = 0;
    if (XGetWMNormalHints(display_, window, &size, &supplied) != 0) {
        hints.userPosition = (size.flags & USPosition) != 0;
        hints.userSize = (size.flags & USSize) != 0;
        hints.x = size.x;
        hints.y = size.y;
        hints.width = size.width;
        hints.height = size.height;
    }
    if (XWMHints* wm = XGetWMHints(display_, window)) {
        hints.startsIconic = (wm->flags & StateHint) != 0 && wm->initial_state == IconicState;
        XFree(wm);
    }
    check("GetProperty WM_NORMAL_HINTS and WM_HINTS", window);
    return hints;
}

Image XClient::capture(WindowId window)
{
    const Geometry size = geometry(window);
    XImage* raw = XGetImage(display_, window, 0, 0, static_cast<unsigned int>(size.width),
                            static_cast<unsigned int>(size.height), AllPlanes, ZPixmap);
    check("GetImage", window);
    if (raw == nullptr) {
        throw std::runtime_error("cannot read the window's pixels");
    }
    const int redShift = shiftOf(raw->red_mask), greenShift = shiftOf(raw->green_mask),
              blueShift = shiftOf(raw->blue_mask);
    Image image{size.width, size.height, {}};
    image.pixels.reserve(static_cast<std::size_t>(size.width) * size.height);
    for (int y = 0; y < size.height; ++y) {
        for (int x = 0; x < size.width; ++x) {
            const unsigned long pixel = XGetPixel(raw, x, y);
            image.pixels.push_back({static_cast<std::uint8_t>((pixel & raw->red_mask) >> redShift),
                                    static_cast<std::uint8_t>((pixel & raw->green_mask) >> greenShift),
                                    static_cast<std::uint8_t>((pixel & raw->blue_mask) >> blueShift)});
        }
    }
    XDestroyImage(raw);
    return image;
}

Image XClient::waitForPicture(WindowId window, const std::function<bool(const Image&)>& accept,
                              std::chrono::milliseconds timeout)
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    Image picture = capture(window);
    while (!accept(picture) && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        picture = capture(window);
    }
    return picture;
}

void XClient::pressKey(WindowId window, unsigned long keysym)
{
    const KeyCode code = XKeysymToKeycode(display_, keysym);
    if (code == 0) {
        throw std::runtime_error("no key on this keyboard gives keysym " + std::to_string(keysym));
    }
    XSetInputFocus(display_, window, RevertToPointerRoot, CurrentTime);
    XTestFakeKeyEvent(display_, code, True, CurrentTime);
    XTestFakeKeyEvent(display_, code, False, CurrentTime);
    check("SetInputFocus and XTestFakeInput", window);
}

void XClient::click(WindowId window, int x, int y, unsigned int button)
{
    const Geometry at = geometry(window);
    XTestFakeMotionEvent(display_, DefaultScreen(display_), at.x + x, at.y + y, CurrentTime);
    XTestFakeButtonEvent(display_, button, True, CurrentTime);
    XTestFakeButtonEvent(display_, button, False, CurrentTime);
    check("XTestFakeInput", window);
}

void XClient::paint(WindowId window, int x, int y, int width, int height, Rgb colour)
{
    XWindowAttributes attributes{};
    XGetWindowAttributes(display_, window, &attributes);
    XColor exact{};
    exact.red = static_cast<unsigned short>(colour.r * 257);
    exact.green = static_cast<unsigned short>(colour.g * 257);
    exact.blue = static_cast<unsigned short>(colour.b * 257);
    XAllocColor(display_, attributes.colormap, &exact);
    GC gc = XCreateGC(display_, window, 0, nullptr);
    XSetForeground(display_, gc, exact.pixel);
    XFillRectangle(display_, window, gc, x, y, static_cast<unsigned int>(width), static_cast<unsigned int>(height));
    XFreeGC(display_, gc);
    check("PolyFillRectangle", window);
}

void XClient::expose(WindowId window)
{
    XClearArea(display_, window, 0, 0, 0, 0, True);
    check("ClearArea", window);
}

void XClient::resize(WindowId window, int width, int height)
{
    XResizeWindow(display_, window, static_cast<unsigned int>(width), static_cast<unsigned int>(height));
    check("ConfigureWindow", window);
}

void XClient::sendMessage(WindowId to, WindowId about, const char* type, long first, long second, long mask)
{
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = about;
    event.xclient.message_type = XInternAtom(display_, type, False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = first;
    event.xclient.data.l[1] = second;
    XSendEvent(display_, to, False, mask, &event);
    check((std::string("SendEvent ") + type).c_str(), about);
}

void XClient::requestClose(WindowId window)
{
    if (windowManagerRunning()) {
        // As a pager or a taskbar asks (source 2: a user's direct action):
        // the manager then sends the window WM_DELETE_WINDOW itself, or does
        // whatever else it does to close.
        sendMessage(DefaultRootWindow(display_), window, "_NET_CLOSE_WINDOW", CurrentTime, 2,
                    SubstructureRedirectMask | SubstructureNotifyMask);
        return;
    }
    sendMessage(window, window, "WM_PROTOCOLS", static_cast<long>(XInternAtom(display_, "WM_DELETE_WINDOW", False)),
                CurrentTime, NoEventMask);
}

}  // namespace xstage
