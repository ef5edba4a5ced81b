#include "teapot.h"

#include <algorithm>
#include <sstream>

#include <gtest/gtest.h>

#include "window_testing.h"

namespace teapot {

using xstage::kBlack;
using xstage::kWhite;
using xstage::Rgb;

bool onlyBlackAndWhite(const Image& picture, std::string* firstOther)
{
    for (int y = 0; y < picture.height; ++y) {
        for (int x = 0; x < picture.width; ++x) {
            const Rgb pixel = picture.at(x, y);
            if (!matches(pixel, kBlack) && !matches(pixel, kWhite)) {
                if (firstOther != nullptr) {
                    *firstOther = describe(pixel) + " at (" + std::to_string(x) + ", " + std::to_string(y) + ")";
                }
                return false;
            }
        }
    }
    return true;
}

bool hasFrame(const Image& picture)
{
    return count(picture, kWhite) > picture.pixels.size() / 2;
}

std::string describe(const Box& box)
{
    std::ostringstream out;
    out << box.width() << " x " << box.height() << " from (" << box.left << ", " << box.top << ")";
    return out.str();
}

Measures measuresOf(const Image& frame)
{
    const Box outline = boundsOf(frame, kBlack);
    return {outline.height(), boundsOf(frame, kBlack, outline.top, outline.top + std::max(2, frame.height / 90)),
            outline};
}

void Measured::add(const Image& next)
{
    const Measures measures = measuresOf(next);
    if (frames == 0 || measures.knob.width() < knob.width()) {
        knob = measures.knob;
    }
    height = measures.height;
    outline = measures.outline;
    outlines.push_back(measures.outline);
    frame = next;
    ++frames;
}

void checkResized(const Measured& square, const Measured& resized, int width, int height, double scale)
{
    using xstage::keep;
    ASSERT_EQ(resized.frame.width, width) << keep(resized.frame, "resized");
    ASSERT_EQ(resized.frame.height, height) << keep(resized.frame, "resized");

    const double margin = 1 + scale;  // a pixel's rounding at either end
    EXPECT_NEAR(resized.height, square.height * scale, margin)
        << "the outline was " << square.height << " pixels high at 450 x 450; " << keep(square.frame, "square") << ", "
        << keep(resized.frame, "resized");
    EXPECT_NEAR(resized.knob.width(), square.knob.width() * scale, margin)
        << "the knob was " << describe(square.knob) << " at 450 x 450 and is " << describe(resized.knob) << " now; "
        << keep(square.frame, "square") << ", " << keep(resized.frame, "resized");

    // The camera looks down the window's vertical centre line.
    EXPECT_NEAR(resized.knob.centreX(), (width - 1) / 2.0, 1.0)
        << "knob " << describe(resized.knob) << "; " << keep(resized.frame, "resized");
}

namespace {

// The share of a's black pixels with a black pixel of b at most distance
// pixels away.
double shareNear(const Image& a, const Image& b, int distance)
{
    std::size_t lines = 0, near = 0;
    for (int y = 0; y < a.height; ++y) {
        for (int x = 0; x < a.width; ++x) {
            if (!matches(a.at(x, y), kBlack)) {
                continue;
            }
            ++lines;
            bool found = false;
            for (int dy = -distance; dy <= distance && !found; ++dy) {
                for (int dx = -distance; dx <= distance && !found; ++dx) {
                    const int u = x + dx, v = y + dy;
                    found = u >= 0 && v >= 0 && u < b.width && v < b.height && matches(b.at(u, v), kBlack);
                }
            }
            near += found ? 1 : 0;
        }
    }
    return lines == 0 ? 0.0 : static_cast<double>(near) / static_cast<double>(lines);
}

}  // namespace

double lineAgreement(const Image& a, const Image& b, int distance)
{
    return std::min(shareNear(a, b, distance), shareNear(b, a, distance));
}

}  // namespace teapot
