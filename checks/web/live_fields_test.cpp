// The live source's fields (live-fields.js): each number typed, stepped or
// dragged reaches its call from the next frame, named constants reach
// every argument they feed, the address keeps the numbers, and what the
// page cannot use it says.
#include "page_fixture.h"

namespace webtest {
namespace {

struct ExperimentOfOneArgument {
    const char* experiment;
    const char* label;  // the field's name
    const char* value;
    const char* address;  // the program's page with the value, as the page writes it
    friend void PrintTo(const ExperimentOfOneArgument& each, std::ostream* out) { *out << each.experiment; }
};

class LiveArgumentAsExperiment : public LiveSource, public ::testing::WithParamInterface<ExperimentOfOneArgument> {};

// The experiments whose change is one argument: the same number typed into
// the program's live source draws the experiment's very picture, from the
// frame after it is typed, and the address that the page then has opens
// the program so changed.
TEST_P(LiveArgumentAsExperiment, DrawsTheExperimentsPictureAndKeepsItInTheAddress)
{
    const ExperimentOfOneArgument& each = GetParam();
    open("en/programs/" + std::string(each.experiment) + ".html");
    const Image experiment = stage.picture();  // unturned: the clock has not reached the first step

    open(kSpinwire.page);
    const Image original = stage.picture();
    ASSERT_FALSE(original == experiment) << "the experiment draws what the original draws";
    type(each.label, each.value);
    const Image typed = stage.picture();
    EXPECT_TRUE(typed == experiment) << each.label << " = " << each.value
                                     << " did not draw the experiment's picture: " << keep(typed, "typed") << ", "
                                     << keep(experiment, "experiment");
    EXPECT_EQ(field(each.label, "aria-valuenow"), each.value);
    EXPECT_EQ(address(), each.address);
    expectNoPageErrors();

    open(each.address);
    EXPECT_TRUE(stage.picture() == experiment)
        << "the address " << each.address << " opened another picture: " << keep(stage.picture(), "reopened");
    EXPECT_EQ(field(each.label, "aria-valuenow"), each.value) << "after opening " << each.address;
}

INSTANTIATE_TEST_SUITE_P(Table, LiveArgumentAsExperiment,
                         ::testing::Values(ExperimentOfOneArgument{"wide-lens", "gluPerspective fovy", "90",
                                                                   "en/programs/spinwire.html?gluPerspective.fovy=90"},
                                           ExperimentOfOneArgument{
                                               "near-plane", "gluPerspective zNear", "160",
                                               "en/programs/spinwire.html?gluPerspective.zNear=160"}),
                         [](const auto& info) {
                             std::string name = info.param.experiment;
                             std::replace(name.begin(), name.end(), '-', '_');
                             return name;
                         });

// The house's parts by colour, in pixels of the 450 x 450 window, from the
// world's corners of what each colour covers.
xstage::Box boxOf(house::Point low, house::Point high)
{
    const house::View view{450, 450};
    const auto [left, bottom] = view.pixelAt(low);
    const auto [right, top] = view.pixelAt(high);
    return xstage::Box{left, top, right, bottom};
}

::testing::AssertionResult near(const xstage::Box& seen, const xstage::Box& expected, const char* what)
{
    const int off = std::max({std::abs(seen.left - expected.left), std::abs(seen.right - expected.right),
                              std::abs(seen.top - expected.top), std::abs(seen.bottom - expected.bottom)});
    if (off <= 2) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << what << " covers " << teapot::describe(seen) << ", not "
                                         << teapot::describe(expected) << " (off by " << off << " px)";
}

// The translation moves everything drawn after it up to its pop (the body,
// the door, the window and its cross) but not the roof; the rotation turns
// the door and the window alone. Escape in a field puts its number back.
TEST_F(LiveSource, TheHousesTranslationAndRotationMoveOnlyWhatTheyCover)
{
    open(kGableshift.page);
    const Image original = stage.picture();
    const xstage::Box body = xstage::boundsOf(original, house::kBlue);
    const xstage::Box roof = xstage::boundsOf(original, house::kRed);
    ASSERT_TRUE(near(body, boxOf({-5, -15}, {25, 5}), "the body"));

    type("glTranslatef x", "20");
    Image picture = stage.picture();
    EXPECT_TRUE(near(xstage::boundsOf(picture, house::kBlue), boxOf({5, -15}, {35, 5}), "the body shifted by 20"))
        << keep(picture, "x20");
    EXPECT_TRUE(near(xstage::boundsOf(picture, house::kRed), roof, "the roof")) << keep(picture, "x20");
    // The door and window, turned as before, 10 units further right.
    const xstage::Box grey = xstage::boundsOf(original, house::kGrey);
    const xstage::Box greyMoved{grey.left + 56, grey.top, grey.right + 56, grey.bottom};
    EXPECT_TRUE(near(xstage::boundsOf(picture, house::kGrey), greyMoved, "the door and window"))
        << keep(picture, "x20");
    EXPECT_EQ(address(), "en/programs/gableshift.html?glTranslatef.x=20");

    stage.key("Escape");
    stage.advance(kFrameMs);
    EXPECT_TRUE(stage.picture() == original)
        << "Escape did not put the translation back: " << keep(stage.picture(), "after-escape");
    EXPECT_EQ(field("glTranslatef x", "aria-valuenow"), "10");
    EXPECT_EQ(address(), "en/programs/gableshift.html");

    type("glRotatef angle", "0");
    picture = stage.picture();
    EXPECT_TRUE(near(xstage::boundsOf(picture, house::kBlue), body, "the body")) << keep(picture, "unturned");
    EXPECT_TRUE(near(xstage::boundsOf(picture, house::kRed), roof, "the roof")) << keep(picture, "unturned");
    // Unturned, the door spans x 6 to 14 and y -14.5 to 0, and the window
    // x 17 to 23 and y -5 to -1, after the shift of 10.
    EXPECT_TRUE(near(xstage::boundsOf(picture, house::kGrey), boxOf({6, -14.5}, {23, 0}), "the door and window"))
        << keep(picture, "unturned");
    expectNoPageErrors();
}

// A named constant's new number reaches every argument computed from it:
// gableshift's half-size of 40 feeds gluOrtho2D's bounds in both of its
// branches, so that at 80 the house is drawn half as large, and still
// unstretched in a wide window.
TEST_F(LiveSource, TheHalfSizeOfTheViewReachesEveryBoundComputedFromIt)
{
    open(kGableshift.page);
    type("limite", "80");
    Image picture = stage.picture();
    // At 450 / 160 = 2.8125 pixels a unit, the body, x -5 to 25 and y -15
    // to 5 in the world, covers columns 211 to 295 and rows 211 to 267.
    EXPECT_TRUE(near(xstage::boundsOf(picture, house::kBlue), xstage::Box{211, 211, 295, 267}, "the body"))
        << keep(picture, "half-size-80");
    EXPECT_EQ(text("output.now[aria-label=\"gluOrtho2D right (line 111), as the program runs\"]"), "= 80");

    picture = resized(900, 450);
    const xstage::Box body = xstage::boundsOf(picture, house::kBlue);
    EXPECT_NEAR(static_cast<double>(body.width()) / body.height(), 1.5, 0.05)
        << "the body, 30 by 20 units, is drawn " << teapot::describe(body) << "; " << keep(picture, "wide-80");
    EXPECT_NEAR(body.height(), 20 * 450 / 160.0, 2) << teapot::describe(body);

    // With limite 0, gluOrtho2D's box has no width: OpenGL refuses it
    // (GL_INVALID_VALUE) and keeps the identity, which shows the world from
    // −1 to 1, all inside the body: under Mesa every pixel is blue.
    resized(450, 450);
    type("limite", "0");
    picture = stage.picture();
    EXPECT_EQ(xstage::count(picture, house::kBlue), static_cast<std::size_t>(picture.width) * picture.height)
        << "with limite 0, the window is not all the body's blue, as under Mesa; " << keep(picture, "half-size-0");
    // And the page says why the matrix after it is the one before it.
    stage.press(R"(button.call[data-call="gluOrtho2D"][data-line="111"])");
    EXPECT_TRUE(contains(text("#live-matrix-caption"), "OpenGL refused this call with GL_INVALID_VALUE"))
        << "the page says: " << text("#live-matrix-caption");
    const std::string identity = text("#live-matrix-table");
    EXPECT_EQ(std::count(identity.begin(), identity.end(), '1'), 4) << "not the identity: " << identity;
    expectNoPageErrors();
}

// Each input is where the program passes that argument: once it runs,
// every call with an input has been made and heard, and the values that
// are no numbers are shown as they change.
TEST_F(LiveSource, EveryFieldIsHeardAtItsCallAndTheTurnIsShownAsItRuns)
{
    for (const Program& program : {kSpinwire, kGableshift}) {
        open(program.page);
        const int all = stage.ask({{"do", "count"}, {"selector", "input.live"}})["count"];
        const int called = stage.ask({{"do", "count"}, {"selector", "input.live[data-called]"}})["count"];
        EXPECT_GT(all, 5) << program.page;
        EXPECT_EQ(called, all) << program.page << ": of " << all << " fields, only " << called
                               << " were heard at their calls; the source as the page shows it:\n"
                               << text("pre.live-code");
    }
    open(kSpinwire.page);
    const std::string turn = "output.now[aria-label=\"glRotatef angle (line 51), as the program runs\"]";
    EXPECT_EQ(text(turn), "= 0");
    stage.advance(3 * kStepMs);
    EXPECT_EQ(text(turn), "= 3");
}

// By keyboard alone: the arrows step a number (by ten steps with Shift),
// a field with no number in it says so and changes nothing, and the button
// puts every number back.
TEST_F(LiveSource, ArrowsStepNoNumberIsSaidAndEverythingCanBePutBack)
{
    open(kSpinwire.page);
    const Image original = stage.picture();
    // Tab alone reaches the field, through the calls before it, each of
    // which shows its matrix as it is reached.
    stage.ask({{"do", "blur"}});
    int tabs = 0;
    while (stage.focused()["what"] != "#live-0" && tabs < 40) {
        stage.key("Tab");
        ++tabs;
    }
    ASSERT_EQ(stage.focused()["what"], "#live-0") << "40 presses of Tab did not reach gluPerspective's fovy";
    EXPECT_TRUE(contains(text("#live-matrix-caption"), "After gluPerspective, line 34: the projection matrix"))
        << "the page says: " << text("#live-matrix-caption");
    stage.key("ArrowUp");
    EXPECT_EQ(field("gluPerspective fovy", "aria-valuenow"), "46");
    stage.key("Shift+ArrowUp");
    EXPECT_EQ(field("gluPerspective fovy", "aria-valuenow"), "56");
    stage.key("ArrowDown");
    EXPECT_EQ(field("gluPerspective fovy", "aria-valuenow"), "55");

    // (No frame is let go before the end: the original was drawn unturned,
    // and the first step of the turn comes at 60 ms.)
    // A decimal comma, as Brazilians type it, is the number it means, and
    // the source shows it as C writes it.
    type("gluPerspective fovy", "26,785", false);
    EXPECT_EQ(field("gluPerspective fovy", "aria-valuenow"), "26.785");
    EXPECT_EQ(typed(liveField("gluPerspective fovy")), "26.785") << "the source does not show the number as C has it";

    type("gluLookAt eyeY", "x1", false);
    EXPECT_EQ(field("gluLookAt eyeY", "aria-invalid"), "true");
    EXPECT_TRUE(contains(text("#live-problem"), "is not a number: gluLookAt eyeY keeps 60"))
        << "the page says: " << text("#live-problem");
    // Enter puts the number back in the field, and the page still says
    // why, at once.
    stage.key("Enter");
    EXPECT_EQ(typed(liveField("gluLookAt eyeY")), "60.0") << "the source does not show its own number again";
    EXPECT_TRUE(contains(text("#live-problem"), "“x1” is not a number: gluLookAt eyeY keeps 60"))
        << "after Enter, the page says: " << text("#live-problem");

    stage.press("#live-reset-all");
    stage.advance(kFrameMs);
    ASSERT_EQ(turns().back(), 0.0);
    EXPECT_TRUE(stage.picture() == original)
        << "putting every number back did not draw the original: " << keep(stage.picture(), "reset");
    EXPECT_EQ(field("gluPerspective fovy", "aria-valuenow"), "45");
    EXPECT_EQ(address(), "en/programs/spinwire.html");
    expectNoPageErrors();

    // In Portuguese, the number kept is said as the notes write one, with
    // a decimal comma; the source keeps C's point.
    open("pt-BR/programs/spinwire.html");
    type("gluPerspective zNear", "x", false);
    EXPECT_TRUE(contains(text("#live-problem"), "0,5.")) << "the page says: " << text("#live-problem");
    expectNoPageErrors();
}

// A delay is an unsigned int of milliseconds, and the number typed is
// converted as C++ converts the literal the source then shows: an integer
// modulo 2³², a number with a fraction toward zero; one C++ has no
// conversion for, or no integer type holds, is said, with what the page
// gives instead; and one longer than a browser's timer waits is held to
// that. The program has what the page says.
TEST_F(LiveSource, ADelayIsConvertedAsCppConvertsItAndWhatCppCannotIsSaid)
{
    open(kSpinwire.page);
    const std::string heard = R"(output.now[aria-label="glutTimerFunc msecs (line 87), as the program runs"])";
    struct Case {
        std::string typed;
        std::string had;
        std::vector<std::string> said;
    };
    // (In this order: after the longest delay, no step comes.)
    const std::vector<Case> cases{
        {"45", "45", {}},
        {"30.6", "30", {"converts 30.6 to it by dropping the fraction, toward zero, so the program has 30."}},
        {"-0.5", "0", {"converts −0.5 to it by dropping the fraction"}},
        {"-1.5",
         "0",
         {"C++ has no conversion of −1.5 to it (the result is undefined), so the page gives the program 0"}},
        {"4294967326", "30", {"C++ converts the integer 4294967326 to it modulo 2³², which gives 30."}},
        {"-30",
         "2147483647",
         {"C++ converts the integer −30 to it modulo 2³², which gives 4294967266.",
          "the value was held to 2147483647"}},
        {"1e12", "2147483647", {"the integer 1000000000000 to it modulo 2³², which gives 3567587328."}},
        {"1e19", "2147483647", {"none of them holds 10000000000000000000: C++ refuses the program"}},
        {"1e21",
         "2147483647",
         {"no conversion of 1e+21 to it (the result is undefined), so the page gives the program 2147483647"}},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE("passoMs typed as " + each.typed);
        type("passoMs", each.typed, false);
        const std::string problem = text("#live-problem");
        for (const std::string& part : each.said) {
            EXPECT_TRUE(contains(problem, part)) << "expected “" << part << "”; the page says: " << problem;
        }
        if (each.said.empty()) {
            EXPECT_EQ(problem, "");
        }
        // What Enter leaves in the field is what the program has.
        stage.key("Enter");
        EXPECT_EQ(typed(liveField("passoMs")), each.had);
        // The next step of the turn arms the timer again, with the delay
        // converted. (Not for 0: a delay of 0 on a paused clock would run
        // the turn for ever.)
        if (each.had != "0") {
            stage.advance(kStepMs);
            EXPECT_EQ(text(heard), "= " + each.had);
        }
    }
    expectNoPageErrors();
}

}  // namespace
}  // namespace webtest
