// Both programs and the experiments as built for the browser, each on its
// page in the system's Chromium (headless, WebGL in software): what a
// person sees there and can do, checked with the same checks as the
// desktop's windows. The page's clock is paused, so that time moves only
// as the test says: a step of the turn or a frame is a number of
// milliseconds advanced, not a wait.

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "browser_stage.h"
#include "house.h"
#include "predictions.h"
#include "program_window.h"
#include "teapot.h"
#include "window_testing.h"

namespace {

using browser::Json;
using xstage::Image;
using xstage::keep;

// One frame of the page's animation clock, and one step of the turn.
constexpr int kFrameMs = 17;
constexpr int kStepMs = 60;

class Page : public ::testing::Test {
protected:
    browser::Stage stage{SITE_PATH, CHROMIUM_PATH};

    // Opens the page and lets it draw its first frame.
    void open(const std::string& page)
    {
        stage.open(page);
        stage.title();  // the program has started once its title is shown
        stage.advance(kFrameMs);
    }

    // Resizes the window, by its buttons or by dragging its corner, and
    // lets the program draw at the new size.
    Image resized(int width, int height, const std::string& by = "button")
    {
        stage.resize(width, height, by);
        stage.advance(kFrameMs);
        return stage.picture();
    }

    // The turns drawn so far, in degrees.
    std::vector<double> turns()
    {
        std::vector<double> degrees;
        for (const Json& turn : stage.state()["turns"].array()) {
            degrees.push_back(turn["degrees"].number());
        }
        return degrees;
    }

    void expectNoPageErrors()
    {
        const Json state = stage.state();
        EXPECT_TRUE(state["pageErrors"].array().empty()) << "the page reported errors: " << state["pageErrors"].text;
    }
};

// --- both programs --------------------------------------------------------

struct Program {
    const char* page;
    const char* title;
    friend void PrintTo(const Program& program, std::ostream* out) { *out << program.page; }
};

class EachProgram : public Page, public ::testing::WithParamInterface<Program> {};

TEST_P(EachProgram, TitleBarShowsTheWindowsTitleExactly)
{
    stage.open(GetParam().page);
    EXPECT_EQ(stage.title(), GetParam().title);
}

TEST_P(EachProgram, EscapeEndsItWithStatusZero)
{
    open(GetParam().page);
    stage.key("Escape");
    const Json state = stage.state();
    ASSERT_FALSE(state["exitStatus"].isNull()) << "the runtime reported no exit after Escape: " << state.text;
    EXPECT_EQ(state["exitStatus"].string(), "0");
    EXPECT_TRUE(state["ended"].boolean()) << "the page does not say that the program ended";
    EXPECT_FALSE(state["windowShown"].boolean()) << "the window is still shown after the program ended";
    EXPECT_TRUE(state["pageErrors"].array().empty()) << "the page reported errors: " << state["pageErrors"].text;

    // Ended means ended: no more frames, whatever time passes.
    const std::size_t drawn = state["turns"].array().size();
    stage.advance(10 * kStepMs);
    EXPECT_EQ(stage.state()["turns"].array().size(), drawn) << "frames were drawn after the program ended";

    // And the page offers to start it again, from the beginning.
    stage.ask(R"({"do": "start-again"})");
    EXPECT_EQ(stage.title(), GetParam().title);
    stage.advance(kFrameMs);
    const Json again = stage.state();
    EXPECT_TRUE(again["exitStatus"].isNull()) << again.text;
    EXPECT_TRUE(again["windowShown"].boolean()) << again.text;
    ASSERT_FALSE(again["turns"].array().empty()) << "no frame was drawn after starting again: " << again.text;
    EXPECT_EQ(again["turns"].array()[0]["degrees"].number(), 0.0) << again.text;
}

// Every kind of key but Escape, as Playwright names them: letters, digits,
// space, editing and function keys, arrows, and a shifted letter.
const std::vector<std::string>& keysOtherThanEscape()
{
    static const std::vector<std::string> keys = {
        "a",        "q",         "r",          "z",         "Shift+A",   "0",      "9",    "Space", "Enter",
        "Tab",      "+",         "-",          "Backspace", "Delete",    "Insert", "Home", "End",   "PageUp",
        "PageDown", "ArrowLeft", "ArrowRight", "ArrowUp",   "ArrowDown", "F1",     "F2",   "F3",    "F4",
        "F5",       "F6",        "F7",         "F8",        "F9",        "F10",    "F11",  "F12"};
    return keys;
}

void pressOtherKeysAndClick(browser::Stage& stage)
{
    for (const std::string& key : keysOtherThanEscape()) {
        stage.key(key);
    }
    for (const char* button : {"left", "middle", "right"}) {
        for (const auto& [x, y] : std::vector<std::pair<int, int>>{{225, 225}, {3, 3}}) {
            stage.ask(R"({"do": "click", "x": )" + std::to_string(x) + R"(, "y": )" + std::to_string(y) +
                      R"(, "button": ")" + button + "\"}");
        }
    }
    stage.ask(R"({"do": "wheel"})");
}

TEST_P(EachProgram, OtherKeysAndClicksChangeNothing)
{
    open(GetParam().page);
    const Image before = stage.picture();
    const std::vector<double> turnsBefore = turns();
    pressOtherKeysAndClick(stage);

    // No time has passed on the page's clock: nothing may have changed.
    const Image after = stage.picture();
    EXPECT_EQ(after, before) << keep(before, "before") << ", " << keep(after, "after");
    EXPECT_EQ(turns(), turnsBefore);
    const Json state = stage.state();
    EXPECT_TRUE(state["exitStatus"].isNull()) << "the program ended: " << state.text;
    EXPECT_TRUE(state["windowShown"].boolean());
    EXPECT_TRUE(state["pageErrors"].array().empty()) << "the page reported errors: " << state["pageErrors"].text;
}

INSTANTIATE_TEST_SUITE_P(Both, EachProgram,
                         ::testing::Values(Program{"gableshift.html",
                                                   "Diferentes transformações sobre os elementos da casa"},
                                           Program{"spinwire.html", "Animação de um teapot 3D"}),
                         [](const auto& info) {
                             const std::string page = info.param.page;
                             return page.substr(0, page.find('.'));
                         });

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
    open("gableshift.html");
    Image picture = stage.picture();
    if (shape.width != 450 || shape.height != 450) {
        picture = resized(shape.width, shape.height, shape.by);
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
                                           Shape{450, 900, "button"}, Shape{600, 300, "drag"}, Shape{310, 520, "drag"}),
                         [](const auto& info) {
                             return std::to_string(info.param.width) + "x" + std::to_string(info.param.height) + "by" +
                                    info.param.by;
                         });

// --- spinwire -----------------------------------------------------------------

// The teapot's measures over three steps of the turn (teapot.h).
teapot::Measured teapotOn(browser::Stage& stage)
{
    teapot::Measured measured;
    for (int i = 0; i < 3; ++i) {
        stage.advance(kStepMs);
        measured.add(stage.picture());
    }
    return measured;
}

TEST_F(Page, TeapotsFirstFrameIsUnturnedAndMatchesTheDesktopsFirstFrame)
{
    open("spinwire.html");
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
    RecordProperty("desktop_turn_degrees", static_cast<int>(same));
    RecordProperty("line_pixels_within_one_pixel_percent", std::to_string(withinOne * 100));
    RecordProperty("line_pixels_the_same_percent", std::to_string(exact * 100));
}

TEST_F(Page, TeapotTurnsOneDegreeAStepNeverSoonerThanEvery60Ms)
{
    open("spinwire.html");
    // Time moves a few milliseconds at a time, so that a frame drawn early
    // would be seen.
    const int elapsed = 20 * kStepMs;
    for (int ms = 0; ms < elapsed; ms += 4) {
        stage.advance(4);
    }
    const Json state = stage.state();
    const auto& drawn = state["turns"].array();
    const auto& timers = state["timers"].array();

    // Every step is one timer of 60 ms, each armed when the last one fired,
    // and the turn drawn after the n-th is n degrees: no step skipped, none
    // early.
    ASSERT_GE(timers.size(), 10u) << "the turn stopped: " << state.text;
    for (std::size_t i = 0; i + 1 < timers.size(); ++i) {
        const double armed = timers[i]["armedAt"].number();
        const double fired = timers[i]["firedAt"].number();
        EXPECT_GE(fired - armed, kStepMs) << "step " << i + 1 << " came early: " << state.text;
        EXPECT_EQ(timers[i + 1]["armedAt"].number(), fired)
            << "step " << i + 2 << " was not armed by step " << i + 1 << ": " << state.text;
    }
    ASSERT_FALSE(drawn.empty());
    for (std::size_t k = 0; k < drawn.size(); ++k) {
        EXPECT_EQ(drawn[k]["degrees"].number(), static_cast<double>(k)) << "frame " << k << ": " << state.text;
        if (k > 0 && k <= timers.size()) {
            EXPECT_GE(drawn[k]["at"].number(), timers[k - 1]["firedAt"].number())
                << "turn " << k << " was drawn before its step: " << state.text;
        }
    }
    // Each step that has fired long enough ago has been drawn.
    EXPECT_GE(drawn.size() + 1, timers.size()) << state.text;
}

class TeapotShapes : public Page, public ::testing::WithParamInterface<teapot::Resize> {};

TEST_P(TeapotShapes, ScalesWithTheHeightAndIsNeverStretched)
{
    const teapot::Resize shape = GetParam();
    open("spinwire.html");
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

// --- the experiments --------------------------------------------------------

// The house's experiments, each checked on its first picture.
struct HouseExperiment {
    const char* page;
    void (*check)(const Image&);
    friend void PrintTo(const HouseExperiment& experiment, std::ostream* out) { *out << experiment.page; }
};

class HouseExperiments : public Page, public ::testing::WithParamInterface<HouseExperiment> {};

TEST_P(HouseExperiments, ShowTheReadmesNumber)
{
    open(GetParam().page);
    GetParam().check(stage.picture());
}

INSTANTIATE_TEST_SUITE_P(
    Lessons, HouseExperiments,
    ::testing::Values(HouseExperiment{"try-turn-first.html", predictions::checkTurnFirst},
                      HouseExperiment{"try-door-about-its-centre.html", predictions::checkDoorAboutItsCentre},
                      HouseExperiment{"try-push-without-pop.html", predictions::checkPushWithoutPop}),
    [](const auto& info) {
        std::string name = info.param.page;
        name = name.substr(4, name.find('.') - 4);  // "try-NAME.html"
        for (char& c : name) {
            c = c == '-' ? '_' : c;
        }
        return name;
    });

TEST_F(Page, ProjectionSelected)
{
    open("try-projection-selected.html");
    predictions::checkProjectionSelected(stage.picture());
    predictions::checkProjectionSelected(resized(900, 450));
    predictions::checkProjectionSelected(resized(450, 900));
}

TEST_F(Page, FixedAspect)
{
    open("try-fixed-aspect.html");
    const teapot::Measured square = teapotOn(stage);
    stage.resize(900, 450, "button");
    predictions::checkFixedAspect(square, teapotOn(stage));
}

TEST_F(Page, WideLens)
{
    open("spinwire.html");
    const teapot::Measured seen45 = teapotOn(stage);
    open("try-wide-lens.html");
    predictions::checkWideLens(seen45, teapotOn(stage));
}

TEST_F(Page, IntegerAspect)
{
    open("try-integer-aspect.html");
    stage.resize(900, 450, "button");
    predictions::checkIntegerAspectWide(teapotOn(stage));
    for (const auto& [width, height] : std::vector<std::pair<int, int>>{{450, 900}, {333, 517}}) {
        const std::size_t before = turns().size();
        stage.resize(width, height, "drag");
        stage.advance(kStepMs);
        // A blank canvas is also what no frame looks like: the frames the
        // program drew at this size are counted by the turns it set.
        ASSERT_GT(turns().size(), before) << "no frame was drawn at " << width << " x " << height;
        predictions::checkIntegerAspectNarrow(stage.picture());
    }
}

// Each lesson's page runs the program as it is beside the changed copy,
// under the README's words for the change.
TEST_F(Page, LessonPageRunsTheProgramBesideItsChangedCopy)
{
    stage.open("turn-first.html");
    const std::string words = stage.ask(R"({"do": "text", "selector": "#explanation"})")["text"].string();
    // The README's lines, joined where it breaks them, as the page shows them.
    for (const char* readme : {"1. Turn first, then shift.", "glRotatef(30.0f, 0.0f, 0.0f, 1.0f);   // new",
                               "its centre, (0, −5) on the body, at (10 cos 30° + 5 sin 30°", "= (11.16, 0.67)",
                               "the roof: unchanged, drawn after the last pop."}) {
        EXPECT_NE(words.find(readme), std::string::npos) << "the page does not say \"" << readme << "\"; it says:\n"
                                                         << words;
    }
    for (const char* page : {"gableshift.html", "try-turn-first.html"}) {
        stage.ask(std::string(R"({"do": "frame", "name": ")") + page + "\"}");
        EXPECT_EQ(stage.title(), "Diferentes transformações sobre os elementos da casa") << page;
        stage.advance(kFrameMs);
        const Image picture = stage.picture();
        EXPECT_GT(count(picture, house::kBlue), 0u) << page << " drew no house; " << keep(picture, page);
    }
}

}  // namespace
