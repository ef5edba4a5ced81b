// The test's side of the browser: browser-stage.mjs, which serves the pages
// and drives the system's Chromium, run as a child process and asked one
// request at a time. Answers are JSON, read into Json values.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "image.h"

namespace browser {

// A JSON value, as far as the stage's answers need one.
class Json {
public:
    enum class Kind { null, boolean, number, string, array, object };

    static Json parse(const std::string& text);  // throws std::runtime_error

    bool isNull() const { return kind_ == Kind::null; }
    bool boolean() const;
    double number() const;
    const std::string& string() const;
    const std::vector<Json>& array() const;
    bool has(const std::string& key) const;
    const Json& operator[](const std::string& key) const;  // throws if absent

    std::string text;  // the value as it was written, for messages

private:
    Kind kind_ = Kind::null;
    bool boolean_ = false;
    double number_ = 0;
    std::string string_;
    std::vector<Json> array_;
    std::map<std::string, Json> object_;

    friend class JsonParser;
};

// How long a request may take before the test gives up on it: a limit for
// giving up only, never a measurement.
inline constexpr std::chrono::milliseconds kPatience{60000};

class Stage {
public:
    // Starts the stage on the pages in siteFolder, with the Chromium at
    // chromiumPath.
    Stage(const std::string& siteFolder, const std::string& chromiumPath);
    ~Stage();  // ends the stage, its server and its browser
    Stage(const Stage&) = delete;
    Stage& operator=(const Stage&) = delete;

    // Sends one request (a JSON object) and returns the answer; an answer
    // with "error" throws, with the request and the stage's words.
    Json ask(const std::string& request);

    // Opens a page of the site, with the page's clock paused (time moves
    // only by advance()) or running.
    void open(const std::string& page, bool clockPaused = true);
    void advance(int milliseconds);
    std::string title();
    // The canvas as the screen shows it, saved as a PNG and read back.
    xstage::Image picture();
    void resize(int width, int height, const std::string& by);
    void key(const std::string& key);
    Json state();

    // What the stage wrote to its standard error, for failure messages.
    std::string errors() const;

private:
    void removeFiles() const;

    pid_t pid_ = -1;
    int toStage_ = -1;
    int fromStage_ = -1;
    std::string pending_;
    std::string errorPath_;
    std::string picturePath_;
};

// Reads an 8-bit RGB or RGBA PNG; throws on failure.
xstage::Image loadPng(const std::string& path);

// A string as a JSON string literal.
std::string jsonString(const std::string& text);

}  // namespace browser
