// What every browser test shares: the engine's one stage, a page opened in
// it (Page), the programs' pages, and a page with its live source open
// (LiveSource), with the helpers that read what the page shows. The tests
// are in one file a feature, as the page's modules are
// (web/pages/scripts/): program_page_test.cpp, notes_pages_test.cpp,
// programs_drawn_test.cpp, live_fields_test.cpp, matrix_panel_test.cpp,
// vertex_panel_test.cpp, experiments_pages_test.cpp,
// outside_view_test.cpp, exercises_test.cpp, live_order_test.cpp,
// offline_test.cpp;
// web_test_main.cpp runs them in the engine --engine= names.
#pragma once

#include <cctype>
#include <chrono>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include <algorithm>

#include "browser_stage.h"
#include "experiments_table.h"
#include "house.h"
#include "predictions.h"
#include "program_window.h"
#include "teapot.h"
#include "window_testing.h"

namespace webtest {

// The engine the tests run in (--engine=), and its one stage, started by
// the first test that needs it and ended after the last.
extern std::string engineName;
browser::Stage& theStage();

using browser::Json;
using browser::View;
using xstage::Image;
using xstage::keep;

// One frame of the page's animation clock, and one step of the turn.
constexpr int kFrameMs = 17;
constexpr int kStepMs = 60;

class Page : public ::testing::Test {
protected:
    browser::Stage& stage = theStage();
    // The page as the engine could open it: its view, and what can drive it.
    browser::Opened opened;

    // Opens the page, in a view (on a phone, a tablet, ...) and on
    // conditions as browser-stage.mjs names them, and lets its program,
    // or each of its frames' programs, draw its first frame.
    browser::Opened open(const std::string& page, const std::vector<std::string>& frames = {}, const View& view = {},
                         const Json& conditions = Json::object())
    {
        opened = stage.open(page, view, conditions);
        if (frames.empty()) {
            stage.title();  // the program has started once its title is shown
        }
        for (const std::string& frame : frames) {
            stage.title(frame);
        }
        stage.advance(kFrameMs);
        return opened;
    }

    // A finger where the view is a touch screen, else a pen where the
    // engine has one, else a mouse.
    std::string pointer() const { return opened.view.touch ? "touch" : opened.pen ? "pen" : "mouse"; }

    // Resizes the window, by its buttons or by dragging its grip, and lets
    // the program draw at the new size.
    Image resized(int width, int height, const std::string& by = "button")
    {
        stage.resize(width, height, by);
        stage.advance(kFrameMs);
        return stage.picture();
    }

    // The turns drawn so far, in degrees.
    std::vector<double> turns(const std::string& frame = "")
    {
        std::vector<double> degrees;
        const Json state = stage.state(frame);
        for (const Json& turn : state["turns"]) {
            degrees.push_back(turn["degrees"].get<double>());
        }
        return degrees;
    }

    void expectNoPageErrors(const std::string& frame = "")
    {
        const Json state = stage.state(frame);
        EXPECT_TRUE(state["errors"].empty()) << "the page reported errors: " << state["errors"].dump();
    }

    std::string text(const std::string& selector, const std::string& frame = "")
    {
        return stage.ask({{"do", "text"}, {"selector", selector}, {"frame", frame}})["text"].get<std::string>();
    }

    Json box(const std::string& selector, const std::string& frame = "")
    {
        return stage.ask({{"do", "box"}, {"selector", selector}, {"frame", frame}});
    }
};

inline bool contains(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

// Asks until the answer passes, or for five seconds: for what the page
// settles into after a message between its frames. A limit for giving up
// only, never a measurement.
inline Json eventually(const std::function<Json()>& ask, const std::function<bool(const Json&)>& passes)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    Json seen = ask();
    while (!passes(seen) && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        seen = ask();
    }
    return seen;
}

// The two programs' pages.
struct Program {
    const char* page;
    const char* title;
    bool turns;  // whether it has a turn to start again from
    friend void PrintTo(const Program& program, std::ostream* out) { *out << program.page; }
};

inline const Program kGableshift{"en/programs/gableshift.html", "Diferentes transformações sobre os elementos da casa",
                                 false};
inline const Program kSpinwire{"en/programs/spinwire.html", "Animação de um teapot 3D", true};

// --- the source, live ----------------------------------------------------------

// The page's field for an argument, by the name it gives it.
inline std::string liveField(const std::string& label)
{
    return "input.live[aria-label=\"" + label + "\"]";
}

class LiveSource : public Page {
protected:
    // Types over an argument's field, and lets the program draw a frame.
    void type(const std::string& label, const std::string& text, bool draw = true)
    {
        stage.ask({{"do", "type"}, {"selector", liveField(label)}, {"text", text}});
        if (draw) {
            stage.advance(kFrameMs);
        }
    }

    std::string field(const std::string& label, const std::string& attribute = "value")
    {
        // (The field's value as typed is its property, which the page keeps
        // in aria-valuenow; value the attribute is what the source says.)
        const Json answer =
            stage.ask({{"do", "attribute"}, {"selector", liveField(label)}, {"name", attribute}})["value"];
        return answer.is_null() ? "(none)" : answer.get<std::string>();
    }

    // What a field holds as the reader sees it (its property, not the
    // attribute the source was written with).
    std::string typed(const std::string& selector)
    {
        return stage.ask({{"do", "probe"}, {"name", "value"}, {"arguments", Json::array({selector})}})["value"]
            .get<std::string>();
    }

    std::string address() { return stage.ask({{"do", "address"}})["address"].get<std::string>(); }

    // Whether the exercise the address names has come: its script loads
    // after the page, and shows its buttons once it has. It then asks the
    // program to draw again, for the picture it measures: on a paused
    // clock, the next frame is let go.
    bool theExerciseHasCome(bool pausedClock = true)
    {
        const Json shown = eventually(
            [&] {
                return stage.ask({{"do", "count"}, {"selector", "#exercise-controls:not([hidden])"}})["count"];
            },
            [](const Json& count) { return count == 1; });
        if (pausedClock) {
            stage.advance(kFrameMs);
        }
        return shown == 1;
    }
};

// The live source, where what is checked is the same JavaScript in every
// engine (the page's arithmetic and words): checked in the engine whose
// traits say it runs the checks for all, and skipped in the others.
class LiveSourceOnce : public LiveSource {
protected:
    void SetUp() override
    {
        if (!stage.traits().checksForAll) {
            GTEST_SKIP() << "the same JavaScript in every engine: checked in one engine alone";
        }
    }
};

// One row of the vertex's table, by the words it starts with: its numbers,
// read as the page writes them (a decimal comma in Portuguese).
inline std::vector<double> vertexRow(const std::string& table, const std::string& stage)
{
    std::istringstream lines(table);
    std::string line;
    while (std::getline(lines, line)) {
        if (line.rfind(stage, 0) != 0) {
            continue;
        }
        std::replace(line.begin(), line.end(), ',', '.');
        std::istringstream cells(line.substr(line.find('\t')));
        std::vector<double> numbers;
        double number = 0;
        while (cells >> number) {
            numbers.push_back(number);
        }
        return numbers;
    }
    ADD_FAILURE() << "the vertex's table has no row \"" << stage << "\"; it reads:\n" << table;
    return {};
}

inline ::testing::AssertionResult sameFigures(const std::vector<double>& seen, const std::vector<double>& notes)
{
    if (seen.size() != notes.size()) {
        return ::testing::AssertionFailure() << seen.size() << " numbers where the notes have " << notes.size();
    }
    for (std::size_t i = 0; i < notes.size(); ++i) {
        // Seven significant figures, a float's.
        if (std::abs(seen[i] - notes[i]) > 1e-6 + std::abs(notes[i]) * 2e-6) {
            return ::testing::AssertionFailure()
                   << "number " << i + 1 << " is " << seen[i] << ", the notes' " << notes[i];
        }
    }
    return ::testing::AssertionSuccess();
}

// What one of the page instruments' probes gives (page-instruments.js).
inline Json probe(browser::Stage& stage, const std::string& name, const Json& arguments = Json::array())
{
    return stage.ask({{"do", "probe"}, {"name", name}, {"arguments", arguments}})["value"];
}

// The teapot's measures over three steps of the turn (teapot.h).
inline teapot::Measured teapotOn(browser::Stage& stage, const std::string& frame = "")
{
    teapot::Measured measured;
    for (int i = 0; i < 3; ++i) {
        stage.advance(kStepMs);
        measured.add(stage.picture(frame));
    }
    return measured;
}

}  // namespace webtest
