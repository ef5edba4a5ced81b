// The notes' experiments, each a program changed in one place, run on a
// virtual X server: each must show, or print, the numbers its "What you
// should see" says, in the notes of each language (predictions.h), checked
// as experiments/experiments.json says.

#include <algorithm>
#include <chrono>
#include <cmath>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "experiments_table.h"
#include "house.h"
#include "predictions.h"
#include "program_window.h"
#include "teapot.h"
#include "window_testing.h"

namespace {

using namespace xstage;
using namespace predictions;
using experiments::Experiment;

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

// The house's experiments that one picture shows: each element lands where
// the notes say it does.
void firstPicture(const Experiment& experiment)
{
    ProgramWindow program{experiment.path};
    const Image picture = houseOf(program);
    for (const Said& said : said(experiment.name)) {
        checkFirstPicture(experiment.name, picture, said);
    }
}

// The push is refused at the redraw the notes say, and the roof and the
// cross go back.
void afterTheOverflow(const Experiment& experiment)
{
    ProgramWindow program{experiment.path};
    const std::vector<Said> predictions = said(experiment.name);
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

// Every pixel blue, at every size.
void everySize(const Experiment& experiment)
{
    ProgramWindow program{experiment.path};
    for (const auto& [width, height] : std::vector<std::pair<int, int>>{{450, 450}, {900, 450}, {450, 900}}) {
        if (width != 450 || height != 450) {
            program.x().resize(program.window(), width, height);
            program.waitForSize(width, height);
        }
        const std::size_t all = static_cast<std::size_t>(width) * height;
        checkProjectionSelected(program.waitForPicture([&](const Image& p) { return count(p, house::kBlue) == all; }));
    }
}

// A window twice as wide stretches the teapot as the notes say.
void squareThenWide(const Experiment& experiment)
{
    ProgramWindow program{experiment.path};
    const teapot::Measured square = teapotOf(program);
    program.x().resize(program.window(), 900, 450);
    program.waitForSize(900, 450);
    const teapot::Measured wide = teapotOf(program);
    for (const Said& said : said(experiment.name)) {
        checkFixedAspect(square, wide, said);
    }
}

// The teapot as spinwire draws it and as the changed copy draws it, the
// two programs running side by side.
void besideTheOriginal(const Experiment& experiment)
{
    ProgramWindow original{experiments::kSpinwirePath};
    ProgramWindow changed{experiment.path};
    const teapot::Measured seenOriginal = teapotOf(original);
    const teapot::Measured seenChanged = teapotOf(changed);
    for (const Said& said : said(experiment.name)) {
        checkBesideTheOriginal(experiment.name, seenOriginal, seenChanged, said);
    }
}

// It prints the modelview matrix as the notes show it, and the teapot
// turns as before.
void printed(const Experiment& experiment)
{
    ProgramWindow program{experiment.path};
    const std::string output = printedBy(program, "1.000\n");
    const std::vector<Said> predictions = said(experiment.name);
    const std::vector<std::string> blocks = predictions::printed(experiment.name);
    for (std::size_t i = 0; i < predictions.size(); ++i) {
        checkPrintedMatrix(output, predictions[i], blocks[i]);
    }
    EXPECT_GT(count(program.waitForPicture([](const Image& p) { return count(p, kBlack) > 0; }), kBlack), 0u);
}

// Right when the width is a multiple of the height, and blank when the
// window is narrower than tall.
void wideThenNarrow(const Experiment& experiment)
{
    ProgramWindow program{experiment.path};
    program.x().resize(program.window(), 900, 450);
    program.waitForSize(900, 450);
    const teapot::Measured wide = teapotOf(program);
    for (const Said& said : said("wide-lens")) {
        checkIntegerAspectWide(wide, said);
    }
    for (const Said& said : said(experiment.name)) {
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

class EachExperiment : public ::testing::TestWithParam<Experiment> {};

TEST_P(EachExperiment, ShowsWhatTheNotesSayInEveryLanguage)
{
    const Experiment& experiment = GetParam();
    using Check = void (*)(const Experiment&);
    const std::vector<std::pair<std::string, Check>> checks = {
        {"first-picture", firstPicture},      {"after-the-overflow", afterTheOverflow},   {"every-size", everySize},
        {"square-then-wide", squareThenWide}, {"beside-the-original", besideTheOriginal}, {"printed", printed},
        {"wide-then-narrow", wideThenNarrow}};
    const auto found =
        std::find_if(checks.begin(), checks.end(), [&](const auto& each) { return each.first == experiment.check; });
    ASSERT_NE(found, checks.end()) << "experiments.json gives " << experiment.name << " the check \""
                                   << experiment.check << "\", which this test does not know";
    found->second(experiment);
}

INSTANTIATE_TEST_SUITE_P(Table, EachExperiment, ::testing::ValuesIn(experiments::table()), [](const auto& info) {
    std::string name = info.param.name;
    std::replace(name.begin(), name.end(), '-', '_');
    return name;
});

}  // namespace
