// Both programs and the experiments as built for the browser, each on its
// page in one browser engine (--engine=chromium, firefox or webkit; CTest
// runs the program once for each): what a person sees there and can do,
// by mouse, keyboard and touch, checked with the same checks as the
// desktop's windows. One browser serves the whole program; each test has
// a fresh page. The page's clock is paused, so that time moves only as
// the test says: a step of the turn or a frame is a number of milliseconds
// advanced, not a wait.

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

namespace {

using browser::Json;
using browser::View;
using xstage::Image;
using xstage::keep;

// One frame of the page's animation clock, and one step of the turn.
constexpr int kFrameMs = 17;
constexpr int kStepMs = 60;

std::string engineName = "chromium";
std::unique_ptr<browser::Stage> sharedStage;

// The engine's one stage, started by the first test that needs it and
// ended after the last.
browser::Stage& theStage()
{
    if (!sharedStage) {
        sharedStage = std::make_unique<browser::Stage>(SITE_PATH, engineName);
    }
    return *sharedStage;
}

class EndTheStage : public ::testing::Environment {
public:
    void TearDown() override { sharedStage.reset(); }
};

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

bool contains(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

// Asks until the answer passes, or for five seconds: for what the page
// settles into after a message between its frames. A limit for giving up
// only, never a measurement.
Json eventually(const std::function<Json()>& ask, const std::function<bool(const Json&)>& passes)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    Json seen = ask();
    while (!passes(seen) && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        seen = ask();
    }
    return seen;
}

// --- both programs --------------------------------------------------------

struct Program {
    const char* page;
    const char* title;
    bool turns;  // whether it has a turn to start again from
    friend void PrintTo(const Program& program, std::ostream* out) { *out << program.page; }
};

const Program kGableshift{"en/programs/gableshift.html", "Diferentes transformações sobre os elementos da casa", false};
const Program kSpinwire{"en/programs/spinwire.html", "Animação de um teapot 3D", true};

class EachProgram : public Page, public ::testing::WithParamInterface<Program> {};

TEST_P(EachProgram, TitleBarShowsTheWindowsTitleExactlyAndNamesThePicture)
{
    stage.open(GetParam().page);
    EXPECT_EQ(stage.title(), GetParam().title);
    // The canvas is named by the title, and described in words.
    EXPECT_EQ(stage.ask({{"do", "attribute"}, {"selector", "#canvas"}, {"name", "aria-label"}})["value"],
              GetParam().title);
    const std::string described =
        stage.ask({{"do", "attribute"}, {"selector", "#canvas"}, {"name", "aria-describedby"}})["value"];
    EXPECT_GT(text("#" + described).size(), 40u) << "the canvas's description, #" << described << ", says too little";
}

TEST_P(EachProgram, EscapeEndsItWithStatusZeroAndThePageSaysSo)
{
    open(GetParam().page);
    stage.press("#canvas");  // the window has the keyboard
    stage.key("Escape");
    const Json state = stage.state();
    ASSERT_FALSE(state["exitStatus"].is_null()) << "the runtime reported no exit after Escape: " << state.dump();
    EXPECT_EQ(state["exitStatus"], "0");
    EXPECT_TRUE(state["ended"].get<bool>()) << "the page does not say that the program ended";
    EXPECT_FALSE(state["windowShown"].get<bool>()) << "the window is still shown after the program ended";
    EXPECT_TRUE(state["errors"].empty()) << "the page reported errors: " << state["errors"].dump();
    EXPECT_EQ(text("#ended-text"), "The program ended with exit status 0.");

    // The end is announced, and the keyboard is on the way back.
    EXPECT_EQ(text("#announce"), "The program ended with exit status 0.");
    EXPECT_EQ(stage.focused()["what"], "#again") << "the focus did not move to \"Start it again\"";

    // Ended means ended: no more frames, whatever time passes.
    const int drawn = state["frames"];
    stage.advance(10 * kStepMs);
    EXPECT_EQ(stage.state()["frames"], drawn) << "frames were drawn after the program ended";

    // And the page offers to start it again, from the beginning.
    stage.ask({{"do", "start-again"}});
    EXPECT_EQ(stage.title(), GetParam().title);
    stage.advance(kFrameMs);
    const Json again = stage.state();
    EXPECT_TRUE(again["exitStatus"].is_null()) << again.dump();
    EXPECT_TRUE(again["windowShown"].get<bool>()) << again.dump();
    EXPECT_GT(again["frames"].get<int>(), 0) << "no frame was drawn after starting again: " << again.dump();
    if (GetParam().turns) {
        ASSERT_FALSE(again["turns"].empty()) << again.dump();
        EXPECT_EQ(again["turns"][0]["degrees"].get<double>(), 0.0)
            << "it did not start again unturned: " << again.dump();
    }
}

// Escape before the program has drawn anything: it ends all the same, and
// the page says so, whatever frame was due.
TEST_P(EachProgram, EscapeBeforeTheFirstFrameEndsItAndThePageStaysEnded)
{
    stage.open(GetParam().page);
    stage.title();  // the window is made; no frame drawn, as the clock stands still
    ASSERT_EQ(stage.state()["frames"], 0) << "a frame was drawn before the clock moved";
    stage.press("#canvas");
    stage.key("Escape");
    stage.advance(4 * kFrameMs);
    const Json state = stage.state();
    EXPECT_EQ(state["exitStatus"], "0") << state.dump();
    EXPECT_EQ(state["state"].get<std::string>(), "ended")
        << "the page no longer says the program ended: " << state.dump();
    EXPECT_TRUE(state["ended"].get<bool>()) << state.dump();
    EXPECT_FALSE(state["windowShown"].get<bool>()) << state.dump();
}

TEST_P(EachProgram, TheOnScreenEscapeKeyEndsItAsTheKeyboardsDoes)
{
    open(GetParam().page);
    const std::string by = opened.touch ? "touch" : "mouse";
    stage.press("#escape", by);
    const Json state = stage.state();
    EXPECT_EQ(state["exitStatus"], "0") << "after the on-screen Esc, by " << by << ": " << state.dump();
    EXPECT_TRUE(state["errors"].empty()) << state["errors"].dump();
}

// Every kind of key but Escape, as the tests name them: letters, digits,
// space, editing and function keys, arrows, and characters typed with
// Shift, which must reach the program as themselves ("+", not "=").
const std::vector<std::string>& keysOtherThanEscape()
{
    static const std::vector<std::string> keys = {
        "a",       "q",         "r",    "z",   "Shift+A", "0",        "9",         "Space",
        "Enter",   "+",         "-",    "=",   "Shift+1", "Shift+8",  "*",         "Backspace",
        "Delete",  "Insert",    "Home", "End", "PageUp",  "PageDown", "ArrowLeft", "ArrowRight",
        "ArrowUp", "ArrowDown", "F1",   "F2",  "F3",      "F4",       "F8",        "F9"};
    return keys;
}

TEST_P(EachProgram, OtherKeysAndClicksChangeNothing)
{
    open(GetParam().page);
    stage.press("#canvas");
    const Image before = stage.picture();
    const std::vector<double> turnsBefore = turns();
    for (const std::string& key : keysOtherThanEscape()) {
        stage.key(key);
    }
    for (const char* button : {"left", "middle", "right"}) {
        for (const auto& [x, y] : std::vector<std::pair<int, int>>{{225, 225}, {3, 3}}) {
            stage.ask({{"do", "click"}, {"x", x}, {"y", y}, {"button", button}});
        }
    }
    stage.ask({{"do", "wheel"}});

    // A key that changed something would show in the next frame: one is
    // drawn before the turn's next step (the first came at 16 ms, the step
    // comes at 60 ms).
    stage.advance(kFrameMs);
    const Image after = stage.picture();
    EXPECT_TRUE(after == before) << "a key or a click changed the picture: " << keep(before, "before") << ", "
                                 << keep(after, "after");
    EXPECT_EQ(turns(), turnsBefore) << "a key or a click turned the teapot";
    const Json state = stage.state();
    EXPECT_TRUE(state["exitStatus"].is_null()) << "the program ended: " << state.dump();
    EXPECT_TRUE(state["windowShown"].get<bool>());
    EXPECT_TRUE(state["errors"].empty()) << "the page reported errors: " << state["errors"].dump();
    EXPECT_EQ(stage.focused()["what"], "#canvas") << "a key took the keyboard away from the window";
}

INSTANTIATE_TEST_SUITE_P(Both, EachProgram, ::testing::Values(kGableshift, kSpinwire), [](const auto& info) {
    const std::string page = info.param.page;
    return page.substr(page.rfind('/') + 1, page.rfind('.') - page.rfind('/') - 1);
});

// --- the keyboard alone ---------------------------------------------------------

// Tab from nothing focused, or back with Shift, at most so many times:
// the elements the focus reaches, each with its frame, and whether each
// showed the focus. It stops where the focus leaves the page for the
// browser's own controls, beyond which engines differ.
std::vector<std::string> tabThrough(browser::Stage& stage, const std::string& key, int presses)
{
    std::vector<std::string> reached;
    stage.ask({{"do", "blur"}});
    for (int i = 0; i < presses; ++i) {
        stage.key(key);
        const Json focused = stage.focused();
        if (focused["what"] == "body" && focused["frame"].get<std::string>().empty()) {
            break;
        }
        std::string where = focused["frame"].get<std::string>();
        where += (where.empty() ? "" : " ") + focused["what"].get<std::string>();
        if (focused["what"] != "body" && !focused["shown"].get<bool>()) {
            where += " (focus not shown)";
        }
        reached.push_back(where);
    }
    return reached;
}

std::string listed(const std::vector<std::string>& items)
{
    std::string text;
    for (const std::string& item : items) {
        text += "\n  " + item;
    }
    return text;
}

const std::vector<std::string>& programPageControls()
{
    // (The stage names a link by the first 40 characters of its text.)
    static const std::vector<std::string> controls = {"a:Viewing and modelling transformations",
                                                      "a:Português (Brasil) (Esta página em portu",
                                                      "#escape",
                                                      "#canvas",
                                                      "button:450 × 450",
                                                      "button:900 × 450",
                                                      "button:450 × 900"};
    return controls;
}

TEST_F(Page, AKeyboardAloneReachesEveryControlOfAProgramAndLeavesItsWindow)
{
    open(kSpinwire.page);
    // From the top of the page to its last control, and back.
    const auto presses = static_cast<int>(programPageControls().size());
    const std::vector<std::string> forward = tabThrough(stage, "Tab", presses);
    EXPECT_EQ(forward, programPageControls()) << "Tab reached:" << listed(forward);
    std::vector<std::string> backward;
    for (int i = 1; i < presses; ++i) {
        stage.key("Shift+Tab");
        backward.push_back(stage.focused()["what"]);
    }
    const std::vector<std::string> expected(programPageControls().rbegin() + 1, programPageControls().rend());
    EXPECT_EQ(backward, expected) << "Shift+Tab reached:" << listed(backward);

    // Enter and Space press a focused button.
    stage.ask({{"do", "blur"}});
    for (int i = 1; i < presses; ++i) {
        stage.key("Tab");
    }
    ASSERT_EQ(stage.focused()["what"], "button:900 × 450");
    stage.key("Enter");
    EXPECT_EQ(stage.state()["canvas"], Json({{"width", 900}, {"height", 450}})) << "Enter on 900 × 450";
    stage.key("Shift+Tab");
    stage.key("Space");
    EXPECT_EQ(stage.state()["canvas"], Json({{"width", 450}, {"height", 450}})) << "Space on 450 × 450";

    // Back to the window, and Escape ends the program; Enter starts it again.
    stage.key("Shift+Tab");
    ASSERT_EQ(stage.focused()["what"], "#canvas");
    stage.key("Escape");
    EXPECT_EQ(stage.state()["exitStatus"], "0");
    ASSERT_EQ(stage.focused()["what"], "#again");
    // (The page loads anew: the stage waits for it.)
    stage.ask({{"do", "start-again"}, {"key", "Enter"}});
    stage.title();
    stage.advance(kFrameMs);
    EXPECT_EQ(stage.state()["state"], "running");
}

TEST_F(Page, KeysGoOnlyToTheWindowThatHasTheFocus)
{
    open(kSpinwire.page);
    // On a button, Escape is the page's, not the program's.
    stage.press("#sizes button");
    stage.key("Escape");
    EXPECT_TRUE(stage.state()["exitStatus"].is_null()) << "Escape on a button ended the program";

    // On an experiment's page, each frame's window is on its own.
    open("en/turn-first.html", {"programs/gableshift.html", "programs/turn-first.html"});
    stage.press("#canvas", "mouse", "programs/turn-first.html");
    stage.key("Escape");
    EXPECT_EQ(stage.state("programs/turn-first.html")["exitStatus"], "0") << "the changed copy did not end";
    EXPECT_TRUE(stage.state("programs/gableshift.html")["exitStatus"].is_null())
        << "Escape reached the other frame too";
}

TEST_F(Page, AKeyboardAloneReachesBothFramesOfAnExperiment)
{
    open("en/turn-first.html", {"programs/gableshift.html", "programs/turn-first.html"});
    const std::vector<std::string> reached = tabThrough(stage, "Tab", 30);
    // In order, among the page's own links and code: every control of each
    // frame, then the way to the experiment's chapter.
    std::vector<std::string> expected;
    for (const std::string frame : {"programs/gableshift.html", "programs/turn-first.html"}) {
        for (const std::string& control : programPageControls()) {
            if (control[0] != 'a') {
                expected.push_back(std::string(frame).append(" ").append(control));
            }
        }
    }
    expected.emplace_back("a:This experiment in its chapter, Experime");
    auto at = reached.begin();
    for (const std::string& control : expected) {
        at = std::find(at, reached.end(), control);
        ASSERT_NE(at, reached.end()) << "Tab did not reach \"" << control
                                     << "\" in order; it reached:" << listed(reached);
    }
    for (const std::string& where : reached) {
        EXPECT_EQ(where.find("(focus not shown)"), std::string::npos) << where;
    }
}

// --- narrow screens, touch, and zoom ------------------------------------------------

struct Screen {
    const char* name;
    View view;
    friend void PrintTo(const Screen& screen, std::ostream* out) { *out << screen.name; }
};

class EachScreen : public Page, public ::testing::WithParamInterface<Screen> {
protected:
    // Shown whole, left to right, on the screen: measured where the page
    // has it, unscrolled, so that one past the right edge is not brought
    // into view to be measured.
    void expectOnScreen(const std::string& selector, const std::string& frame = "")
    {
        const Json where = stage.ask({{"do", "box"}, {"selector", selector}, {"frame", frame}, {"scroll", false}});
        const double left = where["pageX"];
        const double width = opened.view.width;
        EXPECT_GE(left, 0) << selector << " in " << frame << " starts left of the screen";
        EXPECT_LE(left + where["width"].get<double>(), width + 0.5)
            << selector << " in " << frame << " reaches past the screen's right edge, " << width << ": "
            << where.dump();
        EXPECT_GT(where["width"].get<double>(), 0) << selector << " in " << frame << " is not shown";
    }

    void expectNoOverflow(const std::string& when)
    {
        EXPECT_EQ(stage.ask({{"do", "overflow"}})["pixels"], 0) << "the page is wider than the screen " << when;
    }
};

TEST_P(EachScreen, AProgramFitsAndIsReshapedAndEndedThere)
{
    open(kSpinwire.page, {}, GetParam().view);
    expectNoOverflow("when opened");
    // Scaled to fit, the program keeps its 450 x 450 pixels.
    expectOnScreen("#window");
    EXPECT_EQ(stage.state()["canvas"], Json({{"width", 450}, {"height", 450}}));
    for (const char* control : {"#escape", "#grip", "#sizes button:nth-of-type(3)"}) {
        expectOnScreen(control);
    }

    const std::size_t messages = stage.state()["messages"].size();
    const std::string tap = opened.view.touch ? "touch" : "mouse";
    // A touch on the picture is the page's, to scroll it: the program has
    // no mouse callback, and the browser has nothing to say about it.
    stage.press("#canvas", tap);
    stage.resize(300, 200, pointer());
    // Growing, the window must not take the page with it: the page stays
    // where it was while the grip is dragged. (Shrinking, it may have to
    // scroll back, as the page grows shorter.)
    const Json larger = stage.resize(300, 250, pointer());
    EXPECT_EQ(larger["scrolledBy"], 0) << "the page scrolled while the grip was dragged by " << pointer();
    expectOnScreen("#window");
    stage.press("#sizes button:nth-of-type(2)", tap);
    EXPECT_EQ(stage.state()["canvas"], Json({{"width", 900}, {"height", 450}}));
    expectOnScreen("#window");
    expectNoOverflow("at 900 x 450");

    stage.press("#escape", tap);
    const Json state = stage.state();
    EXPECT_EQ(state["exitStatus"], "0") << state.dump();
    EXPECT_EQ(state["messages"].size(), messages)
        << "the browser said something while it was used: " << state["messages"].dump();
    EXPECT_TRUE(state["errors"].empty()) << state["errors"].dump();
}

TEST_P(EachScreen, BothFramesOfAnExperimentAreSeenReshapedAndEnded)
{
    const std::vector<std::string> frames = {"programs/spinwire.html", "programs/wide-lens.html"};
    open("en/wide-lens.html", frames, GetParam().view);
    expectNoOverflow("when opened");
    const std::string tap = opened.view.touch ? "touch" : "mouse";
    for (const std::string& frame : frames) {
        SCOPED_TRACE(frame);
        expectOnScreen("#window", frame);
        stage.press("#sizes button:nth-of-type(2)", tap, frame);
        EXPECT_EQ(stage.state(frame)["canvas"], Json({{"width", 900}, {"height", 450}}));
        expectOnScreen("#window", frame);
        expectOnScreen("#escape", frame);
        expectNoOverflow("with " + frame + " at 900 x 450");
        stage.press("#escape", tap, frame);
        EXPECT_EQ(stage.state(frame)["exitStatus"], "0");
    }
}

INSTANTIATE_TEST_SUITE_P(Screens, EachScreen,
                         ::testing::Values(Screen{"phone", {390, 844, true}}, Screen{"tablet", {820, 1180, true}},
                                           Screen{"zoom200", {640, 600, false}}, Screen{"zoom400", {320, 300, false}}),
                         [](const auto& info) { return std::string(info.param.name); });

// --- an experiment's frames follow their windows ----------------------------------------

TEST_F(Page, AnExperimentsFramesFollowTheirWindowsWiderAndNarrower)
{
    const std::vector<std::string> frames = {"programs/spinwire.html", "programs/wide-lens.html"};
    open("en/wide-lens.html", frames);
    for (const std::string& frame : frames) {
        SCOPED_TRACE(frame);
        const std::string iframe = std::string("iframe[src=\"") + frame + "\"]";
        // The frame as the page fits it to its window once the program
        // runs: as tall as what it holds.
        const auto settled = [&](const Json& seen) {
            return std::abs(seen[0]["height"].get<double>() - std::ceil(seen[1]["height"].get<double>())) <= 1;
        };
        const Json square = eventually([&] { return Json::array({box(iframe), box("#program", frame)}); }, settled)[0];
        for (const auto& size : std::vector<std::pair<int, int>>{{900, 450}, {450, 900}, {450, 450}}) {
            const int width = size.first;
            const int height = size.second;
            stage.resize(width, height, "button", frame);
            stage.advance(kFrameMs);
            // The frame hears of the new size, then the page fits the
            // frame to it, then the window is laid out in the new frame.
            const auto fits = [&](const Json& seen) {
                const Json& client = seen[0];
                const Json& around = seen[1];
                const bool back = width != 450 || height != 450 || around == square;
                return back && client["width"] == width && client["height"] == height &&
                       client["x"].get<double>() + width <= around["x"].get<double>() + around["width"].get<double>() &&
                       client["y"].get<double>() + height <= around["y"].get<double>() + around["height"].get<double>();
            };
            const Json seen = eventually([&] { return Json::array({box("#client", frame), box(iframe)}); }, fits);
            const Json& client = seen[0];
            const Json& around = seen[1];
            // The whole window shows, unscaled, inside its frame.
            EXPECT_EQ(client["width"], width) << "at " << width << " x " << height;
            EXPECT_EQ(client["height"], height) << "at " << width << " x " << height;
            EXPECT_LE(client["x"].get<double>() + width, around["x"].get<double>() + around["width"].get<double>())
                << "the window is cut off at the frame's right edge at " << width << " x " << height;
            EXPECT_LE(client["y"].get<double>() + height, around["y"].get<double>() + around["height"].get<double>())
                << "the window is cut off at the frame's bottom at " << width << " x " << height;
            if (width == 450 && height == 450) {
                EXPECT_EQ(around["width"], square["width"]) << "the frame did not narrow again: " << around.dump();
                EXPECT_EQ(around["height"], square["height"]) << "the frame did not shorten again: " << around.dump();
            }
        }
    }
    const Image picture = stage.picture("programs/wide-lens.html");
    EXPECT_GT(count(picture, xstage::kBlack), 0u) << keep(picture, "wide-lens-frame");
}

// A window's grip let go outside the frame of the notes that holds it: the
// window follows it there and stops where it is let go. And where the
// release is lost (the page never hears it), a pointer that comes back
// over the window later, with nothing pressed, moves nothing.
TEST_F(Page, AGripLetGoOutsideItsFrameOrWhereThePageCannotHearItLetsGoOfTheWindow)
{
    const std::string frame = "programs/spinwire.html";
    open("en/wide-lens.html", {frame, "programs/wide-lens.html"});
    const auto dragAndComeBack = [&](bool release) {
        const Json around = box(std::string("iframe[src=\"") + frame + "\"]");
        const Json grip = box("#grip", frame);
        const double outsideX = around["x"].get<double>() - 30;
        ASSERT_GT(outsideX, 5) << "no room left of the frame to let go in: " << around.dump();
        const double y = grip["y"].get<double>() + grip["height"].get<double>() / 2;
        const int before = stage.state(frame)["canvas"]["width"];
        stage.ask({{"do", "drag"}, {"from", "#grip"}, {"to", {outsideX, y}}, {"release", release}, {"frame", frame}});
        const Json letGo = stage.state(frame)["canvas"];
        EXPECT_LT(letGo["width"].get<int>(), before) << "the window did not follow the grip: " << letGo.dump();

        const Json title = box("#title", frame);
        stage.ask({{"do", "hover"},
                   {"to",
                    {title["x"].get<double>() + title["width"].get<double>() / 2,
                     title["y"].get<double>() + title["height"].get<double>() / 2}}});
        EXPECT_EQ(stage.state(frame)["canvas"], letGo)
            << "the window went on following the pointer after the grip was let go "
            << (release ? "outside its frame" : "where the page could not hear it");
    };
    dragAndComeBack(true);
    stage.resize(450, 450, "button", frame);
    // Only Chromium's DevTools protocol can press a mouse and never release it.
    if (engineName == "chromium") {
        dragAndComeBack(false);
    }
}

// --- every state said on the page -----------------------------------------------------

TEST_F(Page, OpenedFromDiskThePageSaysHowToServeIt)
{
    stage.open(kGableshift.page, {}, {{"from", "file"}});
    const Json state = stage.ask({{"do", "wait"}, {"for", "running"}});
    ASSERT_EQ(state["state"], "failed") << state.dump();
    const std::string said = state["failure"];
    for (const char* part : {"scripts/web", "python3 -m http.server", "from a web server"}) {
        EXPECT_TRUE(contains(said, part)) << "the page does not say \"" << part << "\"; it says: " << said;
    }
    EXPECT_FALSE(state["windowShown"].get<bool>());
}

TEST_F(Page, WithoutWebGLThePageSaysSoWithTheReasonAndStops)
{
    stage.open(kSpinwire.page, {}, {{"noWebGL", true}});
    const Json state = stage.ask({{"do", "wait"}, {"for", "running"}, {"frame", ""}});
    ASSERT_EQ(state["state"], "failed") << state.dump();
    const std::string said = state["failure"];
    // The browser's reason where it gives one; WebKitGTK, with WebGL turned
    // off, has none to give: it offers no WebGL at all.
    EXPECT_TRUE(contains(said, "The browser's reason: “") || contains(said, "This browser offers no WebGL")) << said;
    // Stopped: no loop of errors, however long it stays open, and the
    // program gone no further than its window (the turn's first step is
    // armed after it).
    stage.advance(4000);
    const Json later = stage.state();
    EXPECT_TRUE(later["errors"].empty()) << later["errors"].dump();
    EXPECT_LE(later["messages"].size(), 8u) << later["messages"].dump();
    EXPECT_TRUE(later["timers"].empty()) << "the program went on past its window: " << later["timers"].dump();
}

TEST_F(Page, AFailedDownloadSaysWhichFile)
{
    for (const char* file : {"gableshift.wasm", "gableshift.js"}) {
        stage.open(kGableshift.page, {}, {{"missing", {std::string("programs/") + file}}});
        const Json state = stage.ask({{"do", "wait"}, {"for", "running"}, {"frame", ""}});
        ASSERT_EQ(state["state"], "failed") << file << " missing: " << state.dump();
        const std::string said = state["failure"];
        EXPECT_TRUE(contains(said, file)) << said;
        EXPECT_TRUE(contains(said, "404")) << said;
    }
}

// The program's files are held by the server until the test lets them go:
// the page is seen while they come, however fast the machine.
TEST_F(Page, WhileTheProgramLoadsThePageSaysSoAndAReshapeMeanwhileIsKept)
{
    stage.open(kGableshift.page, {}, {{"clock", "running"}, {"holdPrograms", {kGableshift.page}}});
    Json state = stage.state();
    EXPECT_EQ(state["state"], "loading") << state.dump();
    EXPECT_TRUE(state["loadingShown"].get<bool>()) << "no loading note while the program loads";
    EXPECT_TRUE(contains(text("#status"), "Loading gableshift")) << text("#status");
    // The user reshapes the window before the program starts.
    stage.press("#sizes button:nth-of-type(2)");
    EXPECT_EQ(stage.state()["state"], "loading");
    stage.ask({{"do", "release"}});
    state = stage.ask({{"do", "wait"}, {"for", "running"}, {"frame", ""}});
    ASSERT_EQ(state["state"], "running") << state.dump();
    EXPECT_FALSE(stage.state()["loadingShown"].get<bool>()) << "the loading note stays after the first frame";
    EXPECT_EQ(stage.state()["canvas"], Json({{"width", 900}, {"height", 450}}));
    EXPECT_EQ(text("#size"), "now 900 × 450");
    const Image picture = stage.picture();
    house::checkEachElementShowsWhereItsTransformationPutsIt(picture);
}

// --- the site: the notes in both languages, around the programs ------------

// The site's pages, as the build wrote them: the languages, and in each
// language its contents, its chapters, its experiments' pages, and in its
// programs/ a program's page for each program and each experiment. (Their links,
// words and languages, which no engine can change, are checked once, on
// the files: web.site.)
std::vector<std::string> sitePages()
{
    std::vector<std::string> pages = {"index.html"};
    for (const char* language : {"en", "pt-BR"}) {
        std::vector<std::string> found;
        const std::string folder = std::string(SITE_PATH) + "/" + language;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
            if (entry.path().extension() == ".html") {
                found.push_back(language + std::string("/") + entry.path().lexically_relative(folder).string());
            }
        }
        std::sort(found.begin(), found.end());
        pages.insert(pages.end(), found.begin(), found.end());
    }
    return pages;
}

// The engine that checks every page with axe-core, and the pages, one of
// each kind, that the others check: their markup is the same in every
// engine, but what each engine makes of it for a screen reader may not be.
const char* const kAxeOnEveryPage = "chromium";
const std::set<std::string>& axeInEveryEngine()
{
    static const std::set<std::string> pages = {"index.html", "pt-BR/index.html", "en/projection.html",
                                                "pt-BR/wide-lens.html", "en/programs/turn-first.html"};
    return pages;
}

// What the browser said of the page that is an error.
std::vector<std::string> errorsSaid(const Json& messages)
{
    std::vector<std::string> errors;
    for (const Json& message : messages) {
        const std::string said = message;
        for (const char* kind : {"console.error", "page error", "browser error", "CONSOLE JS ERROR"}) {
            if (said.rfind(kind, 0) == 0) {
                errors.push_back(said);
            }
        }
    }
    return errors;
}

class EachSitePage : public Page, public ::testing::WithParamInterface<std::string> {
protected:
    // The program pages already started in this engine: each starts once,
    // wherever it is met first, alone or in a frame of the notes; where
    // it is met again, its program's files are held, and it is laid out
    // as it loads.
    static std::set<std::string> started;
};
std::set<std::string> EachSitePage::started;

TEST_P(EachSitePage, IsLaidOutOnAPhoneWithItsMathsAndNoErrorAndEachOfItsProgramsDraws)
{
    const std::string& page = GetParam();
    const std::string folder = page.substr(0, page.rfind('/') + 1);
    // On a phone's screen, where whatever is too wide for the column shows:
    // the page must still fit, its wide equations scrolling on their own.
    // One browser context for every page of the site.
    stage.open(page, View{390, 844, false}, {{"clock", "running"}, {"holdPrograms", started}, {"reuse", true}});
    const Json checked = stage.ask({{"do", "layout-check"}});
    EXPECT_TRUE(checked["problems"].empty()) << page << ":\n" << checked["problems"].dump(2);

    // A program's page has a state; the notes' pages do not.
    const bool programPage =
        stage.ask({{"do", "attribute"}, {"selector", "body"}, {"name", "data-state"}})["value"].is_string();
    if (programPage && started.insert(page).second) {
        const Json state = stage.ask({{"do", "wait"}, {"for", "running"}, {"frame", ""}});
        EXPECT_EQ(state["state"], "running") << page << ": " << state.dump();
        EXPECT_FALSE(state["firstFrameAt"].is_null()) << page << " drew nothing";
    }
    // Every program in the text that has not run yet draws, once scrolled to.
    for (std::size_t i = 0; i < checked["frames"].size(); ++i) {
        if (!started.insert(folder + checked["frames"][i].get<std::string>()).second) {
            continue;
        }
        const std::string frame = "#" + std::to_string(i);
        stage.ask({{"do", "reveal-frame"}, {"index", i}});
        const Json state = stage.ask({{"do", "wait"}, {"for", "running"}, {"frame", frame}});
        EXPECT_EQ(state["state"], "running") << page << ", frame " << i << ": " << state.dump();
        EXPECT_FALSE(state["firstFrameAt"].is_null()) << page << ", frame " << i << " drew nothing";
    }

    // With its programs drawn and its frames fitted to them: still no wider
    // than the screen, and nothing gone wrong, in the page or its frames.
    const Json after = stage.ask({{"do", "layout-check"}});
    EXPECT_EQ(after["overflow"], 0) << page << " is wider than a phone's screen";
    EXPECT_TRUE(after["errors"].empty()) << page << ": " << after["errors"].dump(2);
    EXPECT_EQ(errorsSaid(after["messages"]), std::vector<std::string>{}) << page;
    if (engineName == kAxeOnEveryPage || axeInEveryEngine().count(page) > 0) {
        const Json violations = stage.ask({{"do", "axe"}}, std::chrono::seconds(120))["violations"];
        EXPECT_TRUE(violations.empty()) << page << ": " << violations.dump(2);
    }
}

INSTANTIATE_TEST_SUITE_P(Site, EachSitePage, ::testing::ValuesIn(sitePages()), [](const auto& info) {
    std::string name = info.param.substr(0, info.param.rfind('.'));
    std::replace_if(
        name.begin(), name.end(), [](char c) { return std::isalnum(static_cast<unsigned char>(c)) == 0; }, '_');
    return name;
});

// The language switch of a page of the notes leads to the same section in
// the other language.
TEST_F(Page, TheLanguageSwitchKeepsTheReadersSection)
{
    for (const auto& [from, to] : std::vector<std::pair<std::string, std::string>>{
             {"en/projection.html#orthographic-projection", "pt-BR/projection.html#orthographic-projection"},
             {"pt-BR/the-viewport.html#the-viewport", "en/the-viewport.html#the-viewport"}}) {
        stage.open(from, {}, {{"clock", "running"}, {"reuse", true}});
        const std::string address = stage.ask({{"do", "follow-link"}, {"selector", "a.language"}})["address"];
        EXPECT_TRUE(address.size() >= to.size() && address.compare(address.size() - to.size(), to.size(), to) == 0)
            << "the switch on " << from << " led to " << address << ", not to " << to;
    }
}

// The site's first page offers the reader's own language first, as the
// browser names the reader's languages.
TEST_F(Page, TheIndexOffersTheReadersLanguageFirst)
{
    struct Reader {
        std::vector<std::string> languages;
        std::string first;
    };
    for (const Reader& reader : std::vector<Reader>{{{"pt-BR", "pt", "en"}, "pt-BR"},
                                                    {{"pt"}, "pt-BR"},
                                                    {{"en-GB", "en"}, "en"},
                                                    {{"fr-FR", "pt-PT", "en"}, "pt-BR"},
                                                    {{"de"}, "en"}}) {
        stage.open("index.html", {}, {{"clock", "running"}, {"languages", reader.languages}, {"reuse", true}});
        const Json first =
            stage.ask({{"do", "attribute"}, {"selector", "#languages li"}, {"name", "data-language"}})["value"];
        EXPECT_EQ(first, reader.first) << "for a reader of " << Json(reader.languages).dump();
    }
}

// --- gableshift -------------------------------------------------------------

struct Shape {
    int width, height;
    const char* by;
    friend void PrintTo(const Shape& shape, std::ostream* out)
    {
        *out << shape.width << " x " << shape.height << " by " << shape.by;
    }
};

class HouseShapes : public Page, public ::testing::WithParamInterface<Shape> {};

TEST_P(HouseShapes, ShowsEachElementWhereItsTransformationPutsIt)
{
    const Shape shape = GetParam();
    open(kGableshift.page);
    // A finger where the engine has no pen.
    const std::string by = shape.by == std::string("pen") && !opened.pen ? "touch" : shape.by;
    Image picture = stage.picture();
    if (shape.width != 450 || shape.height != 450) {
        picture = resized(shape.width, shape.height, by);
    }
    ASSERT_EQ(picture.width, shape.width);
    ASSERT_EQ(picture.height, shape.height);
    house::checkEachElementShowsWhereItsTransformationPutsIt(picture);
    if (shape.width == 450 && shape.height == 450) {
        house::checkTurnedWindowsCornerRisesAboveTheBodyAgainstTheBackground(picture);
        house::checkWindowCrossStaysAxisAlignedWhereTheUnturnedWindowWouldBe(picture);
        house::checkRoofApexIsOnTheCentreLineAbout320PixelsUp(picture);
    }
    expectNoPageErrors();
}

INSTANTIATE_TEST_SUITE_P(Sizes, HouseShapes,
                         ::testing::Values(Shape{450, 450, "button"}, Shape{900, 450, "button"},
                                           Shape{450, 900, "button"}, Shape{600, 300, "mouse"}, Shape{310, 520, "pen"}),
                         [](const auto& info) {
                             return std::to_string(info.param.width) + "x" + std::to_string(info.param.height) + "by" +
                                    info.param.by;
                         });

// --- spinwire -----------------------------------------------------------------

// The teapot's measures over three steps of the turn (teapot.h).
teapot::Measured teapotOn(browser::Stage& stage, const std::string& frame = "")
{
    teapot::Measured measured;
    for (int i = 0; i < 3; ++i) {
        stage.advance(kStepMs);
        measured.add(stage.picture(frame));
    }
    return measured;
}

TEST_F(Page, TeapotsFirstFrameIsUnturnedAndMatchesTheDesktopsFirstFrame)
{
    open(kSpinwire.page);
    const std::vector<double> drawn = turns();
    ASSERT_FALSE(drawn.empty()) << "no frame was drawn";
    EXPECT_EQ(drawn.front(), 0.0) << "the first frame is turned";
    std::vector<Image> web = {stage.picture()};
    std::string other;
    EXPECT_TRUE(teapot::onlyBlackAndWhite(web[0], &other)) << "found " << other << "; " << keep(web[0], "web");

    // The desktop program's first frame, as its window test sees it.
    xstage::ProgramWindow desktop{SPINWIRE_PATH};
    const Image native = desktop.waitForPicture(teapot::hasFrame);
    ASSERT_TRUE(teapot::hasFrame(native)) << "the desktop program drew no frame; " << desktop.output();

    // That picture is taken from outside the program, so it may already be
    // a step or two on. The browser's frames of the first steps: the one of
    // the same turn is the one that agrees best, pixel for pixel, since a
    // degree's turn moves most lines by a pixel or more.
    for (int step = 1; step <= 3; ++step) {
        stage.advance(kStepMs);
        web.push_back(stage.picture());
    }
    std::size_t same = 0;
    for (std::size_t i = 1; i < web.size(); ++i) {
        if (teapot::lineAgreement(web[i], native, 0) > teapot::lineAgreement(web[same], native, 0)) {
            same = i;
        }
    }
    const double exact = teapot::lineAgreement(web[same], native, 0);
    const double withinOne = teapot::lineAgreement(web[same], native, 1);
    EXPECT_GE(withinOne, 0.95) << "only " << withinOne * 100
                               << " % of the line pixels lie within a pixel of the other picture's, at " << same
                               << " degrees; " << keep(web[same], "web") << ", " << keep(native, "desktop");
    EXPECT_GE(exact, 0.95) << "only " << exact * 100 << " % of the line pixels are the other picture's, at " << same
                           << " degrees; " << keep(web[same], "web") << ", " << keep(native, "desktop");
}

TEST_F(Page, TeapotTurnsOneDegreeAStepNeverSoonerThanEvery60Ms)
{
    open(kSpinwire.page);
    // Time moves a few milliseconds at a time, so that a frame drawn early
    // would be seen.
    const int elapsed = 20 * kStepMs;
    for (int ms = 0; ms < elapsed; ms += 4) {
        stage.advance(4);
    }
    const Json state = stage.state();
    const Json& drawn = state["turns"];
    const Json& timers = state["timers"];

    // Every step is one timer of 60 ms, each armed when the last one fired,
    // and the turn drawn after the n-th is n degrees: no step skipped, none
    // early.
    ASSERT_GE(timers.size(), 10u) << "the turn stopped: " << state.dump();
    for (std::size_t i = 0; i + 1 < timers.size(); ++i) {
        const double armed = timers[i]["armedAt"];
        const double fired = timers[i]["firedAt"];
        EXPECT_GE(fired - armed, kStepMs) << "step " << i + 1 << " came early: " << state.dump();
        EXPECT_EQ(timers[i + 1]["armedAt"].get<double>(), fired)
            << "step " << i + 2 << " was not armed by step " << i + 1 << ": " << state.dump();
    }
    ASSERT_FALSE(drawn.empty());
    for (std::size_t k = 0; k < drawn.size(); ++k) {
        EXPECT_EQ(drawn[k]["degrees"].get<double>(), static_cast<double>(k)) << "frame " << k << ": " << state.dump();
        if (k > 0 && k <= timers.size()) {
            EXPECT_GE(drawn[k]["at"].get<double>(), timers[k - 1]["firedAt"].get<double>())
                << "turn " << k << " was drawn before its step: " << state.dump();
        }
    }
    // Each step that has fired long enough ago has been drawn.
    EXPECT_GE(drawn.size() + 1, timers.size()) << state.dump();
}

class TeapotShapes : public Page, public ::testing::WithParamInterface<teapot::Resize> {};

TEST_P(TeapotShapes, ScalesWithTheHeightAndIsNeverStretched)
{
    const teapot::Resize shape = GetParam();
    open(kSpinwire.page);
    const teapot::Measured square = teapotOn(stage);
    stage.resize(shape.width, shape.height, "button");
    const teapot::Measured resized = teapotOn(stage);
    // The same figures as the window test's.
    teapot::checkResized(square, resized, shape.width, shape.height, shape.scale);
}

INSTANTIATE_TEST_SUITE_P(Resized, TeapotShapes,
                         ::testing::Values(teapot::Resize{900, 450, 1.0}, teapot::Resize{450, 900, 2.0}),
                         [](const auto& info) {
                             return std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
                         });

// --- the source, live ----------------------------------------------------------

// The page's field for an argument, by the name it gives it.
std::string liveField(const std::string& label)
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
        const std::string expression = "document.querySelector(" + Json(selector).dump() + ").value";
        return stage.ask({{"do", "script"}, {"expression", expression}})["value"].get<std::string>();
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

struct ExperimentOfOneArgument {
    const char* experiment;
    const char* label;  // the field's name
    const char* value;
    const char* address;  // the program's page with the value, as the page writes it
    friend void PrintTo(const ExperimentOfOneArgument& each, std::ostream* out) { *out << each.experiment; }
};

class LiveArgumentAsExperiment : public LiveSource, public ::testing::WithParamInterface<ExperimentOfOneArgument> {};

// The experiments whose change is one argument: the same number typed into
// the program's live source draws the experiment's very picture, from the
// frame after it is typed, and the address that the page then has opens
// the program so changed.
TEST_P(LiveArgumentAsExperiment, DrawsTheExperimentsPictureAndKeepsItInTheAddress)
{
    const ExperimentOfOneArgument& each = GetParam();
    open("en/programs/" + std::string(each.experiment) + ".html");
    const Image experiment = stage.picture();  // unturned: the clock has not reached the first step

    open(kSpinwire.page);
    const Image original = stage.picture();
    ASSERT_FALSE(original == experiment) << "the experiment draws what the original draws";
    type(each.label, each.value);
    const Image typed = stage.picture();
    EXPECT_TRUE(typed == experiment) << each.label << " = " << each.value
                                     << " did not draw the experiment's picture: " << keep(typed, "typed") << ", "
                                     << keep(experiment, "experiment");
    EXPECT_EQ(field(each.label, "aria-valuenow"), each.value);
    EXPECT_EQ(address(), each.address);
    expectNoPageErrors();

    open(each.address);
    EXPECT_TRUE(stage.picture() == experiment)
        << "the address " << each.address << " opened another picture: " << keep(stage.picture(), "reopened");
    EXPECT_EQ(field(each.label, "aria-valuenow"), each.value) << "after opening " << each.address;
}

INSTANTIATE_TEST_SUITE_P(Table, LiveArgumentAsExperiment,
                         ::testing::Values(ExperimentOfOneArgument{"wide-lens", "gluPerspective fovy", "90",
                                                                   "en/programs/spinwire.html?gluPerspective.fovy=90"},
                                           ExperimentOfOneArgument{
                                               "near-plane", "gluPerspective zNear", "160",
                                               "en/programs/spinwire.html?gluPerspective.zNear=160"}),
                         [](const auto& info) {
                             std::string name = info.param.experiment;
                             std::replace(name.begin(), name.end(), '-', '_');
                             return name;
                         });

// The house's parts by colour, in pixels of the 450 x 450 window, from the
// world's corners of what each colour covers.
xstage::Box boxOf(house::Point low, house::Point high)
{
    const house::View view{450, 450};
    const auto [left, bottom] = view.pixelAt(low);
    const auto [right, top] = view.pixelAt(high);
    return xstage::Box{left, top, right, bottom};
}

::testing::AssertionResult near(const xstage::Box& seen, const xstage::Box& expected, const char* what)
{
    const int off = std::max({std::abs(seen.left - expected.left), std::abs(seen.right - expected.right),
                              std::abs(seen.top - expected.top), std::abs(seen.bottom - expected.bottom)});
    if (off <= 2) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << what << " covers " << teapot::describe(seen) << ", not "
                                         << teapot::describe(expected) << " (off by " << off << " px)";
}

// The translation moves everything drawn after it up to its pop (the body,
// the door, the window and its cross) but not the roof; the rotation turns
// the door and the window alone. Escape in a field puts its number back.
TEST_F(LiveSource, TheHousesTranslationAndRotationMoveOnlyWhatTheyCover)
{
    open(kGableshift.page);
    const Image original = stage.picture();
    const xstage::Box body = xstage::boundsOf(original, house::kBlue);
    const xstage::Box roof = xstage::boundsOf(original, house::kRed);
    ASSERT_TRUE(near(body, boxOf({-5, -15}, {25, 5}), "the body"));

    type("glTranslatef x", "20");
    Image picture = stage.picture();
    EXPECT_TRUE(near(xstage::boundsOf(picture, house::kBlue), boxOf({5, -15}, {35, 5}), "the body shifted by 20"))
        << keep(picture, "x20");
    EXPECT_TRUE(near(xstage::boundsOf(picture, house::kRed), roof, "the roof")) << keep(picture, "x20");
    // The door and window, turned as before, 10 units further right.
    const xstage::Box grey = xstage::boundsOf(original, house::kGrey);
    const xstage::Box greyMoved{grey.left + 56, grey.top, grey.right + 56, grey.bottom};
    EXPECT_TRUE(near(xstage::boundsOf(picture, house::kGrey), greyMoved, "the door and window"))
        << keep(picture, "x20");
    EXPECT_EQ(address(), "en/programs/gableshift.html?glTranslatef.x=20");

    stage.key("Escape");
    stage.advance(kFrameMs);
    EXPECT_TRUE(stage.picture() == original)
        << "Escape did not put the translation back: " << keep(stage.picture(), "after-escape");
    EXPECT_EQ(field("glTranslatef x", "aria-valuenow"), "10");
    EXPECT_EQ(address(), "en/programs/gableshift.html");

    type("glRotatef angle", "0");
    picture = stage.picture();
    EXPECT_TRUE(near(xstage::boundsOf(picture, house::kBlue), body, "the body")) << keep(picture, "unturned");
    EXPECT_TRUE(near(xstage::boundsOf(picture, house::kRed), roof, "the roof")) << keep(picture, "unturned");
    // Unturned, the door spans x 6 to 14 and y -14.5 to 0, and the window
    // x 17 to 23 and y -5 to -1, after the shift of 10.
    EXPECT_TRUE(near(xstage::boundsOf(picture, house::kGrey), boxOf({6, -14.5}, {23, 0}), "the door and window"))
        << keep(picture, "unturned");
    expectNoPageErrors();
}

// A named constant's new number reaches every argument computed from it:
// gableshift's half-size of 40 feeds gluOrtho2D's bounds in both of its
// branches, so that at 80 the house is drawn half as large, and still
// unstretched in a wide window.
TEST_F(LiveSource, TheHalfSizeOfTheViewReachesEveryBoundComputedFromIt)
{
    open(kGableshift.page);
    type("limite", "80");
    Image picture = stage.picture();
    // At 450 / 160 = 2.8125 pixels a unit, the body, x -5 to 25 and y -15
    // to 5 in the world, covers columns 211 to 295 and rows 211 to 267.
    EXPECT_TRUE(near(xstage::boundsOf(picture, house::kBlue), xstage::Box{211, 211, 295, 267}, "the body"))
        << keep(picture, "half-size-80");
    EXPECT_EQ(text("output.now[aria-label=\"gluOrtho2D right (line 111), as the program runs\"]"), "= 80");

    picture = resized(900, 450);
    const xstage::Box body = xstage::boundsOf(picture, house::kBlue);
    EXPECT_NEAR(static_cast<double>(body.width()) / body.height(), 1.5, 0.05)
        << "the body, 30 by 20 units, is drawn " << teapot::describe(body) << "; " << keep(picture, "wide-80");
    EXPECT_NEAR(body.height(), 20 * 450 / 160.0, 2) << teapot::describe(body);

    // With limite 0, gluOrtho2D's box has no width: OpenGL refuses it
    // (GL_INVALID_VALUE) and keeps the identity, which shows the world from
    // −1 to 1, all inside the body: under Mesa every pixel is blue.
    resized(450, 450);
    type("limite", "0");
    picture = stage.picture();
    EXPECT_EQ(xstage::count(picture, house::kBlue), static_cast<std::size_t>(picture.width) * picture.height)
        << "with limite 0, the window is not all the body's blue, as under Mesa; " << keep(picture, "half-size-0");
    // And the page says why the matrix after it is the one before it.
    stage.press(R"(button.call[data-call="gluOrtho2D"][data-line="111"])");
    EXPECT_TRUE(contains(text("#live-matrix-caption"), "OpenGL refused this call with GL_INVALID_VALUE"))
        << "the page says: " << text("#live-matrix-caption");
    const std::string identity = text("#live-matrix-table");
    EXPECT_EQ(std::count(identity.begin(), identity.end(), '1'), 4) << "not the identity: " << identity;
    expectNoPageErrors();
}

// A camera GLU cannot make is said as GLU makes it: with its center on
// its eye, GLU's normalize leaves the line of sight a zero vector, and
// the matrix takes every point to the eye, every line shrunk to a point
// that fails the near plane; with its up vector along the line of sight,
// the matrix keeps only the line of sight.
TEST_F(LiveSource, ACameraGluCannotMakeIsSaidAsGluMakesIt)
{
    open(std::string(kSpinwire.page) + "?gluLookAt.centerY=60&gluLookAt.centerZ=150");
    stage.press("button.call[data-call=\"gluLookAt\"]");
    EXPECT_TRUE(contains(text("#live-matrix-caption"), "GLU finds no line of sight"))
        << "the page says: " << text("#live-matrix-caption");
    stage.press("#outside > summary");
    const Json said = eventually(
        [&] {
            stage.advance(kFrameMs);
            return Json(text("#outside-description"));
        },
        [](const Json& seen) { return contains(seen.get<std::string>(), "% of the lines"); });
    EXPECT_TRUE(contains(said.get<std::string>(), "100% of the lines")) << said;

    open(std::string(kSpinwire.page) + "?gluLookAt.eyeY=160&gluLookAt.eyeZ=0");
    stage.press("button.call[data-call=\"gluLookAt\"]");
    EXPECT_TRUE(contains(text("#live-matrix-caption"), "Its up vector lies along the line of sight"))
        << "the page says: " << text("#live-matrix-caption");
    expectNoPageErrors();
}

// Each input is where the program passes that argument: once it runs,
// every call with an input has been made and heard, and the values that
// are no numbers are shown as they change.
TEST_F(LiveSource, EveryFieldIsHeardAtItsCallAndTheTurnIsShownAsItRuns)
{
    for (const Program& program : {kSpinwire, kGableshift}) {
        open(program.page);
        const int all = stage.ask({{"do", "count"}, {"selector", "input.live"}})["count"];
        const int called = stage.ask({{"do", "count"}, {"selector", "input.live[data-called]"}})["count"];
        EXPECT_GT(all, 5) << program.page;
        EXPECT_EQ(called, all) << program.page << ": of " << all << " fields, only " << called
                               << " were heard at their calls; the source as the page shows it:\n"
                               << text("pre.live-code");
    }
    open(kSpinwire.page);
    const std::string turn = "output.now[aria-label=\"glRotatef angle (line 51), as the program runs\"]";
    EXPECT_EQ(text(turn), "= 0");
    stage.advance(3 * kStepMs);
    EXPECT_EQ(text(turn), "= 3");
}

// By keyboard alone: the arrows step a number (by ten steps with Shift),
// a field with no number in it says so and changes nothing, and the button
// puts every number back.
TEST_F(LiveSource, ArrowsStepNoNumberIsSaidAndEverythingCanBePutBack)
{
    open(kSpinwire.page);
    const Image original = stage.picture();
    // Tab alone reaches the field, through the calls before it, each of
    // which shows its matrix as it is reached.
    stage.ask({{"do", "blur"}});
    int tabs = 0;
    while (stage.focused()["what"] != "#live-0" && tabs < 40) {
        stage.key("Tab");
        ++tabs;
    }
    ASSERT_EQ(stage.focused()["what"], "#live-0") << "40 presses of Tab did not reach gluPerspective's fovy";
    EXPECT_TRUE(contains(text("#live-matrix-caption"), "After gluPerspective, line 34: the projection matrix"))
        << "the page says: " << text("#live-matrix-caption");
    stage.key("ArrowUp");
    EXPECT_EQ(field("gluPerspective fovy", "aria-valuenow"), "46");
    stage.key("Shift+ArrowUp");
    EXPECT_EQ(field("gluPerspective fovy", "aria-valuenow"), "56");
    stage.key("ArrowDown");
    EXPECT_EQ(field("gluPerspective fovy", "aria-valuenow"), "55");

    // (No frame is let go before the end: the original was drawn unturned,
    // and the first step of the turn comes at 60 ms.)
    // A decimal comma, as Brazilians type it, is the number it means, and
    // the source shows it as C writes it.
    type("gluPerspective fovy", "26,785", false);
    EXPECT_EQ(field("gluPerspective fovy", "aria-valuenow"), "26.785");
    EXPECT_EQ(typed(liveField("gluPerspective fovy")), "26.785") << "the source does not show the number as C has it";

    type("gluLookAt eyeY", "x1", false);
    EXPECT_EQ(field("gluLookAt eyeY", "aria-invalid"), "true");
    EXPECT_TRUE(contains(text("#live-problem"), "is not a number: gluLookAt eyeY keeps 60"))
        << "the page says: " << text("#live-problem");
    // Enter puts the number back in the field, and the page still says
    // why, at once.
    stage.key("Enter");
    EXPECT_EQ(typed(liveField("gluLookAt eyeY")), "60.0") << "the source does not show its own number again";
    EXPECT_TRUE(contains(text("#live-problem"), "“x1” is not a number: gluLookAt eyeY keeps 60"))
        << "after Enter, the page says: " << text("#live-problem");

    stage.press("#live-reset-all");
    stage.advance(kFrameMs);
    ASSERT_EQ(turns().back(), 0.0);
    EXPECT_TRUE(stage.picture() == original)
        << "putting every number back did not draw the original: " << keep(stage.picture(), "reset");
    EXPECT_EQ(field("gluPerspective fovy", "aria-valuenow"), "45");
    EXPECT_EQ(address(), "en/programs/spinwire.html");
    expectNoPageErrors();

    // In Portuguese, the number kept is said as the notes write one, with
    // a decimal comma; the source keeps C's point.
    open("pt-BR/programs/spinwire.html");
    type("gluPerspective zNear", "x", false);
    EXPECT_TRUE(contains(text("#live-problem"), "0,5.")) << "the page says: " << text("#live-problem");
    expectNoPageErrors();
}

// The matrix after a call, as the desktop program has it under Mesa: the
// first such call's, from the lines matrices_after_calls prints into the
// program's output ("after NAME MODE DEPTH m0 ... m15").
struct MatrixAfter {
    std::string mode;
    int depth = 0;
    std::vector<double> columns;  // as GL keeps it, column by column
};

struct DesktopMatrices {
    std::map<std::string, MatrixAfter> first;  // by the call's name
    std::string output;                        // all the program printed
};

DesktopMatrices desktopMatricesAfter(const std::string& program)
{
    xstage::ProgramWindow desktop{program, {}, {"LD_PRELOAD=" MATRICES_AFTER_CALLS_PATH}};
    // The display callback's last call: the first frame's calls are all in.
    std::string output = desktop.output();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(15);
    while (!contains(output, "after glPopMatrix modelview 1") && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        output = desktop.output();
    }
    std::map<std::string, MatrixAfter> first;
    std::istringstream lines(output);
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream words(line);
        std::string after, name;
        MatrixAfter matrix;
        words >> after >> name >> matrix.mode >> matrix.depth;
        double element = 0;
        while (words >> element) {
            matrix.columns.push_back(element);
        }
        if (after == "after" && matrix.columns.size() == 16 && first.count(name) == 0) {
            first[name] = matrix;
        }
    }
    return {first, output};
}

struct MatricesOfOneProgram {
    const char* page;     // with the address's values, if any
    const char* desktop;  // the desktop program with the same arguments
    std::vector<std::string> calls;
    friend void PrintTo(const MatricesOfOneProgram& each, std::ostream* out) { *out << each.page; }
};

class LiveMatrices : public LiveSource, public ::testing::WithParamInterface<MatricesOfOneProgram> {};

// Selecting a call shows the matrix after it, the one its mode chooses, and
// the depth of that matrix's stack: for the same arguments, the numbers the
// desktop program has under Mesa, to the digits the page prints.
// The numbers the page shows come from JavaScript alone, Emscripten's GL
// emulation's and the page's, whose arithmetic no engine changes: they
// are compared once, in Chromium. (Each engine shows the panels and
// follows the choices in the tests above and below.)
const char* const kArithmeticEngine = "chromium";

TEST_P(LiveMatrices, TheMatrixAfterACallIsTheDesktopsUnderMesa)
{
    if (engineName != kArithmeticEngine) {
        GTEST_SKIP() << "the same JavaScript arithmetic in every engine: compared in " << kArithmeticEngine;
    }
    const MatricesOfOneProgram& each = GetParam();
    const DesktopMatrices desktop = desktopMatricesAfter(each.desktop);
    open(each.page);
    for (const std::string& call : each.calls) {
        SCOPED_TRACE("after " + call);
        ASSERT_EQ(desktop.first.count(call), 1u)
            << "the desktop program printed no matrix after " << call << "; " << desktop.output;
        const MatrixAfter& expected = desktop.first.at(call);
        stage.press("button.call[data-call=\"" + call + "\"]");
        const std::string caption = text("#live-matrix-caption");
        EXPECT_TRUE(contains(
            caption, "the " + expected.mode + " matrix, with " + std::to_string(expected.depth) + " on its stack"))
            << "the page says: " << caption;
        std::istringstream shown(text("#live-matrix-table"));
        std::vector<double> rows;
        double element = 0;
        while (shown >> element) {
            rows.push_back(element);
        }
        ASSERT_EQ(rows.size(), 16u) << "the page shows: " << text("#live-matrix-table");
        double largest = 0;
        for (const double element : expected.columns) {
            largest = std::max(largest, std::abs(element));
        }
        for (int row = 0; row < 4; ++row) {
            for (int column = 0; column < 4; ++column) {
                const double mesa = expected.columns[column * 4 + row];
                // Six decimals shown, and a float's seven digits of the
                // largest element: beyond those, Mesa's and the browser's
                // arithmetic may round apart.
                EXPECT_NEAR(rows[row * 4 + column], mesa, 1e-6 + largest * 2e-6)
                    << "element (" << row << ", " << column << ")";
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, LiveMatrices,
    ::testing::Values(
        MatricesOfOneProgram{
            kSpinwire.page, SPINWIRE_PATH, {"gluPerspective", "gluLookAt", "glPushMatrix", "glRotatef"}},
        MatricesOfOneProgram{
            "en/programs/spinwire.html?gluPerspective.fovy=90", WIDE_LENS_PATH, {"gluPerspective", "gluLookAt"}},
        MatricesOfOneProgram{
            kGableshift.page, GABLESHIFT_PATH, {"gluOrtho2D", "glTranslatef", "glRotatef", "glPushMatrix"}}),
    [](const auto& info) {
        return std::string(info.param.desktop == std::string(WIDE_LENS_PATH)  ? "wide_lens"
                           : info.param.desktop == std::string(SPINWIRE_PATH) ? "spinwire"
                                                                              : "gableshift");
    });

// One row of the vertex's table, by the words it starts with: its numbers,
// read as the page writes them (a decimal comma in Portuguese).
std::vector<double> vertexRow(const std::string& table, const std::string& stage)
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

::testing::AssertionResult sameFigures(const std::vector<double>& seen, const std::vector<double>& notes)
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

// The notes' worked points (chapter "Worked examples"), followed live with
// the notes' arguments: the same numbers, stage by stage, in each language.
TEST_F(LiveSource, TheNotesWorkedPointsShowTheNotesNumbersAndFollowAChangedArgument)
{
    if (engineName != kArithmeticEngine) {
        GTEST_SKIP() << "the same JavaScript arithmetic in every engine: compared in " << kArithmeticEngine;
    }
    open("en/programs/spinwire.html?vertex=0,30,0");
    std::string table = text("#live-vertex-table");
    EXPECT_TRUE(sameFigures(vertexRow(table, "eye coordinates"), {0, 27.85430, -150.41322, 1}));
    EXPECT_TRUE(sameFigures(vertexRow(table, "clip coordinates"), {0, 67.24623, 149.71335, 150.41322}));
    EXPECT_TRUE(sameFigures(vertexRow(table, "normalized device coordinates"), {0, 0.447077, 0.995347}));
    EXPECT_TRUE(sameFigures(vertexRow(table, "window coordinates"), {225, 325.592, 0.9976735}));
    // Each number as the float GL holds, to the digits that give it back
    // (the notes round them: 0.995347).
    EXPECT_TRUE(contains(table, "0.99534696\t") && contains(table, "0.9976735\t"))
        << "the NDC z or the window z is not written as the float GL holds:\n"
        << table;
    EXPECT_EQ(text("#live-vertex-clip"), "Inside the view volume: −w ≤ x, y, z ≤ w.");

    // The near plane at 160 is beyond the point's depth of 150.41322.
    type("gluPerspective zNear", "160");
    EXPECT_EQ(text("#live-vertex-clip"), "Outside the view volume, and clipped: it fails z ≥ −w (the near plane).");

    open("pt-BR/programs/gableshift.html?vertex=13,-1");
    table = text("#live-vertex-table");
    EXPECT_TRUE(sameFigures(vertexRow(table, "depois de glRotatef"), {21.758330, 5.633975, 0, 1})) << table;
    EXPECT_TRUE(sameFigures(vertexRow(table, "coordenadas de recorte"), {0.543958, 0.140849, 0, 1})) << table;
    EXPECT_TRUE(sameFigures(vertexRow(table, "coordenadas de janela"), {347.391, 256.691, 0.5})) << table;

    // Shifted two units further, 2 × 5.625 pixels further right.
    type("glTranslatef x", "12");
    table = text("#live-vertex-table");
    EXPECT_TRUE(sameFigures(vertexRow(table, "coordenadas de janela"), {358.641, 256.691, 0.5})) << table;
    EXPECT_EQ(address(), "pt-BR/programs/gableshift.html?glTranslatef.x=12&vertex=13,-1");
    expectNoPageErrors();
}

// The matrix's table, as the page writes it: its rows of four cells.
std::vector<std::vector<std::string>> matrixRows(const std::string& table)
{
    std::vector<std::vector<std::string>> rows;
    std::istringstream lines(table);
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream cells(line);
        std::vector<std::string> row;
        std::string cell;
        while (std::getline(cells, cell, '\t')) {
            if (!cell.empty()) {
                row.push_back(cell);
            }
        }
        if (!row.empty()) {
            rows.push_back(row);
        }
    }
    return rows;
}

// Every number as GL holds it: nothing that is not 0 written 0, however
// much larger the numbers beside it, and a point's w of 1 is 1.
TEST_F(LiveSource, ANumberBesideAFarLargerOneIsShownAsGlHoldsIt)
{
    if (engineName != kArithmeticEngine) {
        GTEST_SKIP() << "the same JavaScript arithmetic in every engine: compared in " << kArithmeticEngine;
    }
    open(std::string(kGableshift.page) + "?glTranslatef.x=1000000&vertex=15,-15");
    const std::string table = text("#live-vertex-table");
    EXPECT_TRUE(sameFigures(vertexRow(table, "eye coordinates"), {1000015, -15, 0, 1})) << table;

    open(std::string(kGableshift.page) + "?glTranslatef.x=10000000");
    stage.press(R"(button.call[data-call="glTranslatef"])");
    const auto rows = matrixRows(text("#live-matrix-table"));
    ASSERT_EQ(rows.size(), 4u) << text("#live-matrix-table");
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(rows[i].at(i), "1") << "the diagonal's row " << i + 1 << " reads " << rows[i].at(i);
    }
    EXPECT_EQ(rows[0].at(3), "10000000");

    // gluPerspective with fovy 360: its x and y are huge, and z and w of
    // the clip coordinates still their own numbers, not 0.
    open(std::string(kSpinwire.page) + "?gluPerspective.fovy=360&vertex=25,-8,12");
    const std::vector<double> clip = vertexRow(text("#live-vertex-table"), "clip coordinates");
    ASSERT_EQ(clip.size(), 4u) << text("#live-vertex-table");
    EXPECT_NE(clip[2], 0) << text("#live-vertex-table");
    EXPECT_NE(clip[3], 0) << text("#live-vertex-table");
    expectNoPageErrors();
}

struct DegenerateCall {
    const char* name;
    const char* page;    // with the numbers that make it degenerate
    const char* call;    // whose matrix is shown
    const char* said;    // what the page says of it
    const char* before;  // the call whose matrix it keeps, where GL keeps the one before ("" for none)
    friend void PrintTo(const DegenerateCall& each, std::ostream* out) { *out << each.name; }
};

class DegenerateCalls : public LiveSource, public ::testing::WithParamInterface<DegenerateCall> {};

// Numbers that GL or GLU cannot use as given: the page says what they do
// with them, and where they make no matrix, the matrix shown is the one
// before the call.
TEST_P(DegenerateCalls, AreSaidAsGlAndGluMeetThem)
{
    if (engineName != kArithmeticEngine) {
        GTEST_SKIP() << "the same JavaScript in every engine: seen in " << kArithmeticEngine;
    }
    const DegenerateCall& each = GetParam();
    open(each.page);
    stage.press(std::string("button.call[data-call=\"") + each.call + "\"]");
    EXPECT_TRUE(contains(text("#live-matrix-caption"), each.said))
        << "expected the page to say \"" << each.said << "\"; it says: " << text("#live-matrix-caption");
    if (*each.before != 0) {
        const std::string after = text("#live-matrix-table");
        stage.press(each.before);
        EXPECT_EQ(after, text("#live-matrix-table")) << "the matrix after " << each.call << " is not the one before it";
    }
    expectNoPageErrors();
}

INSTANTIATE_TEST_SUITE_P(
    Table, DegenerateCalls,
    ::testing::Values(
        DegenerateCall{"rotation_axis_zero", "en/programs/gableshift.html?glRotatef.x=0&glRotatef.y=0&glRotatef.z=0",
                       "glRotatef", "has no direction: OpenGL makes no rotation",
                       R"(button.call[data-call="glPushMatrix"][data-line="45"])"},
        DegenerateCall{"fovy_zero", "en/programs/spinwire.html?gluPerspective.fovy=0", "gluPerspective",
                       "GLU makes no matrix", R"(button.call[data-call="glLoadIdentity"][data-line="31"])"},
        DegenerateCall{"near_equals_far", "en/programs/spinwire.html?gluPerspective.zNear=100&gluPerspective.zFar=100",
                       "gluPerspective", "GLU makes no matrix",
                       R"(button.call[data-call="glLoadIdentity"][data-line="31"])"},
        DegenerateCall{"fovy_180", "en/programs/spinwire.html?gluPerspective.fovy=180", "gluPerspective",
                       "every point lands in the middle of the window", ""},
        DegenerateCall{"fovy_360", "en/programs/spinwire.html?gluPerspective.fovy=360", "gluPerspective",
                       "enlarges the middle of the view far past any window", ""},
        DegenerateCall{"fovy_over_180", "en/programs/spinwire.html?gluPerspective.fovy=200", "gluPerspective",
                       "turns the picture upside down", ""},
        DegenerateCall{"near_at_eye", "en/programs/spinwire.html?gluPerspective.zNear=0", "gluPerspective",
                       "every point's depth in NDC is 1", ""},
        DegenerateCall{"ortho_no_width", "en/programs/gableshift.html?limite=0", "gluOrtho2D",
                       "OpenGL refused this call with GL_INVALID_VALUE",
                       R"(button.call[data-call="glLoadIdentity"][data-line="100"])"}),
    [](const auto& info) { return std::string(info.param.name); });

// A call in a branch that did not run at its function's last run is said
// so: gableshift's reshape takes one of two gluOrtho2D, by the window's
// shape.
TEST_F(LiveSource, ACallWhoseBranchDidNotRunLastIsSaidSo)
{
    open(std::string(kGableshift.page) + "?limite=20&glTranslatef.x=30");
    resized(900, 450);
    const char* notRun = "was not made the last time AlteraTamanhoJanela ran";
    stage.press(R"(button.call[data-call="gluOrtho2D"][data-line="111"])");
    EXPECT_TRUE(contains(text("#live-matrix-caption"), notRun)) << "line 111 says: " << text("#live-matrix-caption");
    stage.press(R"(button.call[data-call="gluOrtho2D"][data-line="114"])");
    EXPECT_FALSE(contains(text("#live-matrix-caption"), notRun)) << "line 114 says: " << text("#live-matrix-caption");
    resized(450, 450);
    EXPECT_TRUE(contains(text("#live-matrix-caption"), notRun)) << "line 114 says: " << text("#live-matrix-caption");
    expectNoPageErrors();
}

// A delay is a whole number of milliseconds that a browser's timer can
// wait: one cut to a limit is said with the limit, and the program has it.
TEST_F(LiveSource, ADelayCutToALimitIsSaidWithTheLimit)
{
    open(kSpinwire.page);
    type("passoMs", "1e12");
    EXPECT_TRUE(contains(text("#live-problem"), "it is cut to 2147483647")) << text("#live-problem");
    // The next step of the turn arms the timer again, with the delay cut.
    stage.advance(kStepMs);
    EXPECT_EQ(text(R"(output.now[aria-label="glutTimerFunc msecs (line 87), as the program runs"])"), "= 2147483647");
    // (Not drawn: a delay of 0 on a paused clock would run the turn for ever.)
    // (What is typed stays as typed until Enter, which writes the number
    // it became.)
    type("passoMs", "-30", false);
    EXPECT_TRUE(contains(text("#live-problem"), "it is cut to 0")) << text("#live-problem");
    EXPECT_EQ(typed(liveField("passoMs")), "-30");
    stage.key("Enter");
    EXPECT_EQ(typed(liveField("passoMs")), "0");
    type("passoMs", "30.4", false);
    EXPECT_EQ(text("#live-problem"), "");
    expectNoPageErrors();
}

// A vertex is chosen in the source by its call, and the table then stands
// under that line, naming each modelview call that it went through.
TEST_F(LiveSource, AVertexChosenInTheSourceIsFollowedThroughEachOfItsCalls)
{
    open(kGableshift.page);
    stage.press("button.vertex[data-line=\"57\"]");
    // A drawing call makes no matrix: the matrix panel does not take it
    // up, where it could only say that a call made in every frame was not.
    EXPECT_FALSE(contains(text("#live-matrix-caption"), "glVertex2f"))
        << "the matrix panel says: " << text("#live-matrix-caption");
    const std::string table = text("#live-vertex-table");
    std::istringstream lines(table);
    std::string line;
    std::vector<std::string> stages;
    while (std::getline(lines, line)) {
        stages.push_back(line.substr(0, line.find('\t')));
    }
    const std::vector<std::string> expected = {"Stage",
                                               "object coordinates",
                                               "after glLoadIdentity, line 26",
                                               "after glPushMatrix, line 30",
                                               "after glTranslatef, line 31",
                                               "after glPushMatrix, line 45",
                                               "after glRotatef, line 46",
                                               "eye coordinates",
                                               "clip coordinates",
                                               "normalized device coordinates (NDC)",
                                               "window coordinates: pixels from the lower left, and the depth"};
    EXPECT_EQ(stages, expected) << table;
    EXPECT_EQ(address(), "en/programs/gableshift.html?vertex=7,-1");

    // The roof is drawn after the last pop: its vertices went through the
    // identity alone, and the same corner as the body's, (-15, 5), is the
    // second of that name.
    stage.press("button.vertex[data-line=\"81\"]");
    EXPECT_EQ(address(), "en/programs/gableshift.html?vertex=-15,5@2");
    const std::string roof = text("#live-vertex-table");
    EXPECT_TRUE(contains(roof, "after glLoadIdentity, line 26") && !contains(roof, "after glTranslatef"))
        << "the roof's corner went through the body's shift:\n"
        << roof;
    open("en/programs/gableshift.html?vertex=-15,5@2");
    EXPECT_EQ(
        stage.ask(
            {{"do", "attribute"}, {"selector", "button.vertex[data-line=\"81\"]"}, {"name", "aria-expanded"}})["value"],
        "true")
        << "the address did not choose the roof's corner again";

    // A click on the picture near a vertex follows that one: the window
    // element's top corner lands at (347.391, 256.691) from the lower left.
    stage.ask({{"do", "click"}, {"x", 349}, {"y", 450 - 256 + 2}});
    EXPECT_EQ(address(), "en/programs/gableshift.html?vertex=13,-1");
    EXPECT_TRUE(contains(text("#live-vertex-caption"), "The vertex (13, -1, 0) of line 58"))
        << "the page says: " << text("#live-vertex-caption");
    // And one far from every vertex changes nothing.
    stage.ask({{"do", "click"}, {"x", 20}, {"y", 20}});
    EXPECT_EQ(address(), "en/programs/gableshift.html?vertex=13,-1");
}

// --- the experiments --------------------------------------------------------

// Each experiment of the table (experiments/experiments.json), on its own
// program's page, checked as the desktop's are: against the notes of each
// language.
class EachExperiment : public Page, public ::testing::WithParamInterface<experiments::Experiment> {
public:
    // (Public, for the test to name them among the checks.)
    static std::string pageOf(const std::string& name) { return "en/programs/" + name + ".html"; }

    // The house's experiments that its first picture shows.
    void firstPicture(const experiments::Experiment& experiment)
    {
        open(pageOf(experiment.name));
        const Image picture = stage.picture();
        for (const predictions::Said& said : predictions::said(experiment.name)) {
            predictions::checkFirstPicture(experiment.name, picture, said);
        }
    }

    void everySize(const experiments::Experiment& experiment)
    {
        open(pageOf(experiment.name));
        predictions::checkProjectionSelected(stage.picture());
        predictions::checkProjectionSelected(resized(900, 450));
        predictions::checkProjectionSelected(resized(450, 900));
    }

    void afterTheOverflow(const experiments::Experiment& experiment)
    {
        open(pageOf(experiment.name));
        // A redraw every 100 ms: past the one at which the stack overflows.
        for (int ms = 0; ms < 40 * 100; ms += 100) {
            stage.advance(100);
        }
        const std::string printed = text("#output");
        for (const predictions::Said& said : predictions::said(experiment.name)) {
            predictions::checkStackOverflowPrinted(printed + "\n", said);
            predictions::checkStackOverflow(stage.picture(), said);
        }
    }

    void printed(const experiments::Experiment& experiment)
    {
        open(pageOf(experiment.name));
        const std::string printed = text("#output") + "\n";
        const std::vector<predictions::Said> said = predictions::said(experiment.name);
        const std::vector<std::string> blocks = predictions::printed(experiment.name);
        for (std::size_t i = 0; i < said.size(); ++i) {
            predictions::checkPrintedMatrix(printed, said[i], blocks[i]);
        }
    }

    void squareThenWide(const experiments::Experiment& experiment)
    {
        open(pageOf(experiment.name));
        const teapot::Measured square = teapotOn(stage);
        stage.resize(900, 450, "button");
        const teapot::Measured wide = teapotOn(stage);
        for (const predictions::Said& said : predictions::said(experiment.name)) {
            predictions::checkFixedAspect(square, wide, said);
        }
    }

    void besideTheOriginal(const experiments::Experiment& experiment)
    {
        open(kSpinwire.page);
        const teapot::Measured original = teapotOn(stage);
        open(pageOf(experiment.name));
        const teapot::Measured changed = teapotOn(stage);
        for (const predictions::Said& said : predictions::said(experiment.name)) {
            predictions::checkBesideTheOriginal(experiment.name, original, changed, said);
        }
    }

    void wideThenNarrow(const experiments::Experiment& experiment)
    {
        open(pageOf(experiment.name));
        stage.resize(900, 450, "button");
        const teapot::Measured wide = teapotOn(stage);
        for (const predictions::Said& said : predictions::said("wide-lens")) {
            predictions::checkIntegerAspectWide(wide, said);
        }
        const predictions::Said said = predictions::said(experiment.name).front();
        for (const auto& size :
             std::vector<std::pair<int, int>>{{static_cast<int>(said[0]), static_cast<int>(said[1])}, {333, 517}}) {
            const std::size_t before = turns().size();
            stage.resize(size.first, size.second, "mouse");
            stage.advance(kStepMs);
            // A blank canvas is also what no frame looks like: the frames the
            // program drew at this size are counted by the turns it set.
            ASSERT_GT(turns().size(), before) << "no frame was drawn at " << size.first << " x " << size.second;
            for (const predictions::Said& each : predictions::said(experiment.name)) {
                predictions::checkIntegerAspectNarrow(stage.picture(), each);
            }
        }
    }
};

TEST_P(EachExperiment, ShowsWhatTheNotesSayInEveryLanguage)
{
    const experiments::Experiment& experiment = GetParam();
    using Check = void (EachExperiment::*)(const experiments::Experiment&);
    const std::vector<std::pair<std::string, Check>> checks = {
        {"first-picture", &EachExperiment::firstPicture},
        {"every-size", &EachExperiment::everySize},
        {"after-the-overflow", &EachExperiment::afterTheOverflow},
        {"printed", &EachExperiment::printed},
        {"square-then-wide", &EachExperiment::squareThenWide},
        {"beside-the-original", &EachExperiment::besideTheOriginal},
        {"wide-then-narrow", &EachExperiment::wideThenNarrow}};
    const auto found =
        std::find_if(checks.begin(), checks.end(), [&](const auto& each) { return each.first == experiment.check; });
    ASSERT_NE(found, checks.end()) << "experiments.json gives " << experiment.name << " the check \""
                                   << experiment.check << "\", which this test does not know";
    (this->*found->second)(experiment);
}

INSTANTIATE_TEST_SUITE_P(Table, EachExperiment, ::testing::ValuesIn(experiments::table()), [](const auto& info) {
    std::string name = info.param.name;
    std::replace(name.begin(), name.end(), '-', '_');
    return name;
});

// Each experiment's page runs the program as it is beside the changed copy,
// under the notes' words for the change.
TEST_F(Page, AnExperimentsPageRunsTheProgramBesideItsChangedCopy)
{
    open("en/turn-first.html", {"programs/gableshift.html", "programs/turn-first.html"});
    const std::string words = text("main");
    // The notes' lines, joined where they break them, as the page shows them.
    for (const char* notes :
         {"1. Rotate first, then translate\n", "glRotatef(30.0f, 0.0f, 0.0f, 1.0f);   // new",
          "Its centre, (0, −5) in its own coordinates, goes to (10, −5)", "the body's centre lands at (11.16, 0.67)"}) {
        EXPECT_TRUE(contains(words, notes)) << "the page does not say \"" << notes << "\"; it says:\n" << words;
    }
    for (const char* frame : {"programs/gableshift.html", "programs/turn-first.html"}) {
        EXPECT_EQ(stage.title(frame), kGableshift.title) << frame;
        const Image picture = stage.picture(frame);
        EXPECT_GT(count(picture, house::kBlue), 0u) << frame << " drew no house; " << keep(picture, frame);
    }
}

// --- the view from outside, and the exercises --------------------------------

Json script(browser::Stage& stage, const std::string& expression)
{
    return stage.ask({{"do", "script"}, {"expression", expression}})["value"];
}

class ViewFromOutside : public LiveSource {
protected:
    // Opens the view under spinwire's window, and waits for its first picture.
    void openTheView()
    {
        open(kSpinwire.page);
        stage.press("#outside > summary");
        ASSERT_TRUE(theViewHasDrawn()) << "the view from outside drew nothing once opened";
    }

    // Whether the view, once opened, draws its first picture (the page's
    // clock moved on meanwhile where it is paused).
    bool theViewHasDrawn(bool pausedClock = true)
    {
        const Json drawn = eventually(
            [&] {
                if (pausedClock) {
                    stage.advance(kFrameMs);
                }
                return script(stage, "!!(window.outsideView && window.outsideView.project([0, 0, 0]))");
            },
            [](const Json& seen) { return seen == true; });
        return drawn == true;
    }

    // Where a point of the program's eye coordinates falls on the view's
    // canvas, in CSS pixels; null where it is behind the view's camera.
    Json projected(double x, double y, double z)
    {
        std::ostringstream expression;
        expression << "(() => { const p = window.outsideView.project([" << x << ", " << y << ", " << z
                   << "]); const c = document.getElementById('outside-canvas'); return p && p[2] > 0 && p[0] > 6 && "
                      "p[1] > 6 && p[0] < c.clientWidth - 6 && p[1] < c.clientHeight - 6 ? [p[0], p[1]] : null; })()";
        return script(stage, expression.str());
    }

    // How many pixels within 3 of a point on the canvas are of a colour:
    // "volume" (the volume's edges, #1f5fbf) or "outside" (what lies
    // outside it, red).
    int pixelsOf(const std::string& colour, const Json& at = nullptr)
    {
        const std::string test = colour == "volume" ? "d[i] < 110 && d[i + 1] < 160 && d[i + 2] > 150"
                                                    : "d[i] > 170 && d[i + 1] < 60 && d[i + 2] < 90";
        std::ostringstream expression;
        expression << "(() => { const c = document.getElementById('outside-canvas'); const r = window.devicePixelRatio "
                      "|| 1; const g = c.getContext('2d'); ";
        if (at.is_null()) {
            expression << "const d = g.getImageData(0, 0, c.width, c.height).data; ";
        } else {
            expression << "const d = g.getImageData(Math.round(" << at[0].get<double>() << " * r) - 3, Math.round("
                       << at[1].get<double>() << " * r) - 3, 7, 7).data; ";
        }
        expression << "let n = 0; for (let i = 0; i < d.length; i += 4) { if (" << test << ") n += 1; } return n; })()";
        return script(stage, expression.str()).get<int>();
    }

    // A point of the frustum's upper right edge, from the near plane to
    // the far one, worked out from gluPerspective's arguments (the window
    // is square: the aspect is 1), that the view shows on its canvas.
    Json edgePoint(double fovyDegrees, double zNear, double zFar)
    {
        // (The farthest that is on it: near the camera, every frustum's
        // edges meet.)
        const double slope = std::tan(fovyDegrees * M_PI / 360.0);
        for (int step = 40; step >= 0; --step) {
            const double depth = zNear + (zFar - zNear) * step / 40.0;
            Json at = projected(depth * slope, depth * slope, -depth);
            if (!at.is_null()) {
                return at;
            }
        }
        return nullptr;
    }
};

// The frustum's edge is drawn where gluPerspective's numbers put it, and
// moves with them; the near plane's cut shows what is outside, and says so.
TEST_F(ViewFromOutside, FollowsTheFieldOfViewAndTheNearPlaneAndShowsTheCut)
{
    openTheView();
    const Json edge45 = edgePoint(45, 0.5, 500);
    ASSERT_FALSE(edge45.is_null()) << "no point of the frustum's upper right edge is on the view's canvas";
    EXPECT_GT(pixelsOf("volume", edge45), 0) << "no edge drawn at " << edge45.dump() << ", where fovy 45 puts it";
    // Unturned, the spout's tip reaches x = 1.07 w in clip coordinates,
    // just past the right plane: a dash too short to count its pixels in
    // every engine, but said.
    EXPECT_LT(pixelsOf("outside"), 100) << "more than the spout's tip is drawn as outside";
    EXPECT_TRUE(contains(text("#outside-description"), "x ≤ w (the right plane)")) << text("#outside-description");
    EXPECT_TRUE(contains(text("#outside-description"), "opens 45° high")) << text("#outside-description");

    type("gluPerspective fovy", "90");
    stage.advance(kFrameMs);
    const Json edge90 = edgePoint(90, 0.5, 500);
    ASSERT_FALSE(edge90.is_null()) << "at fovy 90, no point of the edge is on the canvas";
    EXPECT_GT(pixelsOf("volume", edge90), 0) << "no edge drawn at " << edge90.dump() << ", where fovy 90 puts it";
    EXPECT_EQ(pixelsOf("volume", edge45), 0)
        << "the edge is still drawn at " << edge45.dump() << ", where fovy 45 put it";
    EXPECT_TRUE(contains(text("#outside-description"), "opens 90° high")) << text("#outside-description");
    EXPECT_EQ(pixelsOf("outside"), 0) << "at fovy 90 the whole teapot is inside, yet something is drawn as outside";
    EXPECT_TRUE(contains(text("#outside-description"), "Everything the program draws lies inside it"))
        << text("#outside-description");

    // The near plane at 160 cuts the teapot's nearer half: its top edge
    // (y = 160 tan 22.5° = 66.27, z = -160) is drawn, and the part before
    // it is drawn as outside, and said to be.
    type("gluPerspective fovy", "45");
    type("gluPerspective zNear", "160");
    stage.advance(kFrameMs);
    const Json nearTop = projected(0, 160 * std::tan(M_PI / 8), -160);
    ASSERT_FALSE(nearTop.is_null()) << "the near plane's top edge is not on the canvas";
    EXPECT_GT(pixelsOf("volume", nearTop), 0) << "no near plane drawn at " << nearTop.dump();
    EXPECT_GT(pixelsOf("outside"), 300)
        << "the near plane at 160 cuts the teapot in half, but little is drawn as outside";
    EXPECT_TRUE(contains(text("#outside-description"), "z ≥ −w (the near plane)")) << text("#outside-description");
    expectNoPageErrors();
}

// The keyboard alone opens the view, reaches it, turns it, brings it
// nearer, and puts it back.
// A far plane nearer than the near one still bounds a volume, between
// the two, with its depth reversed: GL's clipper keeps what lies there.
// A far plane behind the camera leaves none, and the page says which.
TEST_F(ViewFromOutside, AFarPlaneNearerThanTheNearOneIsAVolumeReversed)
{
    openTheView();
    type("gluPerspective zFar", "0.1");
    stage.advance(kFrameMs);
    const std::string reversed = text("#outside-description");
    EXPECT_TRUE(contains(reversed, "its depth runs backwards")) << reversed;
    EXPECT_FALSE(contains(reversed, "no view volume")) << reversed;
    EXPECT_GT(pixelsOf("volume"), 0) << "the volume from 0.1 to 0.5 is not drawn";

    type("gluPerspective zFar", "-1");
    stage.advance(kFrameMs);
    const std::string behind = text("#outside-description");
    EXPECT_TRUE(contains(behind, "its far plane is at 0, or behind the camera")) << behind;
    expectNoPageErrors();
}

TEST_F(ViewFromOutside, TheKeyboardOpensTurnsAndPutsItBack)
{
    open(kSpinwire.page);
    stage.ask({{"do", "blur"}});
    const auto tabTo = [&](const std::string& what) {
        for (int tabs = 0; tabs < 30 && stage.focused()["what"] != what; ++tabs) {
            stage.key("Tab");
        }
        return stage.focused()["what"] == what;
    };
    ASSERT_TRUE(tabTo("summary:The view volume, from outside")) << "Tab does not reach the view's heading";
    stage.key("Enter");
    ASSERT_TRUE(theViewHasDrawn()) << "Enter on the view's heading did not open it";
    ASSERT_TRUE(tabTo("#outside-canvas")) << "Tab does not reach the view";
    // (A page whose window is not the one in front shows no focus at all:
    // WebKitGTK's, in a long run, may not be.)
    if (script(stage, "document.hasFocus()") == true) {
        EXPECT_TRUE(stage.focused()["shown"].get<bool>()) << "the view has the focus, but does not show it";
    }
    const Json before = projected(0, 0, 0);
    ASSERT_FALSE(before.is_null()) << "the program's camera is not on the view's canvas";
    stage.key("ArrowLeft");
    stage.key("+");
    stage.advance(kFrameMs);
    const Json turned = projected(0, 0, 0);
    EXPECT_NE(turned, before) << "the arrow and + keys left the view as it was";
    stage.key("0");
    stage.advance(kFrameMs);
    // (Fitted anew to the teapot, which has turned meanwhile: nearly the same.)
    const Json back = projected(0, 0, 0);
    ASSERT_FALSE(back.is_null()) << "after 0, the camera is not on the canvas";
    EXPECT_NEAR(back[0].get<double>(), before[0].get<double>(), 2) << "0 did not put the view back";
    EXPECT_NEAR(back[1].get<double>(), before[1].get<double>(), 2) << "0 did not put the view back";
}

// On a phone, in Portuguese, with an exercise, its hint and answer, and
// the view from outside all open: the page fits, and axe finds nothing.
TEST_F(ViewFromOutside, AnExerciseAndTheViewFitOnAPhoneAndAxeFindsNothing)
{
    // (On a running clock: axe waits on timers of its own.)
    opened = stage.open("pt-BR/programs/spinwire.html?exercise=teapot-reaches-the-bottom", View{390, 844, true},
                        {{"clock", "running"}});
    stage.ask({{"do", "wait"}, {"for", "running"}, {"frame", ""}});
    stage.press("#outside > summary", pointer());
    ASSERT_TRUE(theViewHasDrawn(false)) << "the view from outside drew nothing once opened";
    ASSERT_TRUE(theExerciseHasCome(false));
    stage.press("#exercise-hint", pointer());
    stage.press("#exercise-show-answer", pointer());
    stage.press("#exercise-check", pointer());
    EXPECT_TRUE(contains(text("#exercise-result"), "Ainda sobra espaço embaixo do bule")) << text("#exercise-result");
    EXPECT_TRUE(contains(text("#outside-description"), "O volume de visualização é um tronco de pirâmide"))
        << text("#outside-description");
    const Json checked = stage.ask({{"do", "layout-check"}});
    EXPECT_TRUE(checked["problems"].empty()) << checked["problems"].dump(2);
    EXPECT_EQ(checked["overflow"], 0) << "the page is wider than a phone's screen";
    const Json violations = stage.ask({{"do", "axe"}}, std::chrono::seconds(120))["violations"];
    EXPECT_TRUE(violations.empty()) << violations.dump(2);
    expectNoPageErrors();
}

// Each exercise, in each language, on one page: its answer's numbers,
// typed into the live source, are accepted; each wrong answer it foresees
// is refused with its explanation; and the numbers it starts from (the
// program's own, unless it names others) are refused too, in one
// language: each asks for a change, and a condition that always holds
// would show there.
struct ExerciseTry {
    Json numbers;
    std::string verdict;
    std::string says;  // the explanation expected, or "" for the page's own
};

struct ExerciseInALanguage {
    std::string exercise;
    std::string program;
    std::string language;
    std::vector<ExerciseTry> tries;
    friend void PrintTo(const ExerciseInALanguage& each, std::ostream* out)
    {
        *out << each.language << " " << each.exercise;
    }
};

std::vector<ExerciseInALanguage> exercisesInEachLanguage()
{
    std::ifstream file(EXERCISES_PATH);
    const Json exercises = Json::parse(file).at("exercises");
    std::vector<ExerciseInALanguage> all;
    for (const std::string language : {"en", "pt-BR"}) {
        for (const Json& exercise : exercises) {
            ExerciseInALanguage each{exercise["name"], exercise["program"], language, {}};
            // (Each try's numbers over those the exercise starts with.)
            const Json start = exercise.value("start", Json::object());
            const auto from = [&](const Json& numbers) {
                Json tried = start;
                tried.update(numbers);
                return tried;
            };
            // (Whether the start is refused is the same arithmetic in
            // either language: it is tried in one.)
            if (language == "en") {
                each.tries.push_back({start, "wrong", ""});
            }
            each.tries.push_back({from(exercise["answer"]), "right", ""});
            for (const Json& wrong : exercise["wrong"]) {
                each.tries.push_back({from(wrong["try"]), "wrong", wrong[language]});
            }
            all.push_back(each);
        }
    }
    return all;
}

constexpr int kMomentMs = 250;

class EachExercise : public LiveSource, public ::testing::WithParamInterface<ExerciseInALanguage> {};

TEST_P(EachExercise, IsCheckedByRunningTheProgram)
{
    if (engineName != kArithmeticEngine) {
        GTEST_SKIP() << "the same JavaScript arithmetic in every engine: checked in " << kArithmeticEngine;
    }
    const ExerciseInALanguage& each = GetParam();
    open(each.language + "/programs/" + each.program + ".html?exercise=" + each.exercise);
    ASSERT_TRUE(theExerciseHasCome()) << each.exercise;
    for (const ExerciseTry& tried : each.tries) {
        const std::string numbers = tried.numbers.empty() ? "the program's own numbers" : tried.numbers.dump();
        SCOPED_TRACE(each.exercise + " in " + each.language + ", with " + numbers);
        stage.press("#live-reset-all");
        for (const auto& [name, value] : tried.numbers.items()) {
            // Typed as a reader of the language writes a number, with a
            // decimal comma in Portuguese; the source shows C's point.
            const std::string selector = "input.live[data-name=\"" + name + "\"]";
            std::string written = value.dump();
            if (each.language == "pt-BR") {
                std::replace(written.begin(), written.end(), '.', ',');
            }
            stage.ask({{"do", "type"}, {"selector", selector}, {"text", written}});
            EXPECT_EQ(typed(selector), value.dump()) << name << " typed as " << written;
        }
        // A learner's moment between the last key and Check: long enough
        // for a timer set before the change to come round and take its new
        // period, and for the teapot to turn on a little, as it does.
        stage.advance(kMomentMs);
        stage.press("#exercise-check");
        const std::string verdict =
            stage.ask({{"do", "attribute"}, {"selector", "#exercise-result"}, {"name", "data-verdict"}})["value"];
        EXPECT_EQ(verdict, tried.verdict) << "the page says: " << text("#exercise-result");
        if (!tried.says.empty()) {
            EXPECT_EQ(text("#exercise-result"), tried.says);
        }
    }
    expectNoPageErrors();
}

INSTANTIATE_TEST_SUITE_P(Table, EachExercise, ::testing::ValuesIn(exercisesInEachLanguage()), [](const auto& info) {
    std::string name = info.param.language + "_" + info.param.exercise;
    for (char& c : name) {
        if (!std::isalnum(static_cast<unsigned char>(c))) {
            c = '_';
        }
    }
    return name;
});

// An exercise the address names but the program has not is said so; the
// hints come one at a time, and the answer only when asked for, with a
// link that opens the program with its numbers.
TEST_F(LiveSource, AnExercisesHintsAndAnswerComeWhenAskedAndAnUnknownOneIsSaid)
{
    open("en/programs/gableshift.html?exercise=no-such-exercise");
    const Json said = eventually([&] { return Json(text("#exercise-result")); },
                                 [](const Json& seen) { return !seen.get<std::string>().empty(); });
    EXPECT_TRUE(contains(said.get<std::string>(), "“no-such-exercise”, which this program does not have")) << said;

    open("en/programs/gableshift.html?exercise=door-upright");
    ASSERT_TRUE(theExerciseHasCome());
    EXPECT_EQ(stage.ask({{"do", "count"}, {"selector", "#exercise-hints li"}})["count"], 0);
    stage.press("#exercise-hint");
    EXPECT_EQ(stage.ask({{"do", "count"}, {"selector", "#exercise-hints li"}})["count"], 1);
    EXPECT_EQ(stage.ask({{"do", "count"}, {"selector", "#exercise-answer:not([hidden])"}})["count"], 0)
        << "the answer is shown before it is asked for";
    stage.press("#exercise-show-answer");
    EXPECT_TRUE(contains(text("#exercise-answer-text"), "An angle of 0")) << text("#exercise-answer-text");
    const std::string link =
        stage.ask({{"do", "attribute"}, {"selector", "#exercise-answer-link"}, {"name", "href"}})["value"];
    ASSERT_EQ(link, "?exercise=door-upright&glRotatef.angle=0");
    open("en/programs/gableshift.html" + link);
    ASSERT_TRUE(theExerciseHasCome());
    stage.press("#exercise-check");
    EXPECT_TRUE(contains(text("#exercise-result"), "Right")) << text("#exercise-result");

    // Its pixels are a 450 × 450 window's: at another size the page says so.
    resized(900, 450);
    stage.press("#exercise-check");
    EXPECT_TRUE(contains(text("#exercise-result"), "a 450 × 450 window")) << text("#exercise-result");

    // A point in what the page says is written as the notes of its
    // language write one: in Portuguese, "(−4; 0)", never "(-4,0)", which
    // reads as a decimal there.
    for (const auto& [language, point] :
         {std::pair<std::string, std::string>{"en", "(−4, −14.5)"}, {"pt-BR", "(−4; −14,5)"}}) {
        open(language + "/programs/gableshift.html?exercise=door-upright");
        ASSERT_TRUE(theExerciseHasCome());
        stage.press("#exercise-check");
        const std::string said = text("#exercise-result");
        EXPECT_TRUE(contains(said, point)) << "in " << language << ", the page says: " << said;
        EXPECT_FALSE(contains(said, "-4,-14.5")) << "in " << language << ", the page says: " << said;
    }
}

}  // namespace

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "--engine=", 9) == 0) {
            engineName = argv[i] + 9;
        }
    }
    std::cout << "The pages in " << engineName << ".\n";
    ::testing::AddGlobalTestEnvironment(new EndTheStage);
    return RUN_ALL_TESTS();
}
