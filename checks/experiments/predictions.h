// What each of the notes' experiments must show: the numbers its "What you
// should see" paragraph gives, in each language's notes, checked on a
// picture of the changed program wherever it was drawn (an X window, a
// browser's canvas), or on what it printed. Each is a group of EXPECTs
// that keeps the pictures beside the results when one fails.
#pragma once

#include <string>
#include <vector>

#include "image.h"
#include "teapot.h"

namespace predictions {

using xstage::Image;

// One experiment's prediction as one language's notes give it.
struct Said {
    std::string where;  // "docs/en/16-experiments.md, \"1. Rotate first, then translate\"", for messages
    std::vector<double> numbers;

    // The n-th number, or a failure saying the paragraph has too few.
    double operator[](std::size_t n) const;
};

// The prediction of the experiment NAME in each language's notes.
std::vector<Said> said(const std::string& name);

// The text blocks (```text) of the experiment's section, in each
// language's notes: what the program prints.
std::vector<std::string> printed(const std::string& name);

// The house's experiments that its first picture shows, by name (a failure
// for a name that has none).
void checkFirstPicture(const std::string& name, const Image& picture, const Said& said);
// The teapot's experiments seen beside the original, by name.
void checkBesideTheOriginal(const std::string& name, const teapot::Measured& original, const teapot::Measured& changed,
                            const Said& said);

// gableshift, changed; each on a 450 x 450 picture of the house.
void checkTurnFirst(const Image& picture, const Said& said);           // the body's centre
void checkDoorAboutItsCentre(const Image& picture, const Said& said);  // the door's lowest corner
void checkPushWithoutPop(const Image& picture, const Said& said);      // the apex, and its pixels off centre
// At any size: every pixel blue.
void checkProjectionSelected(const Image& picture);
// After the redraw at which the stack overflows (the number the program
// printed, checked by checkStackOverflowPrinted): the roof's apex and the
// cross's centre back where their own coordinates put them.
void checkStackOverflow(const Image& picture, const Said& said);
void checkStackOverflowPrinted(const std::string& output, const Said& said);

// spinwire, changed; each from the teapot's measures over a few frames.
void checkFixedAspect(const teapot::Measured& square, const teapot::Measured& wide, const Said& said);
void checkWideLens(const teapot::Measured& seen45, const teapot::Measured& seen90, const Said& said);
// At 900 x 450, where the integer aspect is right: the teapot as the
// program draws it, its height the wide-lens prediction's.
void checkIntegerAspectWide(const teapot::Measured& wide, const Said& wideLens);
// At the size the prediction names, narrower than tall, on a frame known
// to have been drawn: nothing at all.
void checkIntegerAspectNarrow(const Image& picture, const Said& said);
// The lowest and highest rows of black, the changed program's and the
// program's own, and the near plane that the change file sets.
void checkNearPlane(const teapot::Measured& changed, const teapot::Measured& unchanged, const Said& said);
// What the program printed: the notes' text block, line for line, and the
// prediction's sixteen numbers.
void checkPrintedMatrix(const std::string& output, const Said& said, const std::string& block);

}  // namespace predictions
