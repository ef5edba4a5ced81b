// The README's experiments, each a program changed in one place, run on a
// virtual X server: each must show the number the README predicts.

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "program_window.h"
#include "window_testing.h"

namespace {

using namespace xwindow;

const Rgb kBlue{0, 0, 255};
const Rgb kRed{255, 0, 0};
const Rgb kGrey{178, 178, 178};  // 0.7 as a float, just under 0.7

const double kPi = std::acos(-1.0);
const double kCos30 = std::cos(kPi / 6), kSin30 = std::sin(kPi / 6);

// The house's 450 x 450 window spans -40 to 40 both ways.
constexpr double kUnitsPerPixel = 80.0 / 450;
double worldX(double column)
{
    return -40 + (column + 0.5) * kUnitsPerPixel;
}
double worldY(double row)
{
    return 40 - (row + 0.5) * kUnitsPerPixel;
}

Image houseOf(ProgramWindow& program)
{
    Image picture = program.waitForPicture([](const Image& p) { return count(p, kBlue) > 0; });
    EXPECT_GT(count(picture, kBlue), 0u) << "no body was drawn; " << program.output();
    return picture;
}

TEST(TryTurnFirst, TheBodysCentreLandsAt11_16And0_67)
{
    // Turn, then shift, in the code: the shift is turned with everything
    // else, so the body's centre, (0, -5) on the body, is shifted to
    // (10, -5) and then turned 30 degrees about the world's origin.
    ProgramWindow program{TURN_FIRST_PATH};
    const Image picture = houseOf(program);
    const Box body = boundsOf(picture, kBlue);
    const double expectedX = 10 * kCos30 + 5 * kSin30;  // 11.160
    const double expectedY = 10 * kSin30 - 5 * kCos30;  // 0.670
    EXPECT_NEAR(worldX(body.centreX()), expectedX, kUnitsPerPixel) << keep(picture, "turned-first");
    EXPECT_NEAR(worldY(body.centreY()), expectedY, kUnitsPerPixel) << keep(picture, "turned-first");
}

TEST(TryDoorAboutItsCentre, ItsLowestCornerHangsBelowTheBodyAt10_16AndMinus15_53)
{
    // Shifted to the door's centre, turned, shifted back: the door turns in
    // place, and its lower left corner, 4 left of and 7.25 below its
    // centre, swings down past the body's bottom edge (y = -15).
    ProgramWindow program{DOOR_ABOUT_ITS_CENTRE_PATH};
    const Image picture = houseOf(program);
    const Box door = boundsOf(picture, kGrey);
    const double expectedX = 10 + (-4 * kCos30 + 7.25 * kSin30);     // 10.161
    const double expectedY = -7.25 + (-4 * kSin30 - 7.25 * kCos30);  // -15.529
    const Box lowest = boundsOf(picture, kGrey, door.bottom, door.bottom + 1);
    EXPECT_NEAR(worldY(door.bottom), expectedY, kUnitsPerPixel) << keep(picture, "door-turned-in-place");
    EXPECT_NEAR(worldX(lowest.centreX()), expectedX, 3 * kUnitsPerPixel) << keep(picture, "door-turned-in-place");
    EXPECT_LT(worldY(door.bottom), -15.0)
        << "the door should reach below the body; " << keep(picture, "door-turned-in-place");
}

TEST(TryPushWithoutPop, TheRoofInheritsTheShiftItsApexAt10_17)
{
    // Without the pop, the roof is drawn under the body's shift: its apex,
    // (0, 17) in its own coordinates, lands at (10, 17).
    ProgramWindow program{PUSH_WITHOUT_POP_PATH};
    const Image picture = houseOf(program);
    const Box roof = boundsOf(picture, kRed);
    ASSERT_FALSE(roof.empty()) << "no roof was drawn; " << keep(picture, "push-without-pop");
    const Box apex = boundsOf(picture, kRed, roof.top, roof.top + 2);
    EXPECT_NEAR(worldX(apex.centreX()), 10.0, 2 * kUnitsPerPixel) << keep(picture, "push-without-pop");
    EXPECT_NEAR(worldY(roof.top), 17.0, 2 * kUnitsPerPixel) << keep(picture, "push-without-pop");
}

TEST(TryProjectionSelected, EveryPixelIsBlueAtAnySize)
{
    // Drawn with the projection matrix selected, the frame's first load of
    // the identity wipes out the view: the window shows -1 to 1, a square
    // of two units, all of it inside the body.
    ProgramWindow program{PROJECTION_SELECTED_PATH};
    for (const auto& [width, height] : std::vector<std::pair<int, int>>{{450, 450}, {900, 450}, {450, 900}}) {
        if (width != 450 || height != 450) {
            program.x().resize(program.window(), width, height);
            program.waitForSize(width, height);
        }
        const std::size_t all = static_cast<std::size_t>(width) * height;
        const Image picture = program.waitForPicture([&](const Image& p) { return count(p, kBlue) == all; });
        EXPECT_EQ(count(picture, kBlue), all)
            << "at " << width << " x " << height << "; " << keep(picture, "projection-selected");
    }
}

// The teapot's outline and the width of the knob on its lid, which turning
// does not change: the narrowest of a few frames' top rows (the spout can
// only widen them).
struct Teapot {
    int height = 0;
    int knobWidth = 0;
    Image frame;
};

Teapot teapotOf(ProgramWindow& program)
{
    Teapot teapot;
    Image last = program.waitForPicture([](const Image& p) { return count(p, kBlack) > 0; });
    for (int i = 0; i < 3; ++i) {
        last = program.waitForPicture([&](const Image& p) { return p != last; });
        const Box outline = boundsOf(last, kBlack);
        const Box knob = boundsOf(last, kBlack, outline.top, outline.top + std::max(2, last.height / 90));
        if (i == 0 || knob.width() < teapot.knobWidth) {
            teapot.knobWidth = knob.width();
        }
        teapot.height = outline.height();
        teapot.frame = last;
    }
    return teapot;
}

TEST(TryFixedAspect, AWindowTwiceAsWideStretchesTheTeapotToTwiceItsWidth)
{
    ProgramWindow program{FIXED_ASPECT_PATH};
    const Teapot square = teapotOf(program);
    program.x().resize(program.window(), 900, 450);
    program.waitForSize(900, 450);
    const Teapot wide = teapotOf(program);
    ASSERT_EQ(wide.frame.width, 900) << keep(wide.frame, "wide");
    EXPECT_NEAR(wide.knobWidth, 2.0 * square.knobWidth, 3)
        << "the knob was " << square.knobWidth << " pixels wide; " << keep(square.frame, "square") << ", "
        << keep(wide.frame, "wide");
    EXPECT_NEAR(wide.height, square.height, 2) << keep(square.frame, "square") << ", " << keep(wide.frame, "wide");
}

TEST(TryWideLens, NinetyDegreesShowsTheTeapotAt0_414OfItsHeight)
{
    // Every point's distance from the centre of the picture scales with
    // 1 / tan(half the field of view): tan 22.5 / tan 45 = 0.414.
    ProgramWindow real{SPINWIRE_PATH};
    ProgramWindow wide{WIDE_LENS_PATH};
    const Teapot seen45 = teapotOf(real);
    const Teapot seen90 = teapotOf(wide);
    // About 250 pixels as the program is: the README's figure.
    EXPECT_NEAR(seen45.height, 250, 10) << keep(seen45.frame, "45-degrees");
    const double ratio = std::tan(kPi / 8) / std::tan(kPi / 4);
    EXPECT_NEAR(seen90.height, seen45.height * ratio, 2)
        << "the teapot is " << seen45.height << " pixels high at 45 degrees; " << keep(seen45.frame, "45-degrees")
        << ", " << keep(seen90.frame, "90-degrees");
}

TEST(TryIntegerAspect, RightWhenTheWidthIsAMultipleOfTheHeightAndBlankWhenNarrower)
{
    // w / h in integers: 900 / 450 is 2, as it should be, but 450 / 900 and
    // 333 / 517 are 0, an aspect for which there is no perspective. The
    // projection stays the identity, under which the whole teapot, 100 and
    // more units in front of the eye, lies outside -1 to 1 in depth.
    ProgramWindow program{INTEGER_ASPECT_PATH};
    program.x().resize(program.window(), 900, 450);
    program.waitForSize(900, 450);
    const Teapot wide = teapotOf(program);
    EXPECT_NEAR(wide.height, 250, 10) << "as the program is; " << keep(wide.frame, "integer-aspect-900x450");
    for (const auto& [width, height] : std::vector<std::pair<int, int>>{{450, 900}, {333, 517}}) {
        program.x().resize(program.window(), width, height);
        program.waitForSize(width, height);
        // A blank window is also what a frame not yet drawn looks like: a
        // mark painted behind the program's back shows when it has drawn
        // (each frame covers the whole window).
        program.x().paint(program.window(), 0, 0, width, height, kRed);
        const Image picture = program.waitForPicture([](const Image& p) { return count(p, kRed) == 0; });
        ASSERT_EQ(count(picture, kRed), 0u) << "the program drew no frame at " << width << " x " << height << "; "
                                            << keep(picture, "integer-aspect-narrow");
        EXPECT_EQ(count(picture, kBlack), 0u)
            << "at " << width << " x " << height << "; " << keep(picture, "integer-aspect-narrow");
    }
}

}  // namespace
