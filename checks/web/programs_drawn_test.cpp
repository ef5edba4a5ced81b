// What each program draws in the page, checked as the desktop's window is:
// the house's parts where their transformations put them, the teapot's
// turn and its shape at every size.
#include "page_fixture.h"

namespace webtest {
namespace {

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

}  // namespace
}  // namespace webtest
