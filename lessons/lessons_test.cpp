// The notes' experiments, each a program changed in one place, run on a
// virtual X server: each must show, or print, the numbers its "What you
// should see" says, in the notes of each language (predictions.h).

#include <chrono>
#include <cmath>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "experiment_programs.h"
#include "house.h"
#include "predictions.h"
#include "program_window.h"
#include "teapot.h"
#include "window_testing.h"

namespace {

using namespace xstage;
using namespace predictions;

const std::string& programOf(const std::string& name)
{
    return experimentPrograms().at(name);
}

Image houseOf(ProgramWindow& program)
{
    Image picture = program.waitForPicture([](const Image& p) { return count(p, house::kBlue) > 0; });
    EXPECT_GT(count(picture, house::kBlue), 0u) << "no body was drawn; " << program.output();
    return picture;
}

// The teapot's measures over a few frames (teapot.h).
teapot::Measured teapotOf(ProgramWindow& program)
{
    teapot::Measured teapot;
    Image last = program.waitForPicture([](const Image& p) { return count(p, kBlack) > 0; });
    for (int i = 0; i < 3; ++i) {
        last = program.waitForPicture([&](const Image& p) { return p != last; });
        teapot.add(last);
    }
    return teapot;
}

// Waits until the program has printed the text, or for the patience.
std::string printedBy(ProgramWindow& program, const std::string& text)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(15);
    while (program.process().output().find(text) == std::string::npos && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return program.process().output();
}

TEST(TryTurnFirst, TheBodysCentreLandsWhereTheNotesSay)
{
    ProgramWindow program{programOf("turn-first")};
    const Image picture = houseOf(program);
    for (const Said& said : said("turn-first")) {
        checkTurnFirst(picture, said);
    }
}

TEST(TryDoorAboutItsCentre, ItsLowestCornerHangsBelowTheBodyWhereTheNotesSay)
{
    ProgramWindow program{programOf("door-about-its-centre")};
    const Image picture = houseOf(program);
    for (const Said& said : said("door-about-its-centre")) {
        checkDoorAboutItsCentre(picture, said);
    }
}

TEST(TryPushWithoutPop, TheRoofInheritsTheTranslation)
{
    ProgramWindow program{programOf("push-without-pop")};
    const Image picture = houseOf(program);
    for (const Said& said : said("push-without-pop")) {
        checkPushWithoutPop(picture, said);
    }
}

TEST(TryStackOverflow, ThePushIsRefusedAtTheRedrawTheNotesSayAndTheRoofAndCrossGoBack)
{
    ProgramWindow program{programOf("stack-overflow")};
    const std::vector<Said> predictions = said("stack-overflow");
    const std::string output = printedBy(program, ": GL_STACK_OVERFLOW\n");
    for (const Said& said : predictions) {
        checkStackOverflowPrinted(output, said);
    }
    // From that redraw on, every picture is the same: the roof back on the
    // window's centre line.
    const Image picture = program.waitForPicture([](const Image& p) {
        const Box roof = boundsOf(p, house::kRed);
        return !roof.empty() && std::abs(boundsOf(p, house::kRed, roof.top, roof.top + 2).centreX() - 224.5) < 3;
    });
    for (const Said& said : predictions) {
        checkStackOverflow(picture, said);
    }
}

TEST(TryProjectionSelected, EveryPixelIsBlueAtAnySize)
{
    ProgramWindow program{programOf("projection-selected")};
    for (const auto& [width, height] : std::vector<std::pair<int, int>>{{450, 450}, {900, 450}, {450, 900}}) {
        if (width != 450 || height != 450) {
            program.x().resize(program.window(), width, height);
            program.waitForSize(width, height);
        }
        const std::size_t all = static_cast<std::size_t>(width) * height;
        checkProjectionSelected(program.waitForPicture([&](const Image& p) { return count(p, house::kBlue) == all; }));
    }
}

TEST(TryFixedAspect, AWindowTwiceAsWideStretchesTheTeapotAsTheNotesSay)
{
    ProgramWindow program{programOf("fixed-aspect")};
    const teapot::Measured square = teapotOf(program);
    program.x().resize(program.window(), 900, 450);
    program.waitForSize(900, 450);
    const teapot::Measured wide = teapotOf(program);
    for (const Said& said : said("fixed-aspect")) {
        checkFixedAspect(square, wide, said);
    }
}

TEST(TryWideLens, NinetyDegreesShowsTheTeapotAsSmallAsTheNotesSay)
{
    ProgramWindow real{programOf("spinwire")};
    ProgramWindow wide{programOf("wide-lens")};
    const teapot::Measured seen45 = teapotOf(real);
    const teapot::Measured seen90 = teapotOf(wide);
    for (const Said& said : said("wide-lens")) {
        checkWideLens(seen45, seen90, said);
    }
}

TEST(TryNearPlane, TheTeapotIsCutAtTheRowsTheNotesSay)
{
    ProgramWindow real{programOf("spinwire")};
    ProgramWindow cut{programOf("near-plane")};
    const teapot::Measured unchanged = teapotOf(real);
    const teapot::Measured changed = teapotOf(cut);
    for (const Said& said : said("near-plane")) {
        checkNearPlane(changed, unchanged, said);
    }
}

TEST(TryPrintMatrix, ItPrintsTheModelviewMatrixAsTheNotesShowIt)
{
    ProgramWindow program{programOf("print-matrix")};
    const std::string output = printedBy(program, "1.000\n");
    const std::vector<Said> predictions = said("print-matrix");
    const std::vector<std::string> blocks = printed("print-matrix");
    for (std::size_t i = 0; i < predictions.size(); ++i) {
        checkPrintedMatrix(output, predictions[i], blocks[i]);
    }
    // And the teapot turns as before.
    EXPECT_GT(count(program.waitForPicture([](const Image& p) { return count(p, kBlack) > 0; }), kBlack), 0u);
}

TEST(TryIntegerAspect, RightWhenTheWidthIsAMultipleOfTheHeightAndBlankWhenNarrower)
{
    ProgramWindow program{programOf("integer-aspect")};
    program.x().resize(program.window(), 900, 450);
    program.waitForSize(900, 450);
    const teapot::Measured wide = teapotOf(program);
    for (const Said& said : said("wide-lens")) {
        checkIntegerAspectWide(wide, said);
    }
    for (const Said& said : said("integer-aspect")) {
        for (const auto& [width, height] :
             std::vector<std::pair<int, int>>{{static_cast<int>(said[0]), static_cast<int>(said[1])}, {333, 517}}) {
            program.x().resize(program.window(), width, height);
            program.waitForSize(width, height);
            // A blank window is also what a frame not yet drawn looks like: a
            // mark painted behind the program's back shows when it has drawn
            // (each frame covers the whole window).
            program.x().paint(program.window(), 0, 0, width, height, house::kRed);
            const Image picture = program.waitForPicture([](const Image& p) { return count(p, house::kRed) == 0; });
            ASSERT_EQ(count(picture, house::kRed), 0u) << "the program drew no frame at " << width << " x " << height
                                                       << "; " << keep(picture, "integer-aspect-narrow");
            checkIntegerAspectNarrow(picture, said);
        }
    }
}

}  // namespace
