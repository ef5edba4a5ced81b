#include "house.h"

#include <algorithm>
#include <cmath>
#include <sstream>

#include "window_testing.h"

namespace house {

using namespace xstage;

std::string describe(Point p)
{
    std::ostringstream out;
    out << "(" << p.x << ", " << p.y << ")";
    return out.str();
}

Point shifted(Point p)
{
    return {p.x + 10, p.y};
}

Point turnedThenShifted(Point p)
{
    const double a = 30 * std::acos(-1.0) / 180;
    return shifted({p.x * std::cos(a) - p.y * std::sin(a), p.x * std::sin(a) + p.y * std::cos(a)});
}

const std::vector<Element>& elements()
{
    static const std::vector<Element> elements = [] {
        auto moved = [](std::vector<Point> local, Point (*move)(Point)) {
            for (Point& p : local) {
                p = move(p);
            }
            return local;
        };
        auto unmoved = [](Point p) { return p; };
        return std::vector<Element>{
            {"body", kBlue, moved({{-15, -15}, {15, -15}, {15, 5}, {-15, 5}}, shifted)},
            {"door", kGrey, moved({{-4, -14.5}, {4, -14.5}, {4, 0}, {-4, 0}}, turnedThenShifted)},
            {"window", kGrey, moved({{7, -5}, {13, -5}, {13, -1}, {7, -1}}, turnedThenShifted)},
            {"roof", kRed, moved({{-15, 5}, {15, 5}, {0, 17}}, unmoved)},
        };
    }();
    return elements;
}

const std::vector<std::pair<Point, Point>>& crossArms()
{
    static const std::vector<std::pair<Point, Point>> arms = {
        {shifted({7, -3}), shifted({13, -3})},
        {shifted({10, -1}), shifted({10, -5})},
    };
    return arms;
}

namespace {

bool inside(const std::vector<Point>& corners, Point p)
{
    for (std::size_t i = 0; i < corners.size(); ++i) {
        const Point a = corners[i], b = corners[(i + 1) % corners.size()];
        if ((b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x) < 0) {
            return false;
        }
    }
    return true;
}

double distanceToSegment(Point p, Point a, Point b)
{
    const double dx = b.x - a.x, dy = b.y - a.y;
    const double t = std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / (dx * dx + dy * dy), 0.0, 1.0);
    return std::hypot(p.x - (a.x + t * dx), p.y - (a.y + t * dy));
}

}  // namespace

Rgb colourAt(Point p)
{
    Rgb colour = kWhite;
    for (const Element& element : elements()) {
        if (inside(element.corners, p)) {
            colour = element.colour;
        }
    }
    return colour;
}

double distanceToNearestEdge(Point p)
{
    double nearest = INFINITY;
    for (const Element& element : elements()) {
        for (std::size_t i = 0; i < element.corners.size(); ++i) {
            nearest = std::min(
                nearest, distanceToSegment(p, element.corners[i], element.corners[(i + 1) % element.corners.size()]));
        }
    }
    for (const auto& [a, b] : crossArms()) {
        nearest = std::min(nearest, distanceToSegment(p, a, b));
    }
    return nearest;
}

const std::vector<Sample>& samples()
{
    static const std::vector<Sample> points = {
        {"background, lower left", {-30, -30}},
        {"background, above the roof", {0, 30}},
        {"background, right of the body", {32, -5}},
        {"background, left of the shifted body, under the roof", {-10, 0}},
        {"body, left of the door", {0, -10}},
        {"body, right of the turned door's lowest corner", {23, -13}},
        {"body, right of the window cross", {23.5, -6}},
        {"turned door", {13.625, -6.28}},
        {"turned window", {20.16, 2.4}},
        {"roof, left of the body", {-8, 7}},
        {"roof, over the body", {8, 7}},
    };
    return points;
}

::testing::AssertionResult shows(const Image& picture, const View& view, const char* what, Point at, double margin)
{
    const auto [column, row] = view.pixelAt(at);
    const Point centre = view.centreOf(column, row);
    const double clearance = distanceToNearestEdge(centre) / view.unitsPerPixel();
    if (clearance < margin) {
        return ::testing::AssertionFailure() << "bad sample " << what << ": pixel (" << column << ", " << row
                                             << ") is only " << clearance << " pixels from an edge";
    }
    const Rgb expected = colourAt(centre);
    const Rgb seen = picture.at(column, row);
    if (!matches(seen, expected)) {
        return ::testing::AssertionFailure()
               << what << ": world " << describe(at) << ", pixel (" << column << ", " << row << ") in " << view.width
               << " x " << view.height << ": expected " << describe(expected) << ", saw " << describe(seen);
    }
    return ::testing::AssertionSuccess();
}

void checkEachElementShowsWhereItsTransformationPutsIt(const Image& picture)
{
    const View view{picture.width, picture.height};
    for (const Sample& sample : samples()) {
        EXPECT_TRUE(shows(picture, view, sample.what, sample.at, kMarginPixels)) << keep(picture, "drawing");
    }
}

void checkTurnedWindowsCornerRisesAboveTheBodyAgainstTheBackground(const Image& picture)
{
    if (picture.width != 450 || picture.height != 450) {
        ADD_FAILURE() << "expected a 450 x 450 picture, got " << picture.width << " x " << picture.height;
        return;
    }
    // The turned window's top corner is the only part of the door and window
    // above the body's top edge (y = 5), and only a few pixels of it. Find
    // the pixel in that sliver that lies farthest from every edge.
    const View view{450, 450};
    const auto& window = elements()[2].corners;
    const Point corner = *std::max_element(window.begin(), window.end(), [](Point a, Point b) { return a.y < b.y; });
    ASSERT_GT(corner.y, 5.0) << "the turned window should reach above the body";

    Point best{0, 0};
    double bestClearance = -1;
    const auto [cornerColumn, cornerRow] = view.pixelAt(corner);
    for (int row = cornerRow; row < view.pixelAt({0, 5}).second; ++row) {
        for (int column = cornerColumn - 6; column <= cornerColumn + 6; ++column) {
            const Point centre = view.centreOf(column, row);
            if (centre.y > 5 && colourAt(centre) == kGrey && distanceToNearestEdge(centre) > bestClearance) {
                best = centre;
                bestClearance = distanceToNearestEdge(centre);
            }
        }
    }
    ASSERT_GE(bestClearance, 0) << "no pixel of the window lies above the body";
    EXPECT_TRUE(shows(picture, view, "turned window's corner, above the body", best, 1.0)) << keep(picture, "drawing");
    EXPECT_TRUE(shows(picture, view, "background just above the corner", {corner.x, corner.y + 0.8}, 3.0))
        << keep(picture, "drawing");
    EXPECT_TRUE(shows(picture, view, "background beside the corner", {corner.x + 3, best.y}, 1.0))
        << keep(picture, "drawing");
}

void checkWindowCrossStaysAxisAlignedWhereTheUnturnedWindowWouldBe(const Image& picture)
{
    if (picture.width != 450 || picture.height != 450) {
        ADD_FAILURE() << "expected a 450 x 450 picture, got " << picture.width << " x " << picture.height;
        return;
    }
    const View view{450, 450};

    // Inside the body, every white pixel is the cross's.
    const auto [left, top] = view.pixelAt(shifted({6, 0}));
    const auto [right, bottom] = view.pixelAt(shifted({14, -6}));
    std::vector<int> whiteInRow(picture.height), whiteInColumn(picture.width);
    for (int row = top; row <= bottom; ++row) {
        for (int column = left; column <= right; ++column) {
            if (matches(picture.at(column, row), kWhite)) {
                ++whiteInRow[row];
                ++whiteInColumn[column];
            }
        }
    }
    // One row holds the whole horizontal arm, and one column the vertical
    // one: a turned cross would spread over many.
    const auto fullestRow = std::max_element(whiteInRow.begin(), whiteInRow.end());
    const auto fullestColumn = std::max_element(whiteInColumn.begin(), whiteInColumn.end());
    const int armRow = static_cast<int>(fullestRow - whiteInRow.begin());
    const int armColumn = static_cast<int>(fullestColumn - whiteInColumn.begin());
    const double pixelsPerUnit = 1 / view.unitsPerPixel();
    EXPECT_NEAR(*fullestRow, 6 * pixelsPerUnit, 2)
        << "horizontal arm, row " << armRow << "; " << keep(picture, "drawing");
    EXPECT_NEAR(*fullestColumn, 4 * pixelsPerUnit, 2)
        << "vertical arm, column " << armColumn << "; " << keep(picture, "drawing");

    // Centred on (20, -3), where the unturned window's centre would be.
    const auto [centreColumn, centreRow] = view.pixelAt({20, -3});
    EXPECT_NEAR(armRow, centreRow, 1) << keep(picture, "drawing");
    EXPECT_NEAR(armColumn, centreColumn, 1) << keep(picture, "drawing");
}

void checkRoofApexIsOnTheCentreLineAbout320PixelsUp(const Image& picture)
{
    if (picture.width != 450 || picture.height != 450) {
        ADD_FAILURE() << "expected a 450 x 450 picture, got " << picture.width << " x " << picture.height;
        return;
    }
    const Box roof = boundsOf(picture, kRed);
    // Apex at world (0, 17): 57 units of 80 above the bottom, in 450 pixels.
    const double expectedRise = (17 + 40) * 450 / 80.0;  // 320.625
    const int apexRow = roof.top;
    const Box apex = boundsOf(picture, kRed, apexRow, apexRow + 1);
    EXPECT_NEAR(picture.height - apexRow, expectedRise, 1.5) << keep(picture, "drawing");
    EXPECT_NEAR(apex.centreX(), (picture.width - 1) / 2.0, 1.0)
        << "apex row " << apexRow << "; " << keep(picture, "drawing");
}

}  // namespace house
