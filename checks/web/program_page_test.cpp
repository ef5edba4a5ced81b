// A program's page (program-page.js): both programs run there as on a
// desktop, by mouse, keyboard and touch, on any screen, and every state
// of the page is said on it.
#include "page_fixture.h"

namespace webtest {
namespace {

class EachProgram : public Page, public ::testing::WithParamInterface<Program> {};

TEST_P(EachProgram, TitleBarShowsTheWindowsTitleExactlyAndNamesThePicture)
{
    stage.open(GetParam().page);
    EXPECT_EQ(stage.title(), GetParam().title);
    // The canvas is named by the title, and described in words.
    EXPECT_EQ(stage.ask({{"do", "attribute"}, {"selector", "#canvas"}, {"name", "aria-label"}})["value"],
              GetParam().title);
    const std::string described =
        stage.ask({{"do", "attribute"}, {"selector", "#canvas"}, {"name", "aria-describedby"}})["value"];
    EXPECT_GT(text("#" + described).size(), 40u) << "the canvas's description, #" << described << ", says too little";
}

TEST_P(EachProgram, EscapeEndsItWithStatusZeroAndThePageSaysSo)
{
    open(GetParam().page);
    stage.press("#canvas");  // the window has the keyboard
    stage.key("Escape");
    const Json state = stage.state();
    ASSERT_FALSE(state["exitStatus"].is_null()) << "the runtime reported no exit after Escape: " << state.dump();
    EXPECT_EQ(state["exitStatus"], "0");
    EXPECT_TRUE(state["ended"].get<bool>()) << "the page does not say that the program ended";
    EXPECT_FALSE(state["windowShown"].get<bool>()) << "the window is still shown after the program ended";
    EXPECT_TRUE(state["errors"].empty()) << "the page reported errors: " << state["errors"].dump();
    EXPECT_EQ(text("#ended-text"), "The program ended with exit status 0.");

    // The end is announced, and the keyboard is on the way back.
    EXPECT_EQ(text("#announce"), "The program ended with exit status 0.");
    EXPECT_EQ(stage.focused()["what"], "#again") << "the focus did not move to \"Start it again\"";

    // Ended means ended: no more frames, whatever time passes.
    const int drawn = state["frames"];
    stage.advance(10 * kStepMs);
    EXPECT_EQ(stage.state()["frames"], drawn) << "frames were drawn after the program ended";

    // And the page offers to start it again, from the beginning.
    stage.ask({{"do", "start-again"}});
    EXPECT_EQ(stage.title(), GetParam().title);
    stage.advance(kFrameMs);
    const Json again = stage.state();
    EXPECT_TRUE(again["exitStatus"].is_null()) << again.dump();
    EXPECT_TRUE(again["windowShown"].get<bool>()) << again.dump();
    EXPECT_GT(again["frames"].get<int>(), 0) << "no frame was drawn after starting again: " << again.dump();
    if (GetParam().turns) {
        ASSERT_FALSE(again["turns"].empty()) << again.dump();
        EXPECT_EQ(again["turns"][0]["degrees"].get<double>(), 0.0)
            << "it did not start again unturned: " << again.dump();
    }
}

// Escape before the program has drawn anything: it ends all the same, and
// the page says so, whatever frame was due.
TEST_P(EachProgram, EscapeBeforeTheFirstFrameEndsItAndThePageStaysEnded)
{
    stage.open(GetParam().page);
    stage.title();  // the window is made; no frame drawn, as the clock stands still
    ASSERT_EQ(stage.state()["frames"], 0) << "a frame was drawn before the clock moved";
    stage.press("#canvas");
    stage.key("Escape");
    stage.advance(4 * kFrameMs);
    const Json state = stage.state();
    EXPECT_EQ(state["exitStatus"], "0") << state.dump();
    EXPECT_EQ(state["state"].get<std::string>(), "ended")
        << "the page no longer says the program ended: " << state.dump();
    EXPECT_TRUE(state["ended"].get<bool>()) << state.dump();
    EXPECT_FALSE(state["windowShown"].get<bool>()) << state.dump();
}

TEST_P(EachProgram, TheOnScreenEscapeKeyEndsItAsTheKeyboardsDoes)
{
    open(GetParam().page);
    const std::string by = opened.touch ? "touch" : "mouse";
    stage.press("#escape", by);
    const Json state = stage.state();
    EXPECT_EQ(state["exitStatus"], "0") << "after the on-screen Esc, by " << by << ": " << state.dump();
    EXPECT_TRUE(state["errors"].empty()) << state["errors"].dump();
}

// Every kind of key but Escape, as the tests name them: letters, digits,
// space, editing and function keys, arrows, and characters typed with
// Shift, which must reach the program as themselves ("+", not "=").
const std::vector<std::string>& keysOtherThanEscape()
{
    static const std::vector<std::string> keys = {
        "a",       "q",         "r",    "z",   "Shift+A", "0",        "9",         "Space",
        "Enter",   "+",         "-",    "=",   "Shift+1", "Shift+8",  "*",         "Backspace",
        "Delete",  "Insert",    "Home", "End", "PageUp",  "PageDown", "ArrowLeft", "ArrowRight",
        "ArrowUp", "ArrowDown", "F1",   "F2",  "F3",      "F4",       "F8",        "F9"};
    return keys;
}

TEST_P(EachProgram, OtherKeysAndClicksChangeNothing)
{
    open(GetParam().page);
    stage.press("#canvas");
    const Image before = stage.picture();
    const std::vector<double> turnsBefore = turns();
    for (const std::string& key : keysOtherThanEscape()) {
        stage.key(key);
    }
    for (const char* button : {"left", "middle", "right"}) {
        for (const auto& [x, y] : std::vector<std::pair<int, int>>{{225, 225}, {3, 3}}) {
            stage.ask({{"do", "click"}, {"x", x}, {"y", y}, {"button", button}});
        }
    }
    stage.ask({{"do", "wheel"}});

    // A key that changed something would show in the next frame: one is
    // drawn before the turn's next step (the first came at 16 ms, the step
    // comes at 60 ms).
    stage.advance(kFrameMs);
    const Image after = stage.picture();
    EXPECT_TRUE(after == before) << "a key or a click changed the picture: " << keep(before, "before") << ", "
                                 << keep(after, "after");
    EXPECT_EQ(turns(), turnsBefore) << "a key or a click turned the teapot";
    const Json state = stage.state();
    EXPECT_TRUE(state["exitStatus"].is_null()) << "the program ended: " << state.dump();
    EXPECT_TRUE(state["windowShown"].get<bool>());
    EXPECT_TRUE(state["errors"].empty()) << "the page reported errors: " << state["errors"].dump();
    EXPECT_EQ(stage.focused()["what"], "#canvas") << "a key took the keyboard away from the window";
}

INSTANTIATE_TEST_SUITE_P(Both, EachProgram, ::testing::Values(kGableshift, kSpinwire), [](const auto& info) {
    const std::string page = info.param.page;
    return page.substr(page.rfind('/') + 1, page.rfind('.') - page.rfind('/') - 1);
});

// --- the keyboard alone ---------------------------------------------------------

// Tab from nothing focused, or back with Shift, at most so many times:
// the elements the focus reaches, each with its frame, and whether each
// showed the focus. It stops where the focus leaves the page for the
// browser's own controls, beyond which engines differ.
std::vector<std::string> tabThrough(browser::Stage& stage, const std::string& key, int presses)
{
    std::vector<std::string> reached;
    stage.ask({{"do", "blur"}});
    for (int i = 0; i < presses; ++i) {
        stage.key(key);
        const Json focused = stage.focused();
        if (focused["what"] == "body" && focused["frame"].get<std::string>().empty()) {
            break;
        }
        std::string where = focused["frame"].get<std::string>();
        where += (where.empty() ? "" : " ") + focused["what"].get<std::string>();
        if (focused["what"] != "body" && !focused["shown"].get<bool>()) {
            where += " (focus not shown)";
        }
        reached.push_back(where);
    }
    return reached;
}

std::string listed(const std::vector<std::string>& items)
{
    std::string text;
    for (const std::string& item : items) {
        text += "\n  " + item;
    }
    return text;
}

const std::vector<std::string>& programPageControls()
{
    // (The stage names a link by the first 40 characters of its text.)
    static const std::vector<std::string> controls = {"a:Viewing and modelling transformations",
                                                      "a:Português (Brasil) (Esta página em portu",
                                                      "#escape",
                                                      "#canvas",
                                                      "button:450 × 450",
                                                      "button:900 × 450",
                                                      "button:450 × 900"};
    return controls;
}

TEST_F(Page, AKeyboardAloneReachesEveryControlOfAProgramAndLeavesItsWindow)
{
    open(kSpinwire.page);
    // From the top of the page to its last control, and back.
    const auto presses = static_cast<int>(programPageControls().size());
    const std::vector<std::string> forward = tabThrough(stage, "Tab", presses);
    EXPECT_EQ(forward, programPageControls()) << "Tab reached:" << listed(forward);
    std::vector<std::string> backward;
    for (int i = 1; i < presses; ++i) {
        stage.key("Shift+Tab");
        backward.push_back(stage.focused()["what"]);
    }
    const std::vector<std::string> expected(programPageControls().rbegin() + 1, programPageControls().rend());
    EXPECT_EQ(backward, expected) << "Shift+Tab reached:" << listed(backward);

    // Enter and Space press a focused button.
    stage.ask({{"do", "blur"}});
    for (int i = 1; i < presses; ++i) {
        stage.key("Tab");
    }
    ASSERT_EQ(stage.focused()["what"], "button:900 × 450");
    stage.key("Enter");
    EXPECT_EQ(stage.state()["canvas"], Json({{"width", 900}, {"height", 450}})) << "Enter on 900 × 450";
    stage.key("Shift+Tab");
    stage.key("Space");
    EXPECT_EQ(stage.state()["canvas"], Json({{"width", 450}, {"height", 450}})) << "Space on 450 × 450";

    // Back to the window, and Escape ends the program; Enter starts it again.
    stage.key("Shift+Tab");
    ASSERT_EQ(stage.focused()["what"], "#canvas");
    stage.key("Escape");
    EXPECT_EQ(stage.state()["exitStatus"], "0");
    ASSERT_EQ(stage.focused()["what"], "#again");
    // (The page loads anew: the stage waits for it.)
    stage.ask({{"do", "start-again"}, {"key", "Enter"}});
    stage.title();
    stage.advance(kFrameMs);
    EXPECT_EQ(stage.state()["state"], "running");
}

TEST_F(Page, KeysGoOnlyToTheWindowThatHasTheFocus)
{
    open(kSpinwire.page);
    // On a button, Escape is the page's, not the program's.
    stage.press("#sizes button");
    stage.key("Escape");
    EXPECT_TRUE(stage.state()["exitStatus"].is_null()) << "Escape on a button ended the program";

    // On an experiment's page, each frame's window is on its own.
    open("en/turn-first.html", {"programs/gableshift.html", "programs/turn-first.html"});
    stage.press("#canvas", "mouse", "programs/turn-first.html");
    stage.key("Escape");
    EXPECT_EQ(stage.state("programs/turn-first.html")["exitStatus"], "0") << "the changed copy did not end";
    EXPECT_TRUE(stage.state("programs/gableshift.html")["exitStatus"].is_null())
        << "Escape reached the other frame too";
}

TEST_F(Page, AKeyboardAloneReachesBothFramesOfAnExperiment)
{
    open("en/turn-first.html", {"programs/gableshift.html", "programs/turn-first.html"});
    const std::vector<std::string> reached = tabThrough(stage, "Tab", 30);
    // In order, among the page's own links and code: every control of each
    // frame, then the way to the experiment's chapter.
    std::vector<std::string> expected;
    for (const std::string frame : {"programs/gableshift.html", "programs/turn-first.html"}) {
        for (const std::string& control : programPageControls()) {
            if (control[0] != 'a') {
                expected.push_back(std::string(frame).append(" ").append(control));
            }
        }
    }
    expected.emplace_back("a:This experiment in its chapter, Experime");
    auto at = reached.begin();
    for (const std::string& control : expected) {
        at = std::find(at, reached.end(), control);
        ASSERT_NE(at, reached.end()) << "Tab did not reach \"" << control
                                     << "\" in order; it reached:" << listed(reached);
    }
    for (const std::string& where : reached) {
        EXPECT_EQ(where.find("(focus not shown)"), std::string::npos) << where;
    }
}

// --- narrow screens, touch, and zoom ------------------------------------------------

struct Screen {
    const char* name;
    View view;
    friend void PrintTo(const Screen& screen, std::ostream* out) { *out << screen.name; }
};

class EachScreen : public Page, public ::testing::WithParamInterface<Screen> {
protected:
    // Shown whole, left to right, on the screen: measured where the page
    // has it, unscrolled, so that one past the right edge is not brought
    // into view to be measured.
    void expectOnScreen(const std::string& selector, const std::string& frame = "")
    {
        const Json where = stage.ask({{"do", "box"}, {"selector", selector}, {"frame", frame}, {"scroll", false}});
        const double left = where["pageX"];
        const double width = opened.view.width;
        EXPECT_GE(left, 0) << selector << " in " << frame << " starts left of the screen";
        EXPECT_LE(left + where["width"].get<double>(), width + 0.5)
            << selector << " in " << frame << " reaches past the screen's right edge, " << width << ": "
            << where.dump();
        EXPECT_GT(where["width"].get<double>(), 0) << selector << " in " << frame << " is not shown";
    }

    void expectNoOverflow(const std::string& when)
    {
        EXPECT_EQ(stage.ask({{"do", "overflow"}})["pixels"], 0) << "the page is wider than the screen " << when;
    }
};

TEST_P(EachScreen, AProgramFitsAndIsReshapedAndEndedThere)
{
    open(kSpinwire.page, {}, GetParam().view);
    expectNoOverflow("when opened");
    // Scaled to fit, the program keeps its 450 x 450 pixels.
    expectOnScreen("#window");
    EXPECT_EQ(stage.state()["canvas"], Json({{"width", 450}, {"height", 450}}));
    for (const char* control : {"#escape", "#grip", "#sizes button:nth-of-type(3)"}) {
        expectOnScreen(control);
    }

    const std::size_t messages = stage.state()["messages"].size();
    const std::string tap = opened.view.touch ? "touch" : "mouse";
    // A touch on the picture is the page's, to scroll it: the program has
    // no mouse callback, and the browser has nothing to say about it.
    stage.press("#canvas", tap);
    stage.resize(300, 200, pointer());
    // Growing, the window must not take the page with it: the page stays
    // where it was while the grip is dragged. (Shrinking, it may have to
    // scroll back, as the page grows shorter.)
    const Json larger = stage.resize(300, 250, pointer());
    EXPECT_EQ(larger["scrolledBy"], 0) << "the page scrolled while the grip was dragged by " << pointer();
    expectOnScreen("#window");
    stage.press("#sizes button:nth-of-type(2)", tap);
    EXPECT_EQ(stage.state()["canvas"], Json({{"width", 900}, {"height", 450}}));
    expectOnScreen("#window");
    expectNoOverflow("at 900 x 450");

    stage.press("#escape", tap);
    const Json state = stage.state();
    EXPECT_EQ(state["exitStatus"], "0") << state.dump();
    EXPECT_EQ(state["messages"].size(), messages)
        << "the browser said something while it was used: " << state["messages"].dump();
    EXPECT_TRUE(state["errors"].empty()) << state["errors"].dump();
}

TEST_P(EachScreen, BothFramesOfAnExperimentAreSeenReshapedAndEnded)
{
    const std::vector<std::string> frames = {"programs/spinwire.html", "programs/wide-lens.html"};
    open("en/wide-lens.html", frames, GetParam().view);
    expectNoOverflow("when opened");
    const std::string tap = opened.view.touch ? "touch" : "mouse";
    for (const std::string& frame : frames) {
        SCOPED_TRACE(frame);
        expectOnScreen("#window", frame);
        stage.press("#sizes button:nth-of-type(2)", tap, frame);
        EXPECT_EQ(stage.state(frame)["canvas"], Json({{"width", 900}, {"height", 450}}));
        expectOnScreen("#window", frame);
        expectOnScreen("#escape", frame);
        expectNoOverflow("with " + frame + " at 900 x 450");
        stage.press("#escape", tap, frame);
        EXPECT_EQ(stage.state(frame)["exitStatus"], "0");
    }
}

INSTANTIATE_TEST_SUITE_P(Screens, EachScreen,
                         ::testing::Values(Screen{"phone", {390, 844, true}}, Screen{"tablet", {820, 1180, true}},
                                           Screen{"zoom200", {640, 600, false}}, Screen{"zoom400", {320, 300, false}}),
                         [](const auto& info) { return std::string(info.param.name); });

// --- an experiment's frames follow their windows ----------------------------------------

TEST_F(Page, AnExperimentsFramesFollowTheirWindowsWiderAndNarrower)
{
    const std::vector<std::string> frames = {"programs/spinwire.html", "programs/wide-lens.html"};
    open("en/wide-lens.html", frames);
    for (const std::string& frame : frames) {
        SCOPED_TRACE(frame);
        const std::string iframe = std::string("iframe[src=\"") + frame + "\"]";
        // The frame as the page fits it to its window once the program
        // runs: as tall as what it holds.
        const auto settled = [&](const Json& seen) {
            return std::abs(seen[0]["height"].get<double>() - std::ceil(seen[1]["height"].get<double>())) <= 1;
        };
        const Json square = eventually([&] { return Json::array({box(iframe), box("#program", frame)}); }, settled)[0];
        for (const auto& size : std::vector<std::pair<int, int>>{{900, 450}, {450, 900}, {450, 450}}) {
            const int width = size.first;
            const int height = size.second;
            stage.resize(width, height, "button", frame);
            stage.advance(kFrameMs);
            // The frame hears of the new size, then the page fits the
            // frame to it, then the window is laid out in the new frame.
            const auto fits = [&](const Json& seen) {
                const Json& client = seen[0];
                const Json& around = seen[1];
                const bool back = width != 450 || height != 450 || around == square;
                return back && client["width"] == width && client["height"] == height &&
                       client["x"].get<double>() + width <= around["x"].get<double>() + around["width"].get<double>() &&
                       client["y"].get<double>() + height <= around["y"].get<double>() + around["height"].get<double>();
            };
            const Json seen = eventually([&] { return Json::array({box("#client", frame), box(iframe)}); }, fits);
            const Json& client = seen[0];
            const Json& around = seen[1];
            // The whole window shows, unscaled, inside its frame.
            EXPECT_EQ(client["width"], width) << "at " << width << " x " << height;
            EXPECT_EQ(client["height"], height) << "at " << width << " x " << height;
            EXPECT_LE(client["x"].get<double>() + width, around["x"].get<double>() + around["width"].get<double>())
                << "the window is cut off at the frame's right edge at " << width << " x " << height;
            EXPECT_LE(client["y"].get<double>() + height, around["y"].get<double>() + around["height"].get<double>())
                << "the window is cut off at the frame's bottom at " << width << " x " << height;
            if (width == 450 && height == 450) {
                EXPECT_EQ(around["width"], square["width"]) << "the frame did not narrow again: " << around.dump();
                EXPECT_EQ(around["height"], square["height"]) << "the frame did not shorten again: " << around.dump();
            }
        }
    }
    const Image picture = stage.picture("programs/wide-lens.html");
    EXPECT_GT(count(picture, xstage::kBlack), 0u) << keep(picture, "wide-lens-frame");
}

// A window's grip let go outside the frame of the notes that holds it: the
// window follows it there and stops where it is let go. And where the
// release is lost (the page never hears it), a pointer that comes back
// over the window later, with nothing pressed, moves nothing.
TEST_F(Page, AGripLetGoOutsideItsFrameOrWhereThePageCannotHearItLetsGoOfTheWindow)
{
    const std::string frame = "programs/spinwire.html";
    open("en/wide-lens.html", {frame, "programs/wide-lens.html"});
    const auto dragAndComeBack = [&](bool release) {
        const Json around = box(std::string("iframe[src=\"") + frame + "\"]");
        const Json grip = box("#grip", frame);
        const double outsideX = around["x"].get<double>() - 30;
        ASSERT_GT(outsideX, 5) << "no room left of the frame to let go in: " << around.dump();
        const double y = grip["y"].get<double>() + grip["height"].get<double>() / 2;
        const int before = stage.state(frame)["canvas"]["width"];
        stage.ask({{"do", "drag"}, {"from", "#grip"}, {"to", {outsideX, y}}, {"release", release}, {"frame", frame}});
        const Json letGo = stage.state(frame)["canvas"];
        EXPECT_LT(letGo["width"].get<int>(), before) << "the window did not follow the grip: " << letGo.dump();

        const Json title = box("#title", frame);
        stage.ask({{"do", "hover"},
                   {"to",
                    {title["x"].get<double>() + title["width"].get<double>() / 2,
                     title["y"].get<double>() + title["height"].get<double>() / 2}}});
        EXPECT_EQ(stage.state(frame)["canvas"], letGo)
            << "the window went on following the pointer after the grip was let go "
            << (release ? "outside its frame" : "where the page could not hear it");
    };
    dragAndComeBack(true);
    stage.resize(450, 450, "button", frame);
    // Only an engine whose automation can press a mouse and never release
    // it (Chromium's DevTools protocol) can lose the release.
    if (stage.traits().losesReleases) {
        dragAndComeBack(false);
    }
}

// --- every state said on the page -----------------------------------------------------

TEST_F(Page, OpenedFromDiskThePageSaysHowToServeIt)
{
    stage.open(kGableshift.page, {}, {{"from", "file"}});
    const Json state = stage.ask({{"do", "wait"}, {"for", "running"}});
    ASSERT_EQ(state["state"], "failed") << state.dump();
    const std::string said = state["failure"];
    for (const char* part : {"scripts/web", "python3 -m http.server", "from a web server"}) {
        EXPECT_TRUE(contains(said, part)) << "the page does not say \"" << part << "\"; it says: " << said;
    }
    EXPECT_FALSE(state["windowShown"].get<bool>());
}

TEST_F(Page, WithoutWebGLThePageSaysSoWithTheReasonAndStops)
{
    stage.open(kSpinwire.page, {}, {{"noWebGL", true}});
    const Json state = stage.ask({{"do", "wait"}, {"for", "running"}, {"frame", ""}});
    ASSERT_EQ(state["state"], "failed") << state.dump();
    const std::string said = state["failure"];
    // The browser's reason where it gives one; WebKitGTK, with WebGL turned
    // off, has none to give: it offers no WebGL at all.
    EXPECT_TRUE(contains(said, "The browser's reason: “") || contains(said, "This browser offers no WebGL")) << said;
    // Stopped: no loop of errors, however long it stays open, and the
    // program gone no further than its window (the turn's first step is
    // armed after it).
    stage.advance(4000);
    const Json later = stage.state();
    EXPECT_TRUE(later["errors"].empty()) << later["errors"].dump();
    EXPECT_LE(later["messages"].size(), 8u) << later["messages"].dump();
    EXPECT_TRUE(later["timers"].empty()) << "the program went on past its window: " << later["timers"].dump();
}

TEST_F(Page, AFailedDownloadSaysWhichFile)
{
    for (const char* file : {"gableshift.wasm", "gableshift.js"}) {
        stage.open(kGableshift.page, {}, {{"missing", {std::string("programs/") + file}}});
        const Json state = stage.ask({{"do", "wait"}, {"for", "running"}, {"frame", ""}});
        ASSERT_EQ(state["state"], "failed") << file << " missing: " << state.dump();
        const std::string said = state["failure"];
        EXPECT_TRUE(contains(said, file)) << said;
        EXPECT_TRUE(contains(said, "404")) << said;
    }
}

// The program's files are held by the server until the test lets them go:
// the page is seen while they come, however fast the machine.
TEST_F(Page, WhileTheProgramLoadsThePageSaysSoAndAReshapeMeanwhileIsKept)
{
    stage.open(kGableshift.page, {}, {{"clock", "running"}, {"holdPrograms", {kGableshift.page}}});
    Json state = stage.state();
    EXPECT_EQ(state["state"], "loading") << state.dump();
    EXPECT_TRUE(state["loadingShown"].get<bool>()) << "no loading note while the program loads";
    EXPECT_TRUE(contains(text("#status"), "Loading gableshift")) << text("#status");
    // The user reshapes the window before the program starts.
    stage.press("#sizes button:nth-of-type(2)");
    EXPECT_EQ(stage.state()["state"], "loading");
    stage.ask({{"do", "release"}});
    state = stage.ask({{"do", "wait"}, {"for", "running"}, {"frame", ""}});
    ASSERT_EQ(state["state"], "running") << state.dump();
    EXPECT_FALSE(stage.state()["loadingShown"].get<bool>()) << "the loading note stays after the first frame";
    EXPECT_EQ(stage.state()["canvas"], Json({{"width", 900}, {"height", 450}}));
    EXPECT_EQ(text("#size"), "now 900 × 450");
    const Image picture = stage.picture();
    house::checkEachElementShowsWhereItsTransformationPutsIt(picture);
}

}  // namespace
}  // namespace webtest
