// The order of the calls, live (live-order.js), in the display callback and
// in the reshape: moved, switched off and added by keyboard, mouse, pen and
// finger, and from the address; the program draws what the compiled
// experiments draw, pixel for pixel; what GL reports is said at its frame;
// and everything is put back.
#include "page_fixture.h"

namespace webtest {
namespace {

// Gableshift's units, as the page numbers them: the statements of Desenha
// in the source's order.
constexpr int kBodyPush = 4;   // glPushMatrix, line 30
constexpr int kDoorTurn = 8;   // glRotatef, line 46
constexpr int kBodyPop = 12;   // glPopMatrix, line 76
constexpr int kRoof = 13;      // glColor3f ... glEnd, lines 79 to 84
constexpr int kRoofApex = 82;  // glVertex2f(0.0f, 17.0f)

// Gableshift's reshape, AlteraTamanhoJanela: its statements the same way.
constexpr int kProjectionSelected = 3;  // glMatrixMode(GL_PROJECTION), line 99
constexpr int kProjectionReset = 4;     // glLoadIdentity, line 100
constexpr int kBounds = 7;              // the if that calls gluOrtho2D, lines 109 to 115

std::string handleOf(int unit, const std::string& function = "Desenha")
{
    return ".unit[data-function=\"" + function + "\"][data-unit=\"" + std::to_string(unit) + "\"] > .handle";
}

class LiveOrder : public LiveSource {
protected:
    // Gives a unit's handle the keyboard, as Tab would.
    void focusHandle(int unit, const std::string& function = "Desenha") { focus(handleOf(unit, function)); }
    void focus(const std::string& selector) { probe(stage, "focus", Json::array({selector})); }
    bool focusIs(const std::string& selector) { return probe(stage, "focusIs", Json::array({selector})) == true; }
    std::string said() { return text("#live-order-said"); }
    std::string problem() { return text("#live-order-problem"); }
    // The compiled experiment's first picture, at a size.
    Image experiment(const std::string& name, int width = 450, int height = 450)
    {
        open("en/programs/" + name + ".html");
        return width == 450 && height == 450 ? stage.picture() : resized(width, height);
    }
};

// --- the experiments, live -------------------------------------------------

struct OrderExperiment {
    const char* name;
    const char* order;  // what the experiment's "Try it live" gives Desenha
    bool everySize;
    friend void PrintTo(const OrderExperiment& each, std::ostream* out) { *out << each.name; }
};

class EachOrderExperiment : public LiveOrder, public ::testing::WithParamInterface<OrderExperiment> {};

// The experiment's page offers the program, live, with its change made as
// edits of the order, and the program draws there what the compiled
// experiment draws, to the pixel.
TEST_P(EachOrderExperiment, TryItLiveDrawsTheCompiledExperimentsPicture)
{
    const OrderExperiment& each = GetParam();
    open("en/" + std::string(each.name) + ".html",
         {"programs/gableshift.html", "programs/" + std::string(each.name) + ".html"});
    const std::string link =
        stage.ask({{"do", "attribute"}, {"selector", ".try-live a"}, {"name", "href"}})["value"].get<std::string>();
    EXPECT_EQ(link, "programs/gableshift.html?Desenha=" + std::string(each.order));

    std::vector<std::pair<int, int>> sizes{{450, 450}};
    if (each.everySize) {
        sizes.insert(sizes.end(), {{900, 450}, {450, 900}});
    }
    for (const auto& [width, height] : sizes) {
        const Image compiled = experiment(each.name, width, height);
        open("en/" + link);
        const Image live = width == 450 && height == 450 ? stage.picture() : resized(width, height);
        EXPECT_TRUE(live == compiled) << each.name << " at " << width << " x " << height << ": the live edit draws "
                                      << keep(live, std::string(each.name) + "-live") << ", the compiled experiment "
                                      << keep(compiled, std::string(each.name) + "-compiled");
        EXPECT_EQ(problem(), "") << "with " << link;
        expectNoPageErrors();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, EachOrderExperiment,
    ::testing::Values(OrderExperiment{"turn-first", "1,2,3,4,glRotatef(30;0;0;1),5,6,7,8,9,10,11,12,13,14", false},
                      OrderExperiment{"door-about-its-centre",
                                      "1,2,3,4,5,6,7,glTranslatef(0;-7.25;0),8,glTranslatef(0;7.25;0),9,10,11,12,13,14",
                                      false},
                      OrderExperiment{"push-without-pop", "1,2,3,4,5,6,7,8,9,10,11,~12,13,14", false},
                      OrderExperiment{"projection-selected", "~1,2,3,4,5,6,7,8,9,10,11,12,13,14", true}),
    [](const auto& info) {
        std::string name = info.param.name;
        std::replace(name.begin(), name.end(), '-', '_');
        return name;
    });

// --- by keyboard -----------------------------------------------------------

// A call added by keyboard alone, with its numbers typed, draws what the
// compiled turn-first draws; the address keeps it, and opens it again.
TEST_F(LiveOrder, ACallAddedByKeyboardDrawsTurnFirstAndTheAddressKeepsIt)
{
    const Image compiled = experiment("turn-first");
    open(kGableshift.page);
    const Image original = stage.picture();
    focusHandle(kBodyPush);
    stage.key("Enter");
    EXPECT_TRUE(focusIs("#live-order-tools [data-tool=\"up\"]")) << "Enter on a handle does not open its tools";
    // Move up, Move down, Switch off, Put it back, then the call to add.
    for (int i = 0; i < 4; ++i) {
        stage.key("Tab");
    }
    EXPECT_EQ(stage.focused()["what"], "#live-order-add-call");
    stage.key("ArrowDown");  // glTranslatef, then glRotatef
    stage.key("Tab");
    stage.key("Enter");
    EXPECT_TRUE(contains(said(), "Added: glRotatef, after glPushMatrix on line 30.")) << "the page said: " << said();
    const std::string angle = ".unit.added input[aria-label=\"angle of the glRotatef you added\"]";
    EXPECT_TRUE(focusIs(angle)) << "the added call's first number does not have the keyboard";
    stage.ask({{"do", "type"}, {"selector", angle}, {"text", "30"}});
    // The arrows step it, as they do the program's numbers.
    stage.key("ArrowUp");
    EXPECT_EQ(typed(angle), "31.0f");
    stage.key("ArrowDown");
    EXPECT_EQ(typed(angle), "30.0f");
    // What is no number is said; Escape gives up what was typed since the
    // field got the keyboard, a number among it.
    stage.ask({{"do", "blur"}});
    focus(angle);
    stage.ask({{"do", "type"}, {"selector", angle}, {"text", "45"}});
    stage.ask({{"do", "type"}, {"selector", angle}, {"text", "45o"}});
    EXPECT_TRUE(contains(problem(), "“45o” is not a number")) << "the page says: " << problem();
    stage.key("Escape");
    EXPECT_EQ(typed(angle), "30.0f");
    EXPECT_EQ(problem(), "");
    stage.advance(kFrameMs);
    const Image live = stage.picture();
    EXPECT_TRUE(live == compiled) << "the added turn draws " << keep(live, "added-turn") << ", turn-first "
                                  << keep(compiled, "turn-first");
    const std::string kept = "en/programs/gableshift.html?Desenha=1,2,3,4,glRotatef(30;0;0;1),5,6,7,8,9,10,11,12,13,14";
    EXPECT_EQ(address(), kept);
    // The words under the window say they are the program's own picture's,
    // and the other language's page opens with the change.
    EXPECT_TRUE(contains(text("#description"), "That is the program's own picture")) << text("#description");
    EXPECT_TRUE(contains(
        stage.ask({{"do", "attribute"}, {"selector", "a.language"}, {"name", "href"}})["value"].get<std::string>(),
        "pt-BR/programs/gableshift.html?Desenha=1,2,3,4,glRotatef(30;0;0;1),5,"))
        << stage.ask({{"do", "attribute"}, {"selector", "a.language"}, {"name", "href"}}).dump();
    stage.press(".live-order-diff > summary");
    EXPECT_TRUE(contains(text("#live-order-diff"), "+     glRotatef(30.0f, 0.0f, 0.0f, 1.0f);"))
        << "the difference reads:\n"
        << text("#live-order-diff");

    open(kept);
    EXPECT_TRUE(stage.picture() == compiled) << "the address opened " << keep(stage.picture(), "reopened");
    EXPECT_EQ(typed(angle), "30.0f");

    // Put back alone: the added call is taken out, by its tools' fourth
    // button.
    focus(".unit.added > .handle");
    stage.key("Enter");
    for (int i = 0; i < 3; ++i) {
        stage.key("Tab");
    }
    EXPECT_EQ(stage.focused()["what"], "button:Take it out");
    stage.key("Enter");
    stage.advance(kFrameMs);
    EXPECT_TRUE(contains(said(), "Taken out: the glRotatef you added.")) << "the page said: " << said();
    EXPECT_TRUE(stage.picture() == original) << "taking it out drew " << keep(stage.picture(), "taken-out");
    EXPECT_EQ(address(), "en/programs/gableshift.html");
    expectNoPageErrors();
}

// Delete switches a call off and on again, and the arrows move one; what
// each did is said, the page draws what the compiled experiment draws,
// and "Put back everything" puts back the order with the numbers.
TEST_F(LiveOrder, DeleteSwitchesACallOffTheArrowsMoveOneAndEverythingIsPutBack)
{
    const Image compiled = experiment("push-without-pop");
    open(kGableshift.page);
    const Image original = stage.picture();
    focusHandle(kBodyPop);
    stage.key("Delete");
    stage.advance(kFrameMs);
    EXPECT_EQ(said(), "Switched off: glPopMatrix on line 76.");
    EXPECT_TRUE(
        contains(stage.ask({{"do", "attribute"}, {"selector", handleOf(kBodyPop)}, {"name", "aria-label"}})["value"]
                     .get<std::string>(),
                 "(switched off)"));
    EXPECT_TRUE(stage.picture() == compiled) << "with the pop off: " << keep(stage.picture(), "pop-off");
    stage.key("Delete");
    stage.advance(kFrameMs);
    EXPECT_EQ(said(), "Switched on again: glPopMatrix on line 76.");
    EXPECT_TRUE(stage.picture() == original) << "with the pop on again: " << keep(stage.picture(), "pop-on");

    // The arrows: the roof up past the body's pop is drawn with the body's
    // translation, 10 units right, as the mutant that shifts it is.
    focusHandle(kRoof);
    stage.key("ArrowUp");
    stage.advance(kFrameMs);
    EXPECT_EQ(said(), "Moved: the drawing on lines 79 to 84, now after the drawing on lines 67 to 73.");
    EXPECT_EQ(address(), "en/programs/gableshift.html?Desenha=1,2,3,4,5,6,7,8,9,10,11,13,12,14");
    EXPECT_TRUE(focusIs(handleOf(kRoof))) << "the moved call's handle lost the keyboard";
    const Image moved = stage.picture();
    EXPECT_NEAR(xstage::boundsOf(moved, house::kRed).centreX() - xstage::boundsOf(original, house::kRed).centreX(),
                10 * 450 / 80.0, 1.0)
        << "the roof moved inside the push and pop is not shifted with the body: " << keep(moved, "roof-moved");
    // Down again is the program's order; and no call goes past glFlush,
    // which ends the frame.
    stage.key("ArrowDown");
    EXPECT_EQ(address(), "en/programs/gableshift.html");
    stage.key("ArrowDown");
    EXPECT_EQ(said(), "Cannot move further that way: the drawing on lines 79 to 84 stays where it is.");

    stage.key("ArrowUp");
    stage.press("#live-reset-all");
    stage.advance(kFrameMs);
    EXPECT_EQ(said(), "Every call put back where the program has it.");
    EXPECT_TRUE(stage.picture() == original) << "after putting everything back: " << keep(stage.picture(), "reset");
    EXPECT_EQ(address(), "en/programs/gableshift.html");
    expectNoPageErrors();
}

// --- the reshape ------------------------------------------------------------

// The projection's mode moved after the bounds, by the arrows: gluOrtho2D
// goes into the modelview matrix, which Desenha's glLoadIdentity then
// replaces, and the projection is the identity, which shows the two world
// units around the origin, all inside the blue body. The bounds' if cannot
// go up past the declarations it uses; and everything is put back.
TEST_F(LiveOrder, TheProjectionsModeMovedAfterItsBoundsLeavesTheProjectionTheIdentity)
{
    open(kGableshift.page);
    const Image original = stage.picture();
    focusHandle(kProjectionSelected, "AlteraTamanhoJanela");
    for (int step = 0; step < 4; ++step) {
        stage.key("ArrowDown");
    }
    stage.advance(kFrameMs);
    EXPECT_EQ(address(), "en/programs/gableshift.html?AlteraTamanhoJanela=1,2,4,5,6,7,3") << said();
    EXPECT_EQ(said(), "Moved: glMatrixMode on line 99, now after the if on lines 109 to 115.");
    const Image moved = stage.picture();
    EXPECT_EQ(xstage::count(moved, house::kBlue), static_cast<std::size_t>(moved.width) * moved.height)
        << "with the projection the identity, the window is not all body: " << keep(moved, "projection-identity");
    stage.press("button.call[data-line=\"111\"]");
    EXPECT_TRUE(contains(text("#live-matrix-caption"), "the modelview matrix")) << text("#live-matrix-caption");

    // Dragged by the engine's pointer up onto limite's declaration, the
    // if is refused and the page says why; by the arrow, the same. (The
    // declaration scrolled into view first, the if's handle a few lines
    // below it.)
    const std::string declaration = R"(.unit[data-function="AlteraTamanhoJanela"][data-unit="5"])";
    box(declaration);
    const Json onto = stage.ask({{"do", "box"}, {"selector", declaration}, {"scroll", false}});
    stage.ask({{"do", "drag"},
               {"from", handleOf(kBounds, "AlteraTamanhoJanela")},
               {"to", {onto["x"].get<double>() + 10, onto["y"].get<double>() + 4}},
               {"by", pointer()}});
    EXPECT_TRUE(contains(said(), "That move cannot be made: the if on lines 109 to 115 uses the variable limite"))
        << "dragged by " << pointer() << ", the page says: " << said();
    focusHandle(kBounds, "AlteraTamanhoJanela");
    stage.key("ArrowUp");
    EXPECT_EQ(said(),
              "That move cannot be made: the if on lines 109 to 115 uses the variable largura, which the statement on "
              "line 108 sets, so it stays on the same side of that statement as in the program.");
    EXPECT_EQ(problem(), said()) << "the refusal is not said where the reader sees it";
    EXPECT_EQ(address(), "en/programs/gableshift.html?AlteraTamanhoJanela=1,2,4,5,6,7,3");

    stage.press("#live-reset-all");
    stage.advance(kFrameMs);
    EXPECT_TRUE(stage.picture() == original) << "after putting everything back: " << keep(stage.picture(), "reset");
    EXPECT_EQ(address(), "en/programs/gableshift.html");
    expectNoPageErrors();
}

// The projection's glLoadIdentity switched off: each reshape multiplies its
// bounds onto the last, as GL has them. At 450 x 450 the bounds are 40 a
// side, a scale of 1/40; at 900 x 450 they are 80 and 40 more, so x is
// scaled by 1/40 x 1/80 = 1/3200 and y by 1/1600, and z, flipped twice, by
// 1. A number changed then is the program started again with it, at that
// size, which reshapes once: with limite 20, the bounds are 40 and 20, a
// scale of 1/40 and 1/20, and z flipped. Stepping through a frame reshapes
// nothing.
TEST_F(LiveOrder, TheProjectionsResetSwitchedOffMultipliesEachReshapesBoundsOntoTheLast)
{
    const auto projectionAfterTheBounds = [&] {
        stage.press("button.call[data-line=\"114\"]");
        EXPECT_TRUE(contains(text("#live-matrix-caption"), "the projection matrix")) << text("#live-matrix-caption");
        std::istringstream shown(text("#live-matrix-table"));
        std::vector<double> rows;
        for (double element = 0; shown >> element;) {
            rows.push_back(element);
        }
        return rows;
    };
    const auto expectMatrix = [](const std::vector<double>& shown, const std::vector<double>& expected,
                                 const std::string& where) {
        ASSERT_EQ(shown.size(), expected.size()) << where;
        for (std::size_t i = 0; i < expected.size(); ++i) {
            EXPECT_NEAR(shown[i], expected[i], 1e-6) << where << ": element (" << i / 4 << ", " << i % 4 << ")";
        }
    };
    open(std::string(kGableshift.page) + "?AlteraTamanhoJanela=1,2,3,~" + std::to_string(kProjectionReset) + ",5,6,7");
    resized(900, 450);
    expectMatrix(projectionAfterTheBounds(), {1 / 3200.0, 0, 0, 0, 0, 1 / 1600.0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1},
                 "after a reshape to 900 x 450");

    const std::vector<double> once{1 / 40.0, 0, 0, 0, 0, 1 / 20.0, 0, 0, 0, 0, -1, 0, 0, 0, 0, 1};
    stage.ask({{"do", "type"}, {"selector", "input.live[data-name=\"limite\"]"}, {"text", "20"}});
    stage.advance(kFrameMs);
    expectMatrix(projectionAfterTheBounds(), once, "with limite 20");
    stage.press("#live-step-start");
    for (int step = 0; step < 3; ++step) {
        stage.key("ArrowRight");
        stage.advance(kFrameMs);
    }
    stage.key("Escape");
    stage.advance(kFrameMs);
    expectMatrix(projectionAfterTheBounds(), once, "after stepping through a frame");
    expectNoPageErrors();
}

// --- by pointer ------------------------------------------------------------

// Dragged by its handle, with the engine's pointer (a finger on a touch
// screen), the roof goes inside the body's push and pop, and moves with
// the body: the followed apex's table shows the body's translation.
TEST_F(LiveOrder, TheRoofDraggedInsideTheBodysPushAndPopMovesWithTheBody)
{
    for (const View& view : {View{}, View{390, 844, true}}) {
        open(kGableshift.page, {}, view);
        // (The roof's handle scrolled into view first, where the drag
        // starts; the pop's, three lines above it, where it is then.)
        box(handleOf(kRoof));
        const Json pop = stage.ask({{"do", "box"}, {"selector", handleOf(kBodyPop)}, {"scroll", false}});
        stage.ask({{"do", "drag"},
                   {"from", handleOf(kRoof)},
                   {"to", {pop["x"].get<double>() + 10, pop["y"].get<double>() + 4}},
                   {"by", pointer()}});
        stage.advance(kFrameMs);
        EXPECT_EQ(address(), "en/programs/gableshift.html?Desenha=1,2,3,4,5,6,7,8,9,10,11,13,12,14")
            << "dragged by " << pointer() << ", the page says: " << said();
        stage.press("button.call.vertex[data-line=\"" + std::to_string(kRoofApex) + "\"]");
        stage.advance(kFrameMs);
        const std::string table = text("#live-vertex-table");
        EXPECT_TRUE(sameFigures(vertexRow(table, "after glTranslatef, line 31"), {10, 17, 0, 1})) << table;
        EXPECT_TRUE(sameFigures(vertexRow(table, "eye coordinates"), {10, 17, 0, 1})) << table;
        expectNoPageErrors();
    }
}

// --- step through a frame --------------------------------------------------

// Stepping gableshift's frame, forward and back, by keyboard: at each step
// the window shows only what the calls so far drew, the next call is
// marked, and the matrix and its stack are GL's there.
TEST_F(LiveOrder, SteppingAFrameShowsOnlyWhatTheCallsSoFarDrewWithTheMatrixThere)
{
    open(kGableshift.page);
    const Image whole = stage.picture();
    stage.press("#live-step-start");
    EXPECT_TRUE(focusIs("#live-step-forward")) << "stepping does not start with the keyboard on Forward";
    // Before the frame's glClear, nothing of it is drawn: the copy beside
    // the steps says so, rather than show a canvas with nothing in it.
    stage.advance(kFrameMs);
    EXPECT_EQ(text("#live-step-caption"),
              "Nothing drawn yet in this frame: until its first call that clears or draws (its glClear), the window "
              "keeps what it showed before, as GL leaves it.");
    EXPECT_EQ(stage.ask({{"do", "count"}, {"selector", "#live-step-picture[hidden]"}})["count"], 1);
    struct Step {
        int made;              // calls made
        const char* status;    // what the page says there
        bool blue, grey, red;  // what the window shows
        const char* current;   // the modelview matrix's first row, as shown
        int depth;
    };
    const std::vector<Step> steps{
        {3, "Step 3 of 13: made up to glClear on line 27, that call included; next, glPushMatrix on line 30.", false,
         false, false, "1\t0\t0\t0", 1},
        {5,
         "Step 5 of 13: made up to glTranslatef on line 31, that call included; next, the drawing on lines 34 to 40.",
         false, false, false, "1\t0\t0\t10", 2},
        {6,
         "Step 6 of 13: made up to the drawing on lines 34 to 40, that call included; next, glPushMatrix on line 45.",
         true, false, false, "1\t0\t0\t10", 2},
        {9, "Step 9 of 13: made up to the drawing on lines 49 to 60, that call included; next, glPopMatrix on line 64.",
         true, true, false, "0.8660254\t-0.5\t0\t10", 3},
        {13,
         "Step 13 of 13: made up to the drawing on lines 79 to 84, that call included; no call next: the frame is "
         "over.",
         true, true, true, "1\t0\t0\t0", 1},
    };
    int at = 0;
    for (const Step& step : steps) {
        while (at < step.made) {
            stage.key("ArrowRight");
            ++at;
        }
        stage.advance(kFrameMs);
        const Image picture = stage.picture();
        EXPECT_EQ(text("#live-step-status"), step.status);
        EXPECT_EQ(text("#live-step-caption"), "The window as the calls made so far have left it");
        EXPECT_EQ(xstage::count(picture, house::kBlue) > 0, step.blue)
            << "at step " << at << ": " << keep(picture, "step");
        EXPECT_EQ(xstage::count(picture, house::kGrey) > 0, step.grey)
            << "at step " << at << ": " << keep(picture, "step");
        EXPECT_EQ(xstage::count(picture, house::kRed) > 0, step.red)
            << "at step " << at << ": " << keep(picture, "step");
        const std::string matrices = text("#live-step-matrices");
        EXPECT_TRUE(contains(matrices, "(" + std::to_string(step.depth) + " in all)")) << matrices;
        EXPECT_TRUE(contains(matrices, std::string("current\n") + step.current)) << "at step " << at << ":\n"
                                                                                 << matrices;
    }
    EXPECT_TRUE(stage.picture() == whole) << "the last step is not the frame: " << keep(stage.picture(), "last-step");
    // The next call is the one marked.
    stage.key("ArrowLeft");
    stage.advance(kFrameMs);
    EXPECT_EQ(
        stage.ask({{"do", "count"}, {"selector", ".unit.next[data-function=\"Desenha\"][data-unit=\"13\"]"}})["count"],
        1);
    EXPECT_EQ(xstage::count(stage.picture(), house::kRed), 0u) << "a step back still shows the roof";
    stage.key("Escape");
    stage.advance(kFrameMs);
    EXPECT_TRUE(focusIs("#live-step-start"));
    EXPECT_TRUE(stage.picture() == whole) << "after stepping, the frame is " << keep(stage.picture(), "after");
    // Escape stops it from a call's name too, where the reader went to see
    // a matrix.
    stage.press("#live-step-start");
    stage.press("button.call[data-line=\"31\"]");
    stage.key("Escape");
    EXPECT_EQ(stage.ask({{"do", "count"}, {"selector", "#live-steps[hidden]"}})["count"], 1)
        << "Escape on a call's name did not stop the stepping";
    EXPECT_EQ(stage.ask({{"do", "count"}, {"selector", ".unit.next"}})["count"], 0);
    EXPECT_EQ(address(), "en/programs/gableshift.html");
    // An ended program ends the stepping with it.
    stage.press("#live-step-start");
    stage.press("#escape");
    EXPECT_EQ(stage.ask({{"do", "count"}, {"selector", "#live-steps[hidden]"}})["count"], 1)
        << "the program ended, and the frame is still stepped through";
    expectNoPageErrors();
}

// While the reader steps, the teapot's turn waits, and goes on from where
// it was; the steps are pressed by the engine's pointer.
TEST_F(LiveOrder, WhileSteppingTheTurnWaitsAndGoesOnFromWhereItWas)
{
    open(kSpinwire.page, {}, View{390, 844, true});
    stage.advance(3 * kStepMs);
    const double before = turns().back();
    stage.press("#live-step-start", pointer() == "touch" ? "touch" : "mouse");
    stage.press("#live-step-forward", pointer() == "touch" ? "touch" : "mouse");
    stage.advance(10 * kStepMs);
    EXPECT_EQ(turns().back(), before) << "the turn went on while the frame was stepped";
    EXPECT_TRUE(contains(text("#live-step-status"),
                         "Step 1 of 6: made up to glClear on line 45, that call included; next, glColor3f on line 46."))
        << text("#live-step-status");
    stage.press("#live-step-end", pointer() == "touch" ? "touch" : "mouse");
    stage.advance(kStepMs);
    EXPECT_EQ(turns().back(), before + 1) << "the turn did not go on from where it was";
    expectNoPageErrors();
}

// An edit made while stepping: the field typed into keeps the keyboard,
// the stepping goes on over the new order, and ends with the whole frame
// of it, drawn as the address then opens it. With every call switched
// off, there is nothing to step through, and the page says so.
TEST_F(LiveOrder, AnEditWhileSteppingKeepsTheKeyboardAndTheFrameEndsWhole)
{
    const std::string order = "1,2,3,4,5,6,7,glTranslatef(0;-7.25;0),8,glTranslatef(0;7.25;0),9,10,11,12,13,14";
    open(std::string(kGableshift.page) + "?Desenha=" + order);
    stage.press("#live-step-start");
    for (int i = 0; i < 5; ++i) {
        stage.key("ArrowRight");
    }
    const std::string y = ".unit.added input[aria-label=\"y of the glTranslatef you added\"]";
    focus(y);
    stage.key("End");
    stage.key("Backspace");
    stage.key("Backspace");
    stage.key("Backspace");
    stage.advance(kFrameMs);
    EXPECT_TRUE(focusIs(y)) << "typing in an added call's field while stepping lost the keyboard";
    EXPECT_TRUE(contains(text("#live-step-status"), "Step 5 of 15")) << text("#live-step-status");
    stage.press("#live-step-end");
    stage.advance(kFrameMs);
    const Image edited = stage.picture();
    const std::string kept = address();
    EXPECT_TRUE(contains(kept, "glTranslatef(0;-7;0)")) << kept;
    open(kept);
    EXPECT_TRUE(stage.picture() == edited) << "after stepping, the frame is " << keep(edited, "stepped-edit")
                                           << ", the address opens " << keep(stage.picture(), "reopened");
    expectNoPageErrors();

    open(std::string(kGableshift.page) + "?Desenha=~1,~2,~3,~4,~5,~6,~7,~8,~9,~10,~11,~12,~13,14");
    stage.press("#live-step-start");
    EXPECT_EQ(text("#live-step-said"), "Every call of the frame is switched off: there is nothing to step through.");
    EXPECT_EQ(stage.ask({{"do", "count"}, {"selector", "#live-steps[hidden]"}})["count"], 1);
    expectNoPageErrors();
}

// --- what GL reports -------------------------------------------------------

// With the body's pop switched off, the stack fills: the page says GL's
// error at the frame where the stack-overflow experiment prints it. (Each
// frame leaves one more matrix on the stack: the first push a full stack
// refuses is the door's, the frame's second.)
TEST_F(LiveOrder, AStackThatOverflowsIsSaidAtTheExperimentsFrame)
{
    open("en/programs/stack-overflow.html");
    for (int ms = 0; ms < 40 * 100; ms += 100) {
        stage.advance(100);
    }
    const std::string printed = text("#output");
    const std::size_t colon = printed.find(": GL_STACK_OVERFLOW");
    ASSERT_NE(colon, std::string::npos) << "the experiment printed: " << printed;
    const std::string frame = printed.substr(printed.rfind(' ', colon) + 1, colon - printed.rfind(' ', colon) - 1);

    open("en/programs/gableshift.html?Desenha=1,2,3,4,5,6,7,8,9,10,11,~12,13,14");
    for (int i = 0; i < 40 && problem().empty(); ++i) {
        probe(stage, "redraw");
        stage.advance(kFrameMs);
    }
    EXPECT_TRUE(contains(problem(), "Frame " + frame + ": glPushMatrix on line 45 gives GL_STACK_OVERFLOW."))
        << "the experiment printed \"" << printed << "\"; the page says: " << problem();
    expectNoPageErrors();
}

// An order changed again starts from empty stacks, as the program started
// again would: what a pop switched off left on them, frame after frame, is
// not carried into the program's own order.
TEST_F(LiveOrder, AChangedOrderStartsAgainFromEmptyStacks)
{
    open(kGableshift.page);
    const Image original = stage.picture();
    // (Frames drawn before the change: its frames are counted from it.)
    for (int i = 0; i < 5; ++i) {
        probe(stage, "redraw");
        stage.advance(kFrameMs);
    }
    focusHandle(kBodyPop);
    stage.key("Delete");
    for (int i = 0; i < 40; ++i) {
        probe(stage, "redraw");
        stage.advance(kFrameMs);
    }
    ASSERT_TRUE(contains(problem(), "Frame 31: glPushMatrix on line 45 gives GL_STACK_OVERFLOW."))
        << "the stack did not fill at the frame the experiment's does: " << problem();
    focusHandle(kBodyPop);
    stage.key("Delete");
    for (int i = 0; i < 3; ++i) {
        probe(stage, "redraw");
        stage.advance(kFrameMs);
    }
    EXPECT_TRUE(stage.picture() == original)
        << "the program's own order, after the full stack, draws " << keep(stage.picture(), "after-full");
    EXPECT_EQ(problem(), "");
    expectNoPageErrors();
}

// An exercise that starts with an order, answered by a key: the start is
// the link's, and the answer made live is judged as GL draws it.
TEST_F(LiveOrder, AnExerciseThatStartsFromAnOrderTakesTheAnswerMadeLive)
{
    // (By its name alone, as the chapter's list links it with its start.)
    open("en/programs/gableshift.html?exercise=modelview-selected-again");
    ASSERT_TRUE(theExerciseHasCome());
    EXPECT_EQ(
        address(),
        "en/programs/gableshift.html?exercise=modelview-selected-again&Desenha=~1,2,3,4,5,6,7,8,9,10,11,12,13,14");
    stage.press("#exercise-check");
    EXPECT_EQ(stage.ask({{"do", "attribute"}, {"selector", "#exercise-result"}, {"name", "data-verdict"}})["value"],
              "wrong")
        << "the start is not refused; the page says: " << text("#exercise-result");
    EXPECT_FALSE(contains(text("#exercise-result"), "Your glMatrixMode"))
        << "the start is explained as a glMatrixMode added: " << text("#exercise-result");
    focusHandle(1);
    stage.key("Delete");
    stage.advance(kFrameMs);
    stage.press("#exercise-check");
    EXPECT_EQ(stage.ask({{"do", "attribute"}, {"selector", "#exercise-result"}, {"name", "data-verdict"}})["value"],
              "right")
        << "the page says: " << text("#exercise-result");
    expectNoPageErrors();
}

// An address the page cannot use for the order is said, and the program
// draws in its own order.
TEST_F(LiveOrder, AnOrderTheAddressGivesThatCannotBeUsedIsSaid)
{
    if (!stage.traits().checksForAll) {
        GTEST_SKIP() << "the same JavaScript in every engine: checked in one engine alone";
    }
    open(kGableshift.page);
    const Image original = stage.picture();
    struct Case {
        const char* order;
        const char* said;
    };
    for (const Case& each : std::vector<Case>{
             {"1,2,3", "leaves out the calls numbered 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14"},
             {"1,2,3,4,5,6,7,8,9,10,11,12,13,99", "“99” in it is no call"},
             {"1,1,3,4,5,6,7,8,9,10,11,12,13,14", "names the call “1” twice"},
             {"1,2,3,4,glLoadIdentity(%20),5,6,7,8,9,10,11,12,13,14;", "“14;” in it is no call"},
             {"1,2,3,4,glFrustum(1;2;3;4;5;6),5,6,7,8,9,10,11,12,13,14", "“glFrustum(1;2;3;4;5;6)” in it is no call"},
             {"1,2,3,4,glRotatef(a;0;0;1),5,6,7,8,9,10,11,12,13,14", "“glRotatef(a;0;0;1)”"},
             {"1,2,3,4,glRotatef(30;0;1),5,6,7,8,9,10,11,12,13,14", "“glRotatef(30;0;1)”"},
             {"1,2,3,4,glMatrixMode(GL_TEXTURE),5,6,7,8,9,10,11,12,13,14", "“glMatrixMode(GL_TEXTURE)”"},
             {"1,2,3,4,5,6,7,8,9,10,11,12,14,13", "“14” moves or switches off the call that ends the frame"},
             {"1,2,3,4,5,6,7,8,9,10,11,12,13,~14", "“~14” moves or switches off the call that ends the frame"},
             {"", "leaves out the calls numbered 1, 2, 3"},
         }) {
        open(std::string(kGableshift.page) + "?Desenha=" + each.order);
        EXPECT_TRUE(contains(problem(), each.said)) << "for " << each.order << ", the page says: " << problem();
        EXPECT_TRUE(stage.picture() == original)
            << "for " << each.order << ", the program drew " << keep(stage.picture(), "bad-order");
        expectNoPageErrors();
    }
}

// On a phone, in Portuguese, with a call's tools open and a call added,
// the page fits the screen, and axe finds nothing.
TEST_F(LiveOrder, OnAPhoneWithItsToolsOpenThePageFitsAndAxeFindsNothing)
{
    // (On a running clock: axe waits on timers of its own.)
    opened = stage.open("pt-BR/programs/gableshift.html?Desenha=1,2,3,4,glRotatef(30;0;0;1),5,6,7,8,9,10,11,12,13,14",
                        View{390, 844, true}, {{"clock", "running"}});
    stage.ask({{"do", "wait"}, {"for", "running"}, {"frame", ""}});
    stage.press(handleOf(kDoorTurn), pointer() == "touch" ? "touch" : "mouse");
    EXPECT_EQ(text("#live-order-tools button[data-tool=\"off\"]"), "Desativar");
    const Json checked = stage.ask({{"do", "layout-check"}});
    EXPECT_EQ(checked["overflow"], 0) << "the page is wider than a phone's screen: " << checked.dump();
    // Each handle a target of 24 by 24 pixels at least, on lines as far
    // apart, so that a finger reaches one and not its neighbour.
    const Json handles = probe(stage, "smallest", Json::array({".unit > .handle"}));
    EXPECT_EQ(handles["count"], 17) << handles.dump();  // 13 in Desenha, 1 added, 3 in the reshape
    EXPECT_GE(handles["width"], 24) << handles.dump();
    EXPECT_GE(handles["height"], 24) << handles.dump();
    const Json violations = stage.ask({{"do", "axe"}}, std::chrono::seconds(120))["violations"];
    EXPECT_TRUE(violations.empty()) << violations.dump(2);
    expectNoPageErrors();
}

}  // namespace
}  // namespace webtest
