// The built house viewer, unchanged, on its own virtual X server with the
// real toolkit and Mesa: what a person sees and can do. The expected pixels
// are worked out from the house's geometry (house.h). What every program
// does alike (title, place, ending) is in checks/every_program/.

#include <algorithm>
#include <chrono>
#include <cmath>
#include <sstream>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "house.h"
#include "program_window.h"
#include "window_testing.h"

namespace {

using namespace xstage;
using namespace house;

class GableshiftWindow : public ::testing::Test {
protected:
    ProgramWindow program{PROGRAM_PATH};

    // The picture is drawn once and then left alone: wait for it to be there.
    Image drawing()
    {
        Image picture = program.waitForPicture([](const Image& p) { return count(p, kRed) > 0; });
        EXPECT_GT(count(picture, kRed), 0u)
            << "no roof was drawn; " << keep(picture, "drawing") << "; " << program.output();
        return picture;
    }
};

TEST_F(GableshiftWindow, EachElementShowsWhereItsTransformationPutsIt)
{
    checkEachElementShowsWhereItsTransformationPutsIt(drawing());
}

TEST_F(GableshiftWindow, TurnedWindowsCornerRisesAboveTheBodyAgainstTheBackground)
{
    checkTurnedWindowsCornerRisesAboveTheBodyAgainstTheBackground(drawing());
}

TEST_F(GableshiftWindow, WindowCrossStaysAxisAlignedWhereTheUnturnedWindowWouldBe)
{
    checkWindowCrossStaysAxisAlignedWhereTheUnturnedWindowWouldBe(drawing());
}

TEST_F(GableshiftWindow, RoofApexIsOnTheCentreLineAbout320PixelsUp)
{
    checkRoofApexIsOnTheCentreLineAbout320PixelsUp(drawing());
}

struct WindowShape {
    int width, height;
    friend void PrintTo(const WindowShape& shape, std::ostream* out) { *out << shape.width << " x " << shape.height; }
};

class GableshiftWindowShapes : public GableshiftWindow, public ::testing::WithParamInterface<WindowShape> {};

TEST_P(GableshiftWindowShapes, SameDrawingAtTheSameSizeInPixels)
{
    const Image square = drawing();
    const int width = GetParam().width;
    const int height = GetParam().height;
    program.x().resize(program.window(), width, height);
    program.waitForSize(width, height);

    // The 450 x 450 picture, centred, on white: the world's origin stays at
    // the window's centre, and a unit keeps its 5.625 pixels.
    const int dx = (width - 450) / 2, dy = (height - 450) / 2;
    auto matches = [&](const Image& p) {
        if (p.width != width || p.height != height) {
            return false;
        }
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                const bool inSquare = x >= dx && x < dx + 450 && y >= dy && y < dy + 450;
                if (p.at(x, y) != (inSquare ? square.at(x - dx, y - dy) : kWhite)) {
                    return false;
                }
            }
        }
        return true;
    };
    const Image resized = program.waitForPicture(matches);
    EXPECT_TRUE(matches(resized)) << "the " << width << " x " << height
                                  << " picture is not the 450 x 450 one centred on white; " << keep(square, "square")
                                  << ", " << keep(resized, "resized");

    // And from the geometry alone, independently of the first picture.
    checkEachElementShowsWhereItsTransformationPutsIt(resized);
}

INSTANTIATE_TEST_SUITE_P(Resized, GableshiftWindowShapes,
                         ::testing::Values(WindowShape{900, 450}, WindowShape{450, 900}), [](const auto& info) {
                             return std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
                         });

TEST_F(GableshiftWindow, DrawsOnlyWhenTheToolkitAsks)
{
    drawing();
    // The picture may show before the program has read the Expose its
    // window's mapping sent it (freeglut draws a new window once of its
    // own accord, and again for that Expose): the mark goes on once the
    // program has read everything and sleeps, waiting for more.
    const auto asleepBy = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!program.process().asleepWaitingForInput() && std::chrono::steady_clock::now() < asleepBy) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ASSERT_TRUE(program.process().asleepWaitingForInput()) << "the program never waits for input; " << program.output();
    // A mark painted behind the program's back survives as long as the
    // program draws nothing; a redraw would paint over it.
    program.x().paint(program.window(), 20, 20, 30, 30, kBlack);
    const double cpuBefore = program.process().cpuSeconds();
    std::this_thread::sleep_for(std::chrono::seconds(2));
    const Image idle = program.picture();
    EXPECT_EQ(count(idle, kBlack), 900u) << "the mark was drawn over while nothing happened; " << keep(idle, "idle");
    // Idle means asleep: a program that redraws or polls would use most of it.
    EXPECT_LT(program.process().cpuSeconds() - cpuBefore, 0.5);

    // The same mark goes once the window is exposed, which shows the check
    // above can see a redraw.
    program.x().expose(program.window());
    const Image redrawn = program.waitForPicture([](const Image& p) { return count(p, kBlack) == 0; });
    EXPECT_EQ(count(redrawn, kBlack), 0u) << "no redraw after an expose; " << keep(redrawn, "exposed");
}

TEST_F(GableshiftWindow, OtherKeysAndClicksChangeNothing)
{
    const Image before = drawing();
    const Geometry where = program.x().geometry(program.window());
    pressOtherKeysAndClick(program);
    // Give a wrongly handled key time to show.
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    ASSERT_TRUE(program.process().running()) << program.output();
    EXPECT_EQ(program.x().geometry(program.window()), where);
    const Image after = program.picture();
    EXPECT_EQ(after, before) << keep(before, "before") << ", " << keep(after, "after");
}

TEST_F(GableshiftWindow, ResizeStormAndKeyFloodLeaveItRunningAndDrawingRightly)
{
    const Image before = drawing();
    resizeStorm(program);
    keyFlood(program, 400);
    program.x().resize(program.window(), 450, 450);
    program.waitForSize(450, 450);
    ASSERT_TRUE(program.process().running()) << program.output();

    const Image after = program.waitForPicture([&](const Image& p) { return p == before; });
    EXPECT_EQ(after, before) << "the drawing differs after the storm; " << keep(before, "before") << ", "
                             << keep(after, "after");
    EXPECT_TRUE(program.process().running()) << program.output();
}

}  // namespace
