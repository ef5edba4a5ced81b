// What each of the README's experiments must show: the README's numbers,
// checked on a picture of the changed program, wherever it was drawn (an X
// window, a browser's canvas). Each is a group of EXPECTs that keeps the
// pictures beside the results when one fails.
#pragma once

#include "image.h"
#include "teapot.h"

namespace predictions {

using xstage::Image;

// gableshift, changed; each on a 450 x 450 picture of the house.
void checkTurnFirst(const Image& picture);
void checkDoorAboutItsCentre(const Image& picture);
void checkPushWithoutPop(const Image& picture);
// At any size.
void checkProjectionSelected(const Image& picture);

// spinwire, changed; each from the teapot's measures over a few frames.
void checkFixedAspect(const teapot::Measured& square, const teapot::Measured& wide);
void checkWideLens(const teapot::Measured& seen45, const teapot::Measured& seen90);
// At 900 x 450, where the integer aspect is right.
void checkIntegerAspectWide(const teapot::Measured& wide);
// At a size narrower than tall, on a frame known to have been drawn.
void checkIntegerAspectNarrow(const Image& picture);

}  // namespace predictions
