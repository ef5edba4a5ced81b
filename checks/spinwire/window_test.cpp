// The built teapot viewer, unchanged, on its own virtual X server with the
// real toolkit and Mesa: what a person sees and can do. What every program
// does alike (title, place, ending) is in checks/every_program/.

#include <chrono>
#include <cmath>
#include <set>
#include <sstream>
#include <thread>

#include <gtest/gtest.h>

#include "program_window.h"
#include "teapot.h"
#include "window_testing.h"

namespace {

using namespace xstage;
using namespace teapot;

class SpinwireWindow : public ::testing::Test {
protected:
    ProgramWindow program{PROGRAM_PATH};

    Image firstFrame()
    {
        Image frame = program.waitForPicture(hasFrame);
        EXPECT_TRUE(hasFrame(frame)) << "no frame was drawn; " << keep(frame, "first") << "; " << program.output();
        return frame;
    }

    Image newFrame(const Image& last)
    {
        Image frame = program.waitForPicture([&](const Image& p) { return p != last; });
        EXPECT_NE(frame, last) << "no new frame was drawn; " << keep(last, "last");
        return frame;
    }

    // The narrowest knob of a few frames is the knob's own (teapot.h).
    Measured measure(Image frame)
    {
        Measured result;
        for (int i = 0; i < 3; ++i) {
            frame = newFrame(frame);
            result.add(frame);
        }
        return result;
    }
};

TEST_F(SpinwireWindow, DrawsABlackWireTeapotOnWhite)
{
    const Image frame = firstFrame();
    std::string other;
    EXPECT_TRUE(onlyBlackAndWhite(frame, &other)) << "found " << other << "; " << keep(frame, "frame");

    // A wireframe: plenty of black lines, but mostly background.
    const double blackShare = static_cast<double>(count(frame, kBlack)) / static_cast<double>(frame.pixels.size());
    EXPECT_GT(blackShare, 0.03) << keep(frame, "frame");
    EXPECT_LT(blackShare, 0.40) << keep(frame, "frame");

    // Near the middle, as the camera looks at the teapot's origin, and whole
    // from lid to base (the spout may reach past the sides at some angles).
    const Box teapot = boundsOf(frame, kBlack);
    EXPECT_TRUE(teapot.top > 0 && teapot.bottom < 449)
        << "the teapot touches the window's top or bottom: " << describe(teapot) << "; " << keep(frame, "frame");
    EXPECT_NEAR(teapot.centreY(), 225, 45) << describe(teapot) << "; " << keep(frame, "frame");
    EXPECT_NEAR(teapot.centreX(), 225, 75) << describe(teapot) << "; " << keep(frame, "frame");
}

TEST_F(SpinwireWindow, ThePictureTurnsAndKeepsItsHeight)
{
    // The teapot turns about its vertical axis: its outline narrows and
    // widens, while the lid's top and the base stay where they are.
    const Image first = firstFrame();
    std::set<int> widths = {boundsOf(first, kBlack).width()};
    const int height = boundsOf(first, kBlack).height();
    Image last = first;
    const auto deadline = std::chrono::steady_clock::now() + kPatience;
    while (widths.size() < 4 && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        last = program.picture();
        const Box box = boundsOf(last, kBlack);
        widths.insert(box.width());
        ASSERT_NEAR(box.height(), height, 2)
            << "the outline's height changed while turning; " << keep(first, "first") << ", " << keep(last, "last");
    }
    EXPECT_GE(widths.size(), 4u) << "the outline took fewer than 4 widths in " << kPatience.count() << " ms; "
                                 << keep(first, "first") << ", " << keep(last, "last");
}

class SpinwireWindowShapes : public SpinwireWindow, public ::testing::WithParamInterface<Resize> {};

TEST_P(SpinwireWindowShapes, TeapotScalesWithTheHeightAndIsNeverStretched)
{
    const Resize shape = GetParam();
    const Measured square = measure(firstFrame());

    program.x().resize(program.window(), shape.width, shape.height);
    Image frame = program.waitForSize(shape.width, shape.height);
    // A frame or two may have been drawn before the program saw the resize.
    frame = newFrame(newFrame(frame));
    const Measured resized = measure(frame);
    checkResized(square, resized, shape.width, shape.height, shape.scale);
}

INSTANTIATE_TEST_SUITE_P(Resized, SpinwireWindowShapes,
                         ::testing::Values(Resize{900, 450, 1.0}, Resize{450, 900, 2.0}, Resize{450, 225, 0.5},
                                           Resize{225, 450, 1.0}),
                         [](const auto& info) {
                             return std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
                         });

TEST_F(SpinwireWindow, OtherKeysAndClicksChangeNothing)
{
    const Geometry before = program.x().geometry(program.window());
    firstFrame();
    pressOtherKeysAndClick(program);

    // Still there, where it was, and still turning.
    const Image after = program.picture();
    ASSERT_TRUE(program.process().running()) << program.output();
    EXPECT_EQ(program.x().geometry(program.window()), before);
    const Image later = program.waitForPicture([&](const Image& p) { return p != after; });
    EXPECT_NE(later, after) << "the picture stopped changing; " << keep(after, "after");
    EXPECT_TRUE(program.process().running()) << program.output();
}

TEST_F(SpinwireWindow, ResizeStormAndKeyFloodLeaveItRunningAndDrawingRightly)
{
    const Measured before = measure(firstFrame());
    resizeStorm(program);
    keyFlood(program, 400);
    program.x().resize(program.window(), 450, 450);
    program.waitForSize(450, 450);
    ASSERT_TRUE(program.process().running()) << program.output();

    // Once the program has worked through the storm, the teapot is as it was.
    const Image settled = program.waitForPicture([&](const Image& p) {
        return p.width == 450 && p.height == 450 && boundsOf(p, kBlack).height() == before.height;
    });
    const Measured after = measure(settled);
    std::string other;
    EXPECT_TRUE(onlyBlackAndWhite(after.frame, &other)) << "found " << other << "; " << keep(after.frame, "after");
    EXPECT_EQ(after.height, before.height) << keep(before.frame, "before") << ", " << keep(after.frame, "after");
    EXPECT_TRUE(after.knob.left == before.knob.left && after.knob.top == before.knob.top &&
                after.knob.width() == before.knob.width())
        << "the knob was " << describe(before.knob) << " and is " << describe(after.knob) << "; "
        << keep(before.frame, "before") << ", " << keep(after.frame, "after");
    EXPECT_TRUE(program.process().running()) << program.output();
}

}  // namespace
