// The built house viewer, unchanged, on its own virtual X server with the
// real toolkit and Mesa: what a person sees and can do. The expected pixels
// are worked out here from the house's geometry.

#include <algorithm>
#include <chrono>
#include <cmath>
#include <sstream>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "program_window.h"
#include "window_testing.h"

namespace {

using namespace xwindow;

// ---------------------------------------------------------------------------
// The house in world coordinates, each element moved as the program moves it.

struct Point {
    double x, y;
};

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

const Rgb kBlue{0, 0, 255};
// 0.7 as a float is just under 0.7, so 255 times it is just under 178.5,
// and rounds down.
const Rgb kGrey{178, 178, 178};
const Rgb kRed{255, 0, 0};

struct Element {
    const char* name;
    Rgb colour;
    std::vector<Point> corners;  // convex, counter-clockwise
};

// In drawing order: a later element covers an earlier one.
const std::vector<Element>& house()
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

// The window cross: two segments, shifted only.
const std::vector<std::pair<Point, Point>>& crossArms()
{
    static const std::vector<std::pair<Point, Point>> arms = {
        {shifted({7, -3}), shifted({13, -3})},
        {shifted({10, -1}), shifted({10, -5})},
    };
    return arms;
}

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

// The colour the drawing has at a point away from the cross's thin lines.
Rgb colourAt(Point p)
{
    Rgb colour = kWhite;
    for (const Element& element : house()) {
        if (inside(element.corners, p)) {
            colour = element.colour;
        }
    }
    return colour;
}

// How far the point is from the nearest edge of any element or from the cross.
double distanceToNearestEdge(Point p)
{
    double nearest = INFINITY;
    for (const Element& element : house()) {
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

// ---------------------------------------------------------------------------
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

// A few pixels keep a sample clear of any edge's rasterization.
constexpr double kMarginPixels = 3;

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
    if (seen != expected) {
        return ::testing::AssertionFailure()
               << what << ": world " << describe(at) << ", pixel (" << column << ", " << row << ") in " << view.width
               << " x " << view.height << ": expected " << describe(expected) << ", saw " << describe(seen);
    }
    return ::testing::AssertionSuccess();
}

// ---------------------------------------------------------------------------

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

TEST_F(GableshiftWindow, TitleReadsAsAPersonWouldExpect)
{
    EXPECT_TRUE(titled(program, "Diferentes transformações sobre os elementos da casa"));
}

TEST_F(GableshiftWindow, OpensAtFiveFiveWith450By450)
{
    EXPECT_TRUE(placedAtFiveFiveWith450By450(program));
}

TEST_F(GableshiftWindow, EachElementShowsWhereItsTransformationPutsIt)
{
    const Image picture = drawing();
    const View view{450, 450};
    for (const Sample& sample : samples()) {
        EXPECT_TRUE(shows(picture, view, sample.what, sample.at, kMarginPixels)) << keep(picture, "drawing");
    }
}

TEST_F(GableshiftWindow, TurnedWindowsCornerRisesAboveTheBodyAgainstTheBackground)
{
    // The turned window's top corner is the only part of the door and window
    // above the body's top edge (y = 5), and only a few pixels of it. Find
    // the pixel in that sliver that lies farthest from every edge.
    const Image picture = drawing();
    const View view{450, 450};
    const auto& window = house()[2].corners;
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

TEST_F(GableshiftWindow, WindowCrossStaysAxisAlignedWhereTheUnturnedWindowWouldBe)
{
    const Image picture = drawing();
    const View view{450, 450};

    // Inside the body, every white pixel is the cross's.
    const auto [left, top] = view.pixelAt(shifted({6, 0}));
    const auto [right, bottom] = view.pixelAt(shifted({14, -6}));
    std::vector<int> whiteInRow(picture.height), whiteInColumn(picture.width);
    for (int row = top; row <= bottom; ++row) {
        for (int column = left; column <= right; ++column) {
            if (picture.at(column, row) == kWhite) {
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

TEST_F(GableshiftWindow, RoofApexIsOnTheCentreLineAbout320PixelsUp)
{
    const Image picture = drawing();
    const Box roof = boundsOf(picture, kRed);
    // Apex at world (0, 17): 57 units of 80 above the bottom, in 450 pixels.
    const double expectedRise = (17 + 40) * 450 / 80.0;  // 320.625
    const int apexRow = roof.top;
    const Box apex = boundsOf(picture, kRed, apexRow, apexRow + 1);
    EXPECT_NEAR(picture.height - apexRow, expectedRise, 1.5) << keep(picture, "drawing");
    EXPECT_NEAR(apex.centreX(), (picture.width - 1) / 2.0, 1.0)
        << "apex row " << apexRow << "; " << keep(picture, "drawing");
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
    const View view{width, height};
    for (const Sample& sample : samples()) {
        EXPECT_TRUE(shows(resized, view, sample.what, sample.at, kMarginPixels)) << keep(resized, "resized");
    }
}

INSTANTIATE_TEST_SUITE_P(Resized, GableshiftWindowShapes,
                         ::testing::Values(WindowShape{900, 450}, WindowShape{450, 900}), [](const auto& info) {
                             return std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
                         });

TEST_F(GableshiftWindow, DrawsOnlyWhenTheToolkitAsks)
{
    drawing();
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

TEST_F(GableshiftWindow, EscapeEndsWithStatusZero)
{
    drawing();
    pressEscape(program);
    EXPECT_TRUE(endsWithStatusZero(program, "Escape"));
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

TEST_F(GableshiftWindow, CloseRequestEndsWithStatusZero)
{
    drawing();
    program.x().requestClose(program.window());
    EXPECT_TRUE(endsWithStatusZero(program, "the window manager's close request"));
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

TEST_F(GableshiftWindow, EndsWhenItsXServerGoesAway)
{
    drawing();
    program.stopServer();
    EXPECT_TRUE(endsWithFailureStatus(program, "its X server was killed"));
}

class GableshiftWithToolkitOptions : public ::testing::Test {
protected:
    ProgramWindow program{PROGRAM_PATH, toolkitOptions()};
};

TEST_F(GableshiftWithToolkitOptions, AreIgnored)
{
    EXPECT_TRUE(placedAtFiveFiveWith450By450(program));
    const Image picture = program.waitForPicture([](const Image& p) { return count(p, kRed) > 0; });
    EXPECT_GT(count(picture, kRed), 0u) << keep(picture, "drawing") << "; " << program.output();
}

}  // namespace
