// What a picture of spinwire's teapot must show, and the measures taken of
// it, wherever it was drawn: in an X window, or on a browser's canvas.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "image.h"

namespace teapot {

using xstage::Box;
using xstage::Image;

// Whether the picture is black lines on white and nothing else; if not, the
// first other pixel in words.
bool onlyBlackAndWhite(const Image& picture, std::string* firstOther = nullptr);

// Until the first frame a window holds whatever filled it; a frame is there
// once the white background is.
bool hasFrame(const Image& picture);

std::string describe(const Box& box);  // "W x H from (x, y)"

// The measures of one frame that a resize may change, taken where turning
// changes nothing: the outline's height, from the lid's top to the base,
// and the band of the outline's top rows, which only the knob on the lid
// reaches at every angle. The spout comes up near it at some angles, which
// can only widen the band, so the narrowest of a few frames is the knob's
// own.
struct Measures {
    int height = 0;
    Box knob;
    Box outline;  // every black pixel's
};
Measures measuresOf(const Image& frame);

// The measures of a few frames, the narrowest knob of them, and the last
// frame, to keep beside a failure.
struct Measured : Measures {
    Image frame;
    int frames = 0;
    std::vector<Box> outlines;  // each frame's, in order

    void add(const Image& next);
};

// A size to resize to, and the picture's scale there, from the square
// one's, as a test parameter.
struct Resize {
    int width, height;
    double scale;

    friend void PrintTo(const Resize& resize, std::ostream* out) { *out << resize.width << " x " << resize.height; }
};

// What a window or canvas resized to width x height must show, from the
// measures at 450 x 450: the teapot scaled by scale (the picture's, from
// the square one's) both ways, so never stretched, and still on the
// vertical centre line, where the camera looks. Each a GoogleTest EXPECT,
// after ASSERTs that the resized frame has that size.
void checkResized(const Measured& square, const Measured& resized, int width, int height, double scale);

// The share of each picture's line pixels that have a line pixel of the
// other within the given distance in pixels (0: the same pixel; 1: the
// same or a neighbour, across, up or diagonally): the smaller of the two.
double lineAgreement(const Image& a, const Image& b, int distance);

}  // namespace teapot
