// What each of the README's experiments must show: the README's numbers,
// checked on a picture of the changed program, wherever it was drawn (an X
// window, a browser's canvas). Each is a group of EXPECTs that keeps the
// pictures beside the results when one fails.
#pragma once

#include "image.h"
#include "teapot.h"

namespace predictions {

using xwindow::Image;

// gableshift, changed; each on a 450 x 450 picture of the house.
void checkTurnFirst(const Image& house);
void checkDoorAboutItsCentre(const Image& house);
void checkPushWithoutPop(const Image& house);
// At any size.
void checkProjectionSelected(const Image& house);

// spinwire, changed; each from the teapot's measures over a few frames.
void checkFixedAspect(const teapot::Measured& square, const teapot::Measured& wide);
void checkWideLens(const teapot::Measured& at45Degrees, const teapot::Measured& at90Degrees);
// At 900 x 450, where the integer aspect is right.
void checkIntegerAspectWide(const teapot::Measured& wide);
// At a size narrower than tall, on a frame known to have been drawn.
void checkIntegerAspectNarrow(const Image& narrow);

}  // namespace predictions
