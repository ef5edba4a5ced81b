#include "predictions.h"

#include <cmath>

#include <gtest/gtest.h>

#include "house.h"
#include "window_testing.h"

namespace predictions {

using namespace xstage;
using house::kBlue;
using house::kGrey;
using house::kRed;

namespace {

const double kPi = std::acos(-1.0);
const double kCos30 = std::cos(kPi / 6), kSin30 = std::sin(kPi / 6);

// The house's 450 x 450 window spans -40 to 40 both ways.
const house::View kSquare{450, 450};
const double kUnitsPerPixel = kSquare.unitsPerPixel();
double worldX(double column)
{
    return kSquare.left() + (column + 0.5) * kUnitsPerPixel;
}
double worldY(double row)
{
    return kSquare.top() - (row + 0.5) * kUnitsPerPixel;
}

bool isSquare(const Image& picture)
{
    if (picture.width == 450 && picture.height == 450) {
        return true;
    }
    ADD_FAILURE() << "expected a 450 x 450 picture, got " << picture.width << " x " << picture.height;
    return false;
}

}  // namespace

void checkTurnFirst(const Image& picture)
{
    // Turn, then shift, in the code: the shift is turned with everything
    // else, so the body's centre, (0, -5) on the body, is shifted to
    // (10, -5) and then turned 30 degrees about the world's origin.
    if (!isSquare(picture)) {
        return;
    }
    const Box body = boundsOf(picture, kBlue);
    const double expectedX = 10 * kCos30 + 5 * kSin30;  // 11.160
    const double expectedY = 10 * kSin30 - 5 * kCos30;  // 0.670
    EXPECT_NEAR(worldX(body.centreX()), expectedX, kUnitsPerPixel) << keep(picture, "turned-first");
    EXPECT_NEAR(worldY(body.centreY()), expectedY, kUnitsPerPixel) << keep(picture, "turned-first");
}

void checkDoorAboutItsCentre(const Image& picture)
{
    // Shifted to the door's centre, turned, shifted back: the door turns in
    // place, and its lower left corner, 4 left of and 7.25 below its
    // centre, swings down past the body's bottom edge (y = -15).
    if (!isSquare(picture)) {
        return;
    }
    const Box door = boundsOf(picture, kGrey);
    const double expectedX = 10 + (-4 * kCos30 + 7.25 * kSin30);     // 10.161
    const double expectedY = -7.25 + (-4 * kSin30 - 7.25 * kCos30);  // -15.529
    const Box lowest = boundsOf(picture, kGrey, door.bottom, door.bottom + 1);
    EXPECT_NEAR(worldY(door.bottom), expectedY, kUnitsPerPixel) << keep(picture, "door-turned-in-place");
    EXPECT_NEAR(worldX(lowest.centreX()), expectedX, 3 * kUnitsPerPixel) << keep(picture, "door-turned-in-place");
    EXPECT_LT(worldY(door.bottom), -15.0)
        << "the door should reach below the body; " << keep(picture, "door-turned-in-place");
}

void checkPushWithoutPop(const Image& picture)
{
    // Without the pop, the roof is drawn under the body's shift: its apex,
    // (0, 17) in its own coordinates, lands at (10, 17).
    if (!isSquare(picture)) {
        return;
    }
    const Box roof = boundsOf(picture, kRed);
    ASSERT_FALSE(roof.empty()) << "no roof was drawn; " << keep(picture, "push-without-pop");
    const Box apex = boundsOf(picture, kRed, roof.top, roof.top + 2);
    EXPECT_NEAR(worldX(apex.centreX()), 10.0, 2 * kUnitsPerPixel) << keep(picture, "push-without-pop");
    EXPECT_NEAR(worldY(roof.top), 17.0, 2 * kUnitsPerPixel) << keep(picture, "push-without-pop");
}

void checkProjectionSelected(const Image& picture)
{
    // Drawn with the projection matrix selected, the frame's first load of
    // the identity wipes out the view: the window shows -1 to 1, a square
    // of two units, all of it inside the body.
    const std::size_t all = picture.pixels.size();
    EXPECT_EQ(count(picture, kBlue), all)
        << "at " << picture.width << " x " << picture.height << "; " << keep(picture, "projection-selected");
}

void checkFixedAspect(const teapot::Measured& square, const teapot::Measured& wide)
{
    ASSERT_EQ(wide.frame.width, 900) << keep(wide.frame, "wide");
    EXPECT_NEAR(wide.knob.width(), 2.0 * square.knob.width(), 3)
        << "the knob was " << square.knob.width() << " pixels wide; " << keep(square.frame, "square") << ", "
        << keep(wide.frame, "wide");
    EXPECT_NEAR(wide.height, square.height, 2) << keep(square.frame, "square") << ", " << keep(wide.frame, "wide");
}

void checkWideLens(const teapot::Measured& seen45, const teapot::Measured& seen90)
{
    // Every point's distance from the centre of the picture scales with
    // 1 / tan(half the field of view): tan 22.5 / tan 45 = 0.414.
    // About 250 pixels as the program is: the README's figure.
    EXPECT_NEAR(seen45.height, 250, 10) << keep(seen45.frame, "45-degrees");
    const double ratio = std::tan(kPi / 8) / std::tan(kPi / 4);
    EXPECT_NEAR(seen90.height, seen45.height * ratio, 2)
        << "the teapot is " << seen45.height << " pixels high at 45 degrees; " << keep(seen45.frame, "45-degrees")
        << ", " << keep(seen90.frame, "90-degrees");
}

void checkIntegerAspectWide(const teapot::Measured& wide)
{
    // 900 / 450 is 2 in integers too: the teapot is as the program draws it.
    EXPECT_NEAR(wide.height, 250, 10) << "as the program is; " << keep(wide.frame, "integer-aspect-900x450");
}

void checkIntegerAspectNarrow(const Image& picture)
{
    // 450 / 900 and 333 / 517 are 0 in integers, an aspect for which there
    // is no perspective. The projection stays the identity, under which the
    // whole teapot, 100 and more units in front of the eye, lies outside -1
    // to 1 in depth.
    EXPECT_EQ(count(picture, kBlack), 0u)
        << "at " << picture.width << " x " << picture.height << "; " << keep(picture, "integer-aspect-narrow");
}

}  // namespace predictions
