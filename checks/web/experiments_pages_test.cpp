// The experiments' pages: each shows what the notes say it shows, in every
// language, beside the program it changes.
#include "page_fixture.h"

namespace webtest {
namespace {

// --- the experiments --------------------------------------------------------

// Each experiment of the table (experiments/experiments.json), on its own
// program's page, checked as the desktop's are: against the notes of each
// language.
class EachExperiment : public Page, public ::testing::WithParamInterface<experiments::Experiment> {
public:
    // (Public, for the test to name them among the checks.)
    static std::string pageOf(const std::string& name) { return "en/programs/" + name + ".html"; }

    // The house's experiments that its first picture shows.
    void firstPicture(const experiments::Experiment& experiment)
    {
        open(pageOf(experiment.name));
        const Image picture = stage.picture();
        for (const predictions::Said& said : predictions::said(experiment.name)) {
            predictions::checkFirstPicture(experiment.name, picture, said);
        }
    }

    void everySize(const experiments::Experiment& experiment)
    {
        open(pageOf(experiment.name));
        predictions::checkProjectionSelected(stage.picture());
        predictions::checkProjectionSelected(resized(900, 450));
        predictions::checkProjectionSelected(resized(450, 900));
    }

    void afterTheOverflow(const experiments::Experiment& experiment)
    {
        open(pageOf(experiment.name));
        // A redraw every 100 ms: past the one at which the stack overflows.
        for (int ms = 0; ms < 40 * 100; ms += 100) {
            stage.advance(100);
        }
        const std::string printed = text("#output");
        for (const predictions::Said& said : predictions::said(experiment.name)) {
            predictions::checkStackOverflowPrinted(printed + "\n", said);
            predictions::checkStackOverflow(stage.picture(), said);
        }
    }

    void printed(const experiments::Experiment& experiment)
    {
        open(pageOf(experiment.name));
        const std::string printed = text("#output") + "\n";
        const std::vector<predictions::Said> said = predictions::said(experiment.name);
        const std::vector<std::string> blocks = predictions::printed(experiment.name);
        for (std::size_t i = 0; i < said.size(); ++i) {
            predictions::checkPrintedMatrix(printed, said[i], blocks[i]);
        }
    }

    void squareThenWide(const experiments::Experiment& experiment)
    {
        open(pageOf(experiment.name));
        const teapot::Measured square = teapotOn(stage);
        stage.resize(900, 450, "button");
        const teapot::Measured wide = teapotOn(stage);
        for (const predictions::Said& said : predictions::said(experiment.name)) {
            predictions::checkFixedAspect(square, wide, said);
        }
    }

    void besideTheOriginal(const experiments::Experiment& experiment)
    {
        open(kSpinwire.page);
        const teapot::Measured original = teapotOn(stage);
        open(pageOf(experiment.name));
        const teapot::Measured changed = teapotOn(stage);
        for (const predictions::Said& said : predictions::said(experiment.name)) {
            predictions::checkBesideTheOriginal(experiment.name, original, changed, said);
        }
    }

    void wideThenNarrow(const experiments::Experiment& experiment)
    {
        open(pageOf(experiment.name));
        stage.resize(900, 450, "button");
        const teapot::Measured wide = teapotOn(stage);
        for (const predictions::Said& said : predictions::said("wide-lens")) {
            predictions::checkIntegerAspectWide(wide, said);
        }
        const predictions::Said said = predictions::said(experiment.name).front();
        for (const auto& size :
             std::vector<std::pair<int, int>>{{static_cast<int>(said[0]), static_cast<int>(said[1])}, {333, 517}}) {
            const std::size_t before = turns().size();
            stage.resize(size.first, size.second, "mouse");
            stage.advance(kStepMs);
            // A blank canvas is also what no frame looks like: the frames the
            // program drew at this size are counted by the turns it set.
            ASSERT_GT(turns().size(), before) << "no frame was drawn at " << size.first << " x " << size.second;
            for (const predictions::Said& each : predictions::said(experiment.name)) {
                predictions::checkIntegerAspectNarrow(stage.picture(), each);
            }
        }
    }
};

TEST_P(EachExperiment, ShowsWhatTheNotesSayInEveryLanguage)
{
    const experiments::Experiment& experiment = GetParam();
    using Check = void (EachExperiment::*)(const experiments::Experiment&);
    const std::vector<std::pair<std::string, Check>> checks = {
        {"first-picture", &EachExperiment::firstPicture},
        {"every-size", &EachExperiment::everySize},
        {"after-the-overflow", &EachExperiment::afterTheOverflow},
        {"printed", &EachExperiment::printed},
        {"square-then-wide", &EachExperiment::squareThenWide},
        {"beside-the-original", &EachExperiment::besideTheOriginal},
        {"wide-then-narrow", &EachExperiment::wideThenNarrow}};
    const auto found =
        std::find_if(checks.begin(), checks.end(), [&](const auto& each) { return each.first == experiment.check; });
    ASSERT_NE(found, checks.end()) << "experiments.json gives " << experiment.name << " the check \""
                                   << experiment.check << "\", which this test does not know";
    (this->*found->second)(experiment);
}

INSTANTIATE_TEST_SUITE_P(Table, EachExperiment, ::testing::ValuesIn(experiments::table()), [](const auto& info) {
    std::string name = info.param.name;
    std::replace(name.begin(), name.end(), '-', '_');
    return name;
});

// Each experiment's page runs the program as it is beside the changed copy,
// under the notes' words for the change.
TEST_F(Page, AnExperimentsPageRunsTheProgramBesideItsChangedCopy)
{
    open("en/turn-first.html", {"programs/gableshift.html", "programs/turn-first.html"});
    const std::string words = text("main");
    // The notes' lines, joined where they break them, as the page shows them.
    for (const char* notes :
         {"1. Rotate first, then translate\n", "glRotatef(30.0f, 0.0f, 0.0f, 1.0f);   // new",
          "Its centre, (0, −5) in its own coordinates, goes to (10, −5)", "the body's centre lands at (11.16, 0.67)"}) {
        EXPECT_TRUE(contains(words, notes)) << "the page does not say \"" << notes << "\"; it says:\n" << words;
    }
    for (const char* frame : {"programs/gableshift.html", "programs/turn-first.html"}) {
        EXPECT_EQ(stage.title(frame), kGableshift.title) << frame;
        const Image picture = stage.picture(frame);
        EXPECT_GT(count(picture, house::kBlue), 0u) << frame << " drew no house; " << keep(picture, frame);
    }
}

}  // namespace
}  // namespace webtest
