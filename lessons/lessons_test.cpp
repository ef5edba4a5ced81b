// The README's experiments, each a program changed in one place, run on a
// virtual X server: each must show the number the README predicts
// (predictions.h).

#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "house.h"
#include "predictions.h"
#include "program_window.h"
#include "teapot.h"
#include "window_testing.h"

namespace {

using namespace xstage;
using namespace predictions;

Image houseOf(ProgramWindow& program)
{
    Image picture = program.waitForPicture([](const Image& p) { return count(p, house::kBlue) > 0; });
    EXPECT_GT(count(picture, house::kBlue), 0u) << "no body was drawn; " << program.output();
    return picture;
}

// The teapot's measures over a few frames (teapot.h).
teapot::Measured teapotOf(ProgramWindow& program)
{
    teapot::Measured teapot;
    Image last = program.waitForPicture([](const Image& p) { return count(p, kBlack) > 0; });
    for (int i = 0; i < 3; ++i) {
        last = program.waitForPicture([&](const Image& p) { return p != last; });
        teapot.add(last);
    }
    return teapot;
}

TEST(TryTurnFirst, TheBodysCentreLandsAt11_16And0_67)
{
    ProgramWindow program{TURN_FIRST_PATH};
    checkTurnFirst(houseOf(program));
}

TEST(TryDoorAboutItsCentre, ItsLowestCornerHangsBelowTheBodyAt10_16AndMinus15_53)
{
    ProgramWindow program{DOOR_ABOUT_ITS_CENTRE_PATH};
    checkDoorAboutItsCentre(houseOf(program));
}

TEST(TryPushWithoutPop, TheRoofInheritsTheShiftItsApexAt10_17)
{
    ProgramWindow program{PUSH_WITHOUT_POP_PATH};
    checkPushWithoutPop(houseOf(program));
}

TEST(TryProjectionSelected, EveryPixelIsBlueAtAnySize)
{
    ProgramWindow program{PROJECTION_SELECTED_PATH};
    for (const auto& [width, height] : std::vector<std::pair<int, int>>{{450, 450}, {900, 450}, {450, 900}}) {
        if (width != 450 || height != 450) {
            program.x().resize(program.window(), width, height);
            program.waitForSize(width, height);
        }
        const std::size_t all = static_cast<std::size_t>(width) * height;
        checkProjectionSelected(program.waitForPicture([&](const Image& p) { return count(p, house::kBlue) == all; }));
    }
}

TEST(TryFixedAspect, AWindowTwiceAsWideStretchesTheTeapotToTwiceItsWidth)
{
    ProgramWindow program{FIXED_ASPECT_PATH};
    const teapot::Measured square = teapotOf(program);
    program.x().resize(program.window(), 900, 450);
    program.waitForSize(900, 450);
    checkFixedAspect(square, teapotOf(program));
}

TEST(TryWideLens, NinetyDegreesShowsTheTeapotAt0_414OfItsHeight)
{
    ProgramWindow real{SPINWIRE_PATH};
    ProgramWindow wide{WIDE_LENS_PATH};
    const teapot::Measured seen45 = teapotOf(real);
    checkWideLens(seen45, teapotOf(wide));
}

TEST(TryIntegerAspect, RightWhenTheWidthIsAMultipleOfTheHeightAndBlankWhenNarrower)
{
    ProgramWindow program{INTEGER_ASPECT_PATH};
    program.x().resize(program.window(), 900, 450);
    program.waitForSize(900, 450);
    checkIntegerAspectWide(teapotOf(program));
    for (const auto& [width, height] : std::vector<std::pair<int, int>>{{450, 900}, {333, 517}}) {
        program.x().resize(program.window(), width, height);
        program.waitForSize(width, height);
        // A blank window is also what a frame not yet drawn looks like: a
        // mark painted behind the program's back shows when it has drawn
        // (each frame covers the whole window).
        program.x().paint(program.window(), 0, 0, width, height, house::kRed);
        const Image picture = program.waitForPicture([](const Image& p) { return count(p, house::kRed) == 0; });
        ASSERT_EQ(count(picture, house::kRed), 0u) << "the program drew no frame at " << width << " x " << height
                                                   << "; " << keep(picture, "integer-aspect-narrow");
        checkIntegerAspectNarrow(picture);
    }
}

}  // namespace
