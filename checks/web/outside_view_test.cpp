// The view from outside (outside-view.js): the frustum where the
// projection's numbers put it, the clipper's cut shown and said, and the
// keyboard that turns it.
#include "page_fixture.h"

namespace webtest {
namespace {

// --- the view from outside, and the exercises --------------------------------

class ViewFromOutside : public LiveSource {
protected:
    // Opens the view under spinwire's window, and waits for its first picture.
    void openTheView()
    {
        open(kSpinwire.page);
        stage.press("#outside > summary");
        ASSERT_TRUE(theViewHasDrawn()) << "the view from outside drew nothing once opened";
    }

    // Whether the view, once opened, draws its first picture (the page's
    // clock moved on meanwhile where it is paused).
    bool theViewHasDrawn(bool pausedClock = true)
    {
        const Json drawn = eventually(
            [&] {
                if (pausedClock) {
                    stage.advance(kFrameMs);
                }
                return probe(stage, "outsideDrawn");
            },
            [](const Json& seen) { return seen == true; });
        return drawn == true;
    }

    // Where a point of the program's eye coordinates falls on the view's
    // canvas, in CSS pixels; null where it is behind the view's camera.
    Json projected(double x, double y, double z) { return probe(stage, "outsidePoint", Json::array({x, y, z})); }

    // How many pixels within 3 of a point on the canvas are of a colour:
    // "volume" (the volume's edges, #1f5fbf) or "outside" (what lies
    // outside it, red).
    int pixelsOf(const std::string& colour, const Json& at = nullptr)
    {
        return probe(stage, "outsidePixels", Json::array({colour, at})).get<int>();
    }

    // A point of the frustum's upper right edge, from the near plane to
    // the far one, worked out from gluPerspective's arguments (the window
    // is square: the aspect is 1), that the view shows on its canvas.
    Json edgePoint(double fovyDegrees, double zNear, double zFar)
    {
        // (The farthest that is on it: near the camera, every frustum's
        // edges meet.)
        const double slope = std::tan(fovyDegrees * M_PI / 360.0);
        for (int step = 40; step >= 0; --step) {
            const double depth = zNear + (zFar - zNear) * step / 40.0;
            Json at = projected(depth * slope, depth * slope, -depth);
            if (!at.is_null()) {
                return at;
            }
        }
        return nullptr;
    }
};

// The frustum's edge is drawn where gluPerspective's numbers put it, and
// moves with them; the near plane's cut shows what is outside, and says so.
TEST_F(ViewFromOutside, FollowsTheFieldOfViewAndTheNearPlaneAndShowsTheCut)
{
    openTheView();
    const Json edge45 = edgePoint(45, 0.5, 500);
    ASSERT_FALSE(edge45.is_null()) << "no point of the frustum's upper right edge is on the view's canvas";
    EXPECT_GT(pixelsOf("volume", edge45), 0) << "no edge drawn at " << edge45.dump() << ", where fovy 45 puts it";
    // Unturned, the spout's tip reaches x = 1.07 w in clip coordinates,
    // just past the right plane: a dash too short to count its pixels in
    // every engine, but said.
    EXPECT_LT(pixelsOf("outside"), 100) << "more than the spout's tip is drawn as outside";
    EXPECT_TRUE(contains(text("#outside-description"), "x ≤ w (the right plane)")) << text("#outside-description");
    EXPECT_TRUE(contains(text("#outside-description"), "opens 45° high")) << text("#outside-description");

    type("gluPerspective fovy", "90");
    stage.advance(kFrameMs);
    const Json edge90 = edgePoint(90, 0.5, 500);
    ASSERT_FALSE(edge90.is_null()) << "at fovy 90, no point of the edge is on the canvas";
    EXPECT_GT(pixelsOf("volume", edge90), 0) << "no edge drawn at " << edge90.dump() << ", where fovy 90 puts it";
    EXPECT_EQ(pixelsOf("volume", edge45), 0)
        << "the edge is still drawn at " << edge45.dump() << ", where fovy 45 put it";
    EXPECT_TRUE(contains(text("#outside-description"), "opens 90° high")) << text("#outside-description");
    EXPECT_EQ(pixelsOf("outside"), 0) << "at fovy 90 the whole teapot is inside, yet something is drawn as outside";
    EXPECT_TRUE(contains(text("#outside-description"), "Everything the program draws lies inside it"))
        << text("#outside-description");

    // The near plane at 160 cuts the teapot's nearer half: its top edge
    // (y = 160 tan 22.5° = 66.27, z = -160) is drawn, and the part before
    // it is drawn as outside, and said to be.
    type("gluPerspective fovy", "45");
    type("gluPerspective zNear", "160");
    stage.advance(kFrameMs);
    const Json nearTop = projected(0, 160 * std::tan(M_PI / 8), -160);
    ASSERT_FALSE(nearTop.is_null()) << "the near plane's top edge is not on the canvas";
    EXPECT_GT(pixelsOf("volume", nearTop), 0) << "no near plane drawn at " << nearTop.dump();
    EXPECT_GT(pixelsOf("outside"), 300)
        << "the near plane at 160 cuts the teapot in half, but little is drawn as outside";
    EXPECT_TRUE(contains(text("#outside-description"), "z ≥ −w (the near plane)")) << text("#outside-description");
    expectNoPageErrors();
}

// The keyboard alone opens the view, reaches it, turns it, brings it
// nearer, and puts it back.
// A far plane nearer than the near one still bounds a volume, between
// the two, with its depth reversed: GL's clipper keeps what lies there.
// A far plane behind the camera leaves none, and the page says which.
TEST_F(ViewFromOutside, AFarPlaneNearerThanTheNearOneIsAVolumeReversed)
{
    openTheView();
    type("gluPerspective zFar", "0.1");
    stage.advance(kFrameMs);
    const std::string reversed = text("#outside-description");
    EXPECT_TRUE(contains(reversed, "its depth runs backwards")) << reversed;
    EXPECT_FALSE(contains(reversed, "no view volume")) << reversed;
    EXPECT_GT(pixelsOf("volume"), 0) << "the volume from 0.1 to 0.5 is not drawn";

    type("gluPerspective zFar", "-1");
    stage.advance(kFrameMs);
    const std::string behind = text("#outside-description");
    EXPECT_TRUE(contains(behind, "its far plane is at 0, or behind the camera")) << behind;
    expectNoPageErrors();
}

TEST_F(ViewFromOutside, TheKeyboardOpensTurnsAndPutsItBack)
{
    open(kSpinwire.page);
    stage.ask({{"do", "blur"}});
    const auto tabTo = [&](const std::string& what) {
        for (int tabs = 0; tabs < 30 && stage.focused()["what"] != what; ++tabs) {
            stage.key("Tab");
        }
        return stage.focused()["what"] == what;
    };
    ASSERT_TRUE(tabTo("summary:The view volume, from outside")) << "Tab does not reach the view's heading";
    stage.key("Enter");
    ASSERT_TRUE(theViewHasDrawn()) << "Enter on the view's heading did not open it";
    ASSERT_TRUE(tabTo("#outside-canvas")) << "Tab does not reach the view";
    // (A page whose window is not the one in front shows no focus at all:
    // WebKitGTK's, in a long run, may not be.)
    if (probe(stage, "hasFocus") == true) {
        EXPECT_TRUE(stage.focused()["shown"].get<bool>()) << "the view has the focus, but does not show it";
    }
    const Json before = projected(0, 0, 0);
    ASSERT_FALSE(before.is_null()) << "the program's camera is not on the view's canvas";
    stage.key("ArrowLeft");
    stage.key("+");
    stage.advance(kFrameMs);
    const Json turned = projected(0, 0, 0);
    EXPECT_NE(turned, before) << "the arrow and + keys left the view as it was";
    stage.key("0");
    stage.advance(kFrameMs);
    // (Fitted anew to the teapot, which has turned meanwhile: nearly the same.)
    const Json back = projected(0, 0, 0);
    ASSERT_FALSE(back.is_null()) << "after 0, the camera is not on the canvas";
    EXPECT_NEAR(back[0].get<double>(), before[0].get<double>(), 2) << "0 did not put the view back";
    EXPECT_NEAR(back[1].get<double>(), before[1].get<double>(), 2) << "0 did not put the view back";
}

// On a phone, in Portuguese, with an exercise, its hint and answer, and
// the view from outside all open: the page fits, and axe finds nothing.
TEST_F(ViewFromOutside, AnExerciseAndTheViewFitOnAPhoneAndAxeFindsNothing)
{
    // (On a running clock: axe waits on timers of its own.)
    opened = stage.open("pt-BR/programs/spinwire.html?exercise=teapot-reaches-the-bottom", View{390, 844, true},
                        {{"clock", "running"}});
    stage.ask({{"do", "wait"}, {"for", "running"}, {"frame", ""}});
    stage.press("#outside > summary", pointer());
    ASSERT_TRUE(theViewHasDrawn(false)) << "the view from outside drew nothing once opened";
    ASSERT_TRUE(theExerciseHasCome(false));
    stage.press("#exercise-hint", pointer());
    stage.press("#exercise-show-answer", pointer());
    stage.press("#exercise-check", pointer());
    EXPECT_TRUE(contains(text("#exercise-result"), "Ainda sobra espaço embaixo do bule")) << text("#exercise-result");
    EXPECT_TRUE(contains(text("#outside-description"), "O volume de visualização é um tronco de pirâmide"))
        << text("#outside-description");
    const Json checked = stage.ask({{"do", "layout-check"}});
    EXPECT_TRUE(checked["problems"].empty()) << checked["problems"].dump(2);
    EXPECT_EQ(checked["overflow"], 0) << "the page is wider than a phone's screen";
    const Json violations = stage.ask({{"do", "axe"}}, std::chrono::seconds(120))["violations"];
    EXPECT_TRUE(violations.empty()) << violations.dump(2);
    expectNoPageErrors();
}

}  // namespace
}  // namespace webtest
