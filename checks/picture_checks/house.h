// The house as gableshift draws it, worked out here from its geometry, and
// the checks that a picture of it must pass, wherever it was drawn: in an X
// window, or on a browser's canvas.
#pragma once

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "image.h"

namespace house {

using xstage::Image;
using xstage::Rgb;

struct Point {
    double x, y;
};

std::string describe(Point p);

// The body's shift, and the door's and the window's turn before it.
Point shifted(Point p);
Point turnedThenShifted(Point p);

inline constexpr Rgb kBlue{0, 0, 255};
// 0.7 as a float is just under 0.7, so 255 times it is just under 178.5,
// and rounds down.
inline constexpr Rgb kGrey{178, 178, 178};
inline constexpr Rgb kRed{255, 0, 0};

struct Element {
    const char* name;
    Rgb colour;
    std::vector<Point> corners;  // convex, counter-clockwise
};

// In drawing order: a later element covers an earlier one.
const std::vector<Element>& elements();

// The window cross: two segments, shifted only.
const std::vector<std::pair<Point, Point>>& crossArms();

// The colour the drawing has at a point away from the cross's thin lines.
Rgb colourAt(Point p);

// How far the point is from the nearest edge of any element or from the cross.
double distanceToNearestEdge(Point p);

// Where the world lands in a window of a given size: the shorter side spans
// -40 to 40, the longer side more, at the same scale.
struct View {
    int width, height;

    double unitsPerPixel() const { return 80.0 / std::min(width, height); }
    double left() const { return -width / 2.0 * unitsPerPixel(); }
    double top() const { return height / 2.0 * unitsPerPixel(); }

    // The pixel (column, row from the top) whose centre is nearest the point.
    std::pair<int, int> pixelAt(Point p) const
    {
        return {static_cast<int>(std::floor((p.x - left()) / unitsPerPixel())),
                static_cast<int>(std::floor((top() - p.y) / unitsPerPixel()))};
    }
    Point centreOf(int column, int row) const
    {
        return {left() + (column + 0.5) * unitsPerPixel(), top() - (row + 0.5) * unitsPerPixel()};
    }
};

struct Sample {
    const char* what;
    Point at;
};

// Points that tell each element from its neighbours, each well inside one
// colour.
const std::vector<Sample>& samples();

// A few pixels keep a sample clear of any edge's rasterization.
inline constexpr double kMarginPixels = 3;

// Whether the picture shows, at the pixel nearest the point, the colour the
// geometry gives there; the pixel must lie margin pixels from any edge.
::testing::AssertionResult shows(const Image& picture, const View& view, const char* what, Point at, double margin);

// What a picture of the house must show, each a group of EXPECTs, with the
// picture kept beside the results when one fails. The first holds at any
// size; the others check a 450 x 450 picture.
void checkEachElementShowsWhereItsTransformationPutsIt(const Image& picture);
void checkTurnedWindowsCornerRisesAboveTheBodyAgainstTheBackground(const Image& picture);
void checkWindowCrossStaysAxisAlignedWhereTheUnturnedWindowWouldBe(const Image& picture);
void checkRoofApexIsOnTheCentreLineAbout320PixelsUp(const Image& picture);

}  // namespace house
