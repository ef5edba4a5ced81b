// The notes' experiments, each a program changed in one place, run on a
// virtual X server: each must show, or print, the numbers its "What you
// should see" says, in the notes of each language (predictions.h).

#include <algorithm>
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

// The teapot as spinwire draws it and as the changed copy draws it, the
// two programs running side by side.
struct BesideTheOriginal {
    teapot::Measured original;
    teapot::Measured changed;
};
BesideTheOriginal teapotsOf(const std::string& experiment)
{
    ProgramWindow original{programOf("spinwire")};
    ProgramWindow changed{programOf(experiment)};
    return {teapotOf(original), teapotOf(changed)};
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

// The house's experiments that one picture shows: each element lands where
// the notes say it does.
struct HouseExperiment {
    const char* name;
    void (*check)(const Image& picture, const Said& said);
    friend void PrintTo(const HouseExperiment& experiment, std::ostream* out) { *out << experiment.name; }
};

class HouseExperiments : public ::testing::TestWithParam<HouseExperiment> {};

TEST_P(HouseExperiments, ThePictureShowsWhatTheNotesSay)
{
    ProgramWindow program{programOf(GetParam().name)};
    const Image picture = houseOf(program);
    for (const Said& said : said(GetParam().name)) {
        GetParam().check(picture, said);
    }
}

INSTANTIATE_TEST_SUITE_P(Try, HouseExperiments,
                         ::testing::Values(HouseExperiment{"turn-first", checkTurnFirst},
                                           HouseExperiment{"door-about-its-centre", checkDoorAboutItsCentre},
                                           HouseExperiment{"push-without-pop", checkPushWithoutPop}),
                         [](const auto& info) {
                             std::string name = info.param.name;
                             std::replace(name.begin(), name.end(), '-', '_');
                             return name;
                         });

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
    const BesideTheOriginal seen = teapotsOf("wide-lens");
    for (const Said& said : said("wide-lens")) {
        checkWideLens(seen.original, seen.changed, said);
    }
}

TEST(TryNearPlane, TheTeapotIsCutAtTheRowsTheNotesSay)
{
    const BesideTheOriginal seen = teapotsOf("near-plane");
    for (const Said& said : said("near-plane")) {
        checkNearPlane(seen.changed, seen.original, said);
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
