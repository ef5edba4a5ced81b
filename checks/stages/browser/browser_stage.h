// The test's side of the browser: browser-stage.mjs, which serves the pages
// and drives one browser engine, run as a child process for the whole of
// the test program and asked one request at a time. Requests and answers
// are JSON.
#pragma once

#include <chrono>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "child_process.h"
#include "image.h"

namespace browser {

using Json = nlohmann::json;

// How long a request may take: past that the stage gives up on it, answers
// so, and closes its browsers, for the next request to start afresh. A
// limit for giving up only, never a measurement.
inline constexpr std::chrono::milliseconds kPatience{60000};
// How much longer the test waits for that answer before it gives up on the
// stage's answering at all. An answer that comes later still is dropped,
// by its id, when the next one is read.
inline constexpr std::chrono::milliseconds kGrace{5000};

// A page's view: its size in CSS pixels, and whether it is a touch screen.
struct View {
    int width = 1400;
    int height = 1200;
    bool touch = false;
};

// What the engine needs and can do, as engines.mjs's engineTraits has it:
// the tests ask this, never the engine's name.
struct Traits {
    bool needsDisplay = false;      // it draws only on an X server
    bool touch = false;             // its automation can drive a finger
    bool pen = false;               // and a pen
    bool losesReleases = false;     // it can press a button and never release it
    bool checksForAll = false;      // the checks no engine can change run here alone
    bool offlineMode = false;       // a test can set the browser's own offline mode
    bool tellsInstallable = false;  // it says whether it would install a site
    bool setsQuota = false;         // a test can set the room the site's storage has
};

// A page as the engine could open it: the view it has, and whether a
// finger and a pen can drive it (WebKitGTK's automation has no touch
// screen, puppeteer gives Firefox no pen).
struct Opened {
    View view;
    bool touch = false;
    bool pen = false;
};

class Stage {
public:
    // Starts the stage on the pages in siteFolder, with the named engine:
    // chromium, firefox or webkit (engines.mjs).
    Stage(const std::string& siteFolder, const std::string& engine);
    ~Stage();  // ends the stage, its server and its browsers
    Stage(const Stage&) = delete;
    Stage& operator=(const Stage&) = delete;

    const std::string& engine() const { return engine_; }
    // The engine's traits (asked of the stage once, without starting it).
    const Traits& traits();

    // Sends one request, which the stage may take patience over, and
    // returns its answer; an answer with "error", or none in time, throws,
    // with the request and the stage's words.
    Json ask(const Json& request, std::chrono::milliseconds patience = kPatience);

    // How many answers came too late for their requests, and were dropped.
    int droppedAnswers() const { return dropped_; }

    // Opens a page of the site, with its clock paused (time moves only by
    // advance()) or running; more conditions (a file URL, a slow network,
    // no WebGL, a missing file, programs held) go in extra, as
    // browser-stage.mjs names them.
    Opened open(const std::string& page, const View& view = {}, Json extra = Json::object());
    void advance(int milliseconds);
    // The title bar's text once the program's window is made.
    std::string title(const std::string& frame = "");
    // The canvas as the screen shows it, one pixel for one: it must be
    // shown unscaled.
    xstage::Image picture(const std::string& frame = "");
    // Reshapes the window by a size button, or by dragging its grip with a
    // mouse, a finger or a pen; returns the canvas's new size.
    Json resize(int width, int height, const std::string& by, const std::string& frame = "");
    void key(const std::string& key);
    // A click or a tap on what the selector picks.
    void press(const std::string& selector, const std::string& by = "mouse", const std::string& frame = "");
    Json state(const std::string& frame = "");
    // The element with the keyboard focus: {frame, what, shown}.
    Json focused();

    // What the stage wrote to its standard error, for failure messages.
    std::string errors() const;

private:
    std::string engine_;
    std::string picturePath_;
    std::unique_ptr<xstage::ChildProcess> process_;
    long nextId_ = 1;
    int dropped_ = 0;
    std::unique_ptr<Traits> traits_;
};

// Reads an 8-bit RGB or RGBA PNG; throws on failure.
xstage::Image loadPng(const std::string& path);

// The part of an image in a box, which must lie inside it.
xstage::Image crop(const xstage::Image& image, int left, int top, int width, int height);

}  // namespace browser
