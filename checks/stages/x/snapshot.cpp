// snapshot: runs a program on a private virtual X server and saves its
// window's picture as a PNG, for looking at the programs on a machine with no
// display of its own, and for making the README's pictures.
//
//     snapshot [--size WxH] [--wait SECONDS] [--frames N --every MS] PROGRAM OUTPUT.png
//
// --size resizes the window first, as a user dragging its border would.
// --wait is how long to let the program run before the (first) picture.
// --frames saves N pictures MS milliseconds apart, as OUTPUT-000.png, ...

#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "program_window.h"

namespace {

struct Request {
    std::string program, output;
    std::optional<std::pair<int, int>> size;
    double waitSeconds = 2.0;
    int frames = 1;
    int everyMilliseconds = 100;
};

double number(const std::string& text, double lowest, double highest, const std::string& option)
{
    char* end = nullptr;
    const double value = std::strtod(text.c_str(), &end);
    if (end == text.c_str() || *end != '\0' || !(value >= lowest && value <= highest)) {
        throw std::invalid_argument(option + " takes a number from " + std::to_string(lowest) + " to " +
                                    std::to_string(highest));
    }
    return value;
}

Request parse(int argc, char** argv)
{
    Request request;
    std::vector<std::string> positional;
    for (int i = 1; i < argc; ++i) {
        const std::string word = argv[i];
        auto value = [&]() -> std::string {
            if (i + 1 >= argc) {
                throw std::invalid_argument(word + " needs a value");
            }
            return argv[++i];
        };
        if (word == "--size") {
            const std::string size = value();
            const std::size_t x = size.find('x');
            if (x == std::string::npos) {
                throw std::invalid_argument("--size takes WIDTHxHEIGHT");
            }
            request.size = {static_cast<int>(number(size.substr(0, x), 1, 4000, "--size")),
                            static_cast<int>(number(size.substr(x + 1), 1, 4000, "--size"))};
        } else if (word == "--wait") {
            request.waitSeconds = number(value(), 0, 600, "--wait");
        } else if (word == "--frames") {
            request.frames = static_cast<int>(number(value(), 1, 1000, "--frames"));
        } else if (word == "--every") {
            request.everyMilliseconds = static_cast<int>(number(value(), 1, 60000, "--every"));
        } else {
            positional.push_back(word);
        }
    }
    if (positional.size() != 2) {
        throw std::invalid_argument(
            "usage: snapshot [--size WxH] [--wait SECONDS] [--frames N --every MS] "
            "PROGRAM OUTPUT.png");
    }
    request.program = positional[0];
    request.output = positional[1];
    return request;
}

// OUTPUT.png for one picture; OUTPUT-000.png, OUTPUT-001.png, ... for several.
std::string pathOf(const Request& request, int frame)
{
    if (request.frames == 1) {
        return request.output;
    }
    std::string stem = request.output;
    const std::size_t dot = stem.rfind(".png");
    if (dot != std::string::npos) {
        stem.erase(dot);
    }
    std::array<char, 16> number{};
    (void)std::snprintf(number.data(), number.size(), "-%03d", frame);
    return stem + number.data() + ".png";
}

}  // namespace

int main(int argc, char** argv)
{
    try {
        const Request request = parse(argc, argv);
        xstage::ProgramWindow running(request.program);
        if (request.size) {
            running.x().resize(running.window(), request.size->first, request.size->second);
            running.waitForSize(request.size->first, request.size->second);
        }
        std::this_thread::sleep_for(std::chrono::duration<double>(request.waitSeconds));
        for (int frame = 0; frame < request.frames; ++frame) {
            if (frame > 0) {
                std::this_thread::sleep_for(std::chrono::milliseconds(request.everyMilliseconds));
            }
            xstage::savePng(running.picture(), pathOf(request, frame));
        }
        // End it as a window manager would when the user closes the window.
        running.x().requestClose(running.window());
        running.process().waitForExit(xstage::kPatience);
    } catch (const std::exception& error) {
        std::cerr << "snapshot: " << error.what() << "\n";
        return 1;
    }
    return 0;
}
