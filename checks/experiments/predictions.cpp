#include "predictions.h"

#include <cmath>
#include <optional>
#include <sstream>

#include <gtest/gtest.h>

#include "house.h"
#include "notes.h"
#include "window_testing.h"

namespace predictions {

using namespace xstage;
using house::kBlue;
using house::kGrey;
using house::kRed;

double Said::operator[](std::size_t n) const
{
    if (n < numbers.size()) {
        return numbers[n];
    }
    ADD_FAILURE() << where << ": its \"what you should see\" gives " << numbers.size()
                  << " numbers; the test reads number " << n + 1;
    return std::nan("");
}

std::vector<Said> said(const std::string& name)
{
    std::vector<Said> all;
    for (const notes::Language& language : notes::languages()) {
        const std::vector<notes::Section> sections = notes::allSections(language);
        const notes::Section& section = notes::experiment(sections, name, language.folder);
        all.push_back({section.where + ", \"" + section.heading + "\"", notes::prediction(section, language)});
    }
    return all;
}

std::vector<std::string> printed(const std::string& name)
{
    std::vector<std::string> all;
    for (const notes::Language& language : notes::languages()) {
        std::string text;
        const std::vector<notes::Section> sections = notes::allSections(language);
        const notes::Section& section = notes::experiment(sections, name, language.folder);
        for (const std::string& block : section.code) {
            if (block.rfind("```text\n", 0) == 0) {
                text += block.substr(8);
            }
        }
        all.push_back(text);
    }
    return all;
}

namespace {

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

void checkTurnFirst(const Image& picture, const Said& said)
{
    // Rotate, then translate, in the code: the translation is rotated with
    // everything else, so the body's centre is carried round the world's
    // origin.
    if (!isSquare(picture)) {
        return;
    }
    const Box body = boundsOf(picture, kBlue);
    EXPECT_NEAR(worldX(body.centreX()), said[0], kUnitsPerPixel)
        << said.where << ": the body's centre x; " << keep(picture, "turned-first");
    EXPECT_NEAR(worldY(body.centreY()), said[1], kUnitsPerPixel)
        << said.where << ": the body's centre y; " << keep(picture, "turned-first");
}

void checkDoorAboutItsCentre(const Image& picture, const Said& said)
{
    // Translated to the door's centre, rotated, translated back: the door
    // turns in place, and its lower left corner swings down past the
    // body's bottom edge (y = -15).
    if (!isSquare(picture)) {
        return;
    }
    const Box door = boundsOf(picture, kGrey);
    const Box lowest = boundsOf(picture, kGrey, door.bottom, door.bottom + 1);
    EXPECT_NEAR(worldX(lowest.centreX()), said[0], 3 * kUnitsPerPixel)
        << said.where << ": the lowest corner's x; " << keep(picture, "door-turned-in-place");
    EXPECT_NEAR(worldY(door.bottom), said[1], kUnitsPerPixel)
        << said.where << ": the lowest corner's y; " << keep(picture, "door-turned-in-place");
    EXPECT_LT(worldY(door.bottom), -15.0)
        << "the door should reach below the body; " << keep(picture, "door-turned-in-place");
}

namespace {

// The roof's apex, its topmost red pixels, where the notes put it (x, y in
// the house's units): the apex's pixels, or none where no roof was drawn.
std::optional<Box> expectApexAt(const Image& picture, double x, double y, const Said& said, const std::string& name)
{
    const Box roof = boundsOf(picture, kRed);
    if (roof.empty()) {
        ADD_FAILURE() << said.where << ": no roof was drawn; " << keep(picture, name);
        return std::nullopt;
    }
    const Box apex = boundsOf(picture, kRed, roof.top, roof.top + 2);
    EXPECT_NEAR(worldX(apex.centreX()), x, 2 * kUnitsPerPixel)
        << said.where << ": the apex's x; " << keep(picture, name);
    EXPECT_NEAR(worldY(roof.top), y, 2 * kUnitsPerPixel) << said.where << ": the apex's y; " << keep(picture, name);
    return apex;
}

}  // namespace

void checkPushWithoutPop(const Image& picture, const Said& said)
{
    // Without the pop, the roof is drawn under the body's translation.
    if (!isSquare(picture)) {
        return;
    }
    const std::optional<Box> apex = expectApexAt(picture, said[0], said[1], said, "push-without-pop");
    if (apex) {
        EXPECT_NEAR(apex->centreX() - (picture.width - 1) / 2.0, said[2], 2)
            << said.where << ": the apex's pixels right of the centre; " << keep(picture, "push-without-pop");
    }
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

void checkStackOverflowPrinted(const std::string& output, const Said& said)
{
    std::ostringstream line;
    line << "redraw " << said[0] << ": GL_STACK_OVERFLOW\n";
    EXPECT_NE(output.find(line.str()), std::string::npos)
        << said.where << ": the program should print \"" << line.str() << "\"; it printed:\n"
        << output;
}

void checkStackOverflow(const Image& picture, const Said& said)
{
    // Once a push is refused, the frame's pops take it back to the
    // identity before the cross and the roof: both are drawn where their
    // own numbers say.
    if (!isSquare(picture)) {
        return;
    }
    expectApexAt(picture, said[1], said[2], said, "stack-overflow");
    // The cross: white arms through its centre, 3 and 2 units either way (a
    // line may leave out its last pixel: looked at up to 1.5), over
    // the door and the body; a unit off them, no white.
    const house::Point centre{said[3], said[4]};
    for (const double along : {-1.5, -0.75, 0.75, 1.5}) {
        for (const auto& [on, off] :
             {std::pair<house::Point, house::Point>{{centre.x + along, centre.y}, {centre.x + along, centre.y + 1}},
              {{centre.x, centre.y + along}, {centre.x + 1, centre.y + along}}}) {
            const auto [column, row] = kSquare.pixelAt(on);
            const auto [offColumn, offRow] = kSquare.pixelAt(off);
            EXPECT_TRUE(matches(picture.at(column, row), kWhite))
                << said.where << ": no white arm of the cross at " << house::describe(on) << " (pixel " << column
                << ", " << row << ": " << describe(picture.at(column, row)) << "); " << keep(picture, "stack-overflow");
            EXPECT_FALSE(matches(picture.at(offColumn, offRow), kWhite))
                << said.where << ": white a unit off the cross's arm, at " << house::describe(off) << "; "
                << keep(picture, "stack-overflow");
        }
    }
}

void checkFixedAspect(const teapot::Measured& square, const teapot::Measured& wide, const Said& said)
{
    ASSERT_EQ(wide.frame.width, said[1]) << said.where << "; " << keep(wide.frame, "wide");
    ASSERT_EQ(wide.frame.height, said[2]) << said.where << "; " << keep(wide.frame, "wide");
    EXPECT_NEAR(wide.knob.width(), said[0] * square.knob.width(), 3)
        << said.where << ": the knob was " << square.knob.width() << " pixels wide; " << keep(square.frame, "square")
        << ", " << keep(wide.frame, "wide");
    EXPECT_NEAR(wide.height, square.height, 2) << keep(square.frame, "square") << ", " << keep(wide.frame, "wide");
}

void checkWideLens(const teapot::Measured& seen45, const teapot::Measured& seen90, const Said& said)
{
    // Every point's distance from the centre of the picture scales with
    // 1 / tan(half the field of view).
    EXPECT_NEAR(seen90.height, seen45.height * said[0], 2)
        << said.where << ": the scale; the teapot is " << seen45.height << " pixels high at 45 degrees; "
        << keep(seen45.frame, "45-degrees") << ", " << keep(seen90.frame, "90-degrees");
    // "About" so many pixels: the outline's height changes a little as the
    // teapot turns.
    EXPECT_NEAR(seen45.height, said[1], 10)
        << said.where << ": the height before; " << keep(seen45.frame, "45-degrees");
    EXPECT_NEAR(seen90.height, said[2], 5) << said.where << ": the height after; " << keep(seen90.frame, "90-degrees");
}

void checkIntegerAspectWide(const teapot::Measured& wide, const Said& wideLens)
{
    // 900 / 450 is 2 in integers too: the teapot is as the program draws it.
    EXPECT_NEAR(wide.height, wideLens[1], 10)
        << "as the program is (" << wideLens.where << "); " << keep(wide.frame, "integer-aspect-900x450");
}

void checkIntegerAspectNarrow(const Image& picture, const Said& said)
{
    // At this size the aspect is 0 in integers, an aspect for which there is
    // no perspective. The projection stays the identity, under which the
    // whole teapot, at least 91 units in front of the eye, lies outside -1
    // to 1 in depth.
    EXPECT_EQ(said[2], 0) << said.where << ": the aspect in integers";
    EXPECT_EQ(count(picture, kBlack), 0u) << said.where << ": blank at " << picture.width << " x " << picture.height
                                          << "; " << keep(picture, "integer-aspect-narrow");
}

void checkNearPlane(const teapot::Measured& changed, const teapot::Measured& unchanged, const Said& said)
{
    // Every line nearer than the near plane is cut at it; the lowest cut
    // end is on the teapot's round bottom, the same at every angle.
    ASSERT_FALSE(changed.outlines.empty() || unchanged.outlines.empty());
    for (std::size_t i = 0; i < changed.outlines.size(); ++i) {
        EXPECT_NEAR(changed.outlines[i].bottom, said[1], 1)
            << said.where << ": the lowest row, in frame " << i + 1 << "; " << keep(changed.frame, "near-plane");
    }
    EXPECT_NEAR(changed.outlines.front().top, said[3], 1)
        << said.where << ": the highest row in the first frame; " << keep(changed.frame, "near-plane");
    EXPECT_NEAR(unchanged.outlines.front().bottom, said[2], 1)
        << said.where << ": the program's own lowest row; " << keep(unchanged.frame, "spinwire");
    EXPECT_NEAR(unchanged.outlines.front().top, said[4], 1)
        << said.where << ": the program's own highest row; " << keep(unchanged.frame, "spinwire");
    std::ostringstream plane;
    plane << said[0] << ".0, 500.0";
    EXPECT_NE(notes::read(EXPERIMENTS_DIR "/near-plane/near-plane.change").find(plane.str()), std::string::npos)
        << said.where << ": the near plane, " << said[0] << ", is not what near-plane.change sets";
}

void checkPrintedMatrix(const std::string& output, const Said& said, const std::string& block)
{
    EXPECT_NE(output.find(block), std::string::npos) << said.where << ": the program should print\n"
                                                     << block << "and printed\n"
                                                     << output;
    const std::vector<double> numbers = notes::numbers(output.substr(output.find('\n') + 1), '.');
    ASSERT_EQ(numbers.size(), 16u) << "the program printed:\n" << output;
    for (std::size_t i = 0; i < 16; ++i) {
        EXPECT_NEAR(numbers[i], said[i], 0.0005) << said.where << ": number " << i + 1 << " in memory order";
    }
}

void checkFirstPicture(const std::string& name, const Image& picture, const Said& said)
{
    if (name == "turn-first") {
        checkTurnFirst(picture, said);
    } else if (name == "door-about-its-centre") {
        checkDoorAboutItsCentre(picture, said);
    } else if (name == "push-without-pop") {
        checkPushWithoutPop(picture, said);
    } else {
        ADD_FAILURE() << "no check of the first picture is written for the experiment " << name;
    }
}

void checkBesideTheOriginal(const std::string& name, const teapot::Measured& original, const teapot::Measured& changed,
                            const Said& said)
{
    if (name == "wide-lens") {
        checkWideLens(original, changed, said);
    } else if (name == "near-plane") {
        checkNearPlane(changed, original, said);
    } else {
        ADD_FAILURE() << "no check beside the original is written for the experiment " << name;
    }
}

}  // namespace predictions
