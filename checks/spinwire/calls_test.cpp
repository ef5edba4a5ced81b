// The teapot viewer's calls into GL, GLU and the toolkit, with the program's
// source run against a recording stand-in and its callbacks driven by hand.

#include <string>
#include <vector>

#include <GL/glut.h>
#include <gtest/gtest.h>

#include "recording_gl.h"

namespace {

namespace rec = recording_gl;

std::vector<std::string> cameraFor(const std::string& aspect)
{
    return {
        "glMatrixMode(GL_PROJECTION)", "glLoadIdentity()", "gluPerspective(45, " + aspect + ", 0.5, 500)",
        "glMatrixMode(GL_MODELVIEW)",  "glLoadIdentity()", "gluLookAt(0, 60, 150, 0, 0, 0, 0, 1, 0)",
    };
}

std::vector<std::string> frameAt(const std::string& angle)
{
    return {
        "glClear(GL_COLOR_BUFFER_BIT)", "glColor3f(0, 0, 0)", "glPushMatrix()",    "glRotatef(" + angle + ", 0, 1, 0)",
        "glutWireTeapot(40)",           "glPopMatrix()",      "glutSwapBuffers()",
    };
}

class Spinwire : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(rec::startProgram());
        ASSERT_EQ(rec::toolkit().timers.size(), 1u) << "start-up should arm exactly one timer";
        // As the toolkit does before the first frame.
        rec::toolkit().reshape(450, 450);
        rec::clearCalls();
    }

    // The angle the next frame turns the teapot by, as the log shows it.
    static std::string angleOfNextFrame()
    {
        rec::clearCalls();
        rec::toolkit().display();
        for (const auto& call : rec::calls()) {
            if (call.rfind("glRotatef(", 0) == 0) {
                return call.substr(10, call.find(',') - 10);
            }
        }
        ADD_FAILURE() << "the frame made no glRotatef call";
        return "";
    }
};

TEST(SpinwireStartUp, CallsTheToolkitInOrderThenEntersTheMainLoop)
{
    rec::startProgram();
    EXPECT_TRUE(rec::recorded({
        R"(glutInit(1, ["spinwire"], argv[argc] null))",
        "glutInitDisplayMode(" + std::to_string(GLUT_DOUBLE | GLUT_RGB) + ")",
        "glutInitWindowPosition(5, 5)",
        "glutInitWindowSize(450, 450)",
        "glutGet(GLUT_VERSION)",
        R"(glutCreateWindow("Anima\xE7\xE3o de um teapot 3D"))",
        "glutDisplayFunc(callback)",
        "glutReshapeFunc(callback)",
        "glutTimerFunc(60, callback, 1)",
        "glutKeyboardFunc(callback)",
        "glClearColor(1, 1, 1, 1)",
        "glutMainLoop()",
    }));
}

TEST_F(Spinwire, FirstFrameShowsTheTeapotUnturnedOverTheCamera)
{
    rec::toolkit().display();
    // Nothing selects a matrix mode: the frame builds on the modelview
    // matrix the reshape left with the camera in it.
    EXPECT_TRUE(rec::recorded(frameAt("0")));
}

struct ReshapeCase {
    int width, height;
    std::string viewport, aspect;

    friend void PrintTo(const ReshapeCase& c, std::ostream* out) { *out << c.width << " x " << c.height; }
};

class SpinwireReshape : public Spinwire, public ::testing::WithParamInterface<ReshapeCase> {};

TEST_P(SpinwireReshape, SetsViewportProjectionAndCamera)
{
    const auto& c = GetParam();
    rec::toolkit().reshape(c.width, c.height);
    std::vector<std::string> expected = {"glViewport(" + c.viewport + ")"};
    for (const auto& call : cameraFor(c.aspect)) {
        expected.push_back(call);
    }
    EXPECT_TRUE(rec::recorded(expected)) << "after a reshape to " << c.width << " x " << c.height;
}

INSTANTIATE_TEST_SUITE_P(
    WindowShapes, SpinwireReshape,
    ::testing::Values(ReshapeCase{450, 450, "0, 0, 450, 450", "1"}, ReshapeCase{900, 450, "0, 0, 900, 450", "2"},
                      ReshapeCase{450, 900, "0, 0, 450, 900", "0.5"},
                      // The aspect is a float, widened to double on its way to GLU.
                      ReshapeCase{333, 517, "0, 0, 333, 517", rec::text(static_cast<double>(333.0f / 517.0f))},
                      // A zero height is taken as one pixel.
                      ReshapeCase{640, 0, "0, 0, 640, 1", "640"},
                      // A zero width gives an aspect of 0, passed on as it is.
                      ReshapeCase{0, 300, "0, 0, 0, 300", "0"}, ReshapeCase{0, 0, "0, 0, 0, 1", "0"}),
    [](const auto& info) { return std::to_string(info.param.width) + "x" + std::to_string(info.param.height); });

TEST_F(Spinwire, EachStepRedrawsAndArmsTheNextStepSixtyMillisecondsOn)
{
    const rec::Timer first = rec::toolkit().timers.front();
    EXPECT_EQ(first.milliseconds, 60u);
    EXPECT_EQ(first.value, 1);

    for (int step = 1; step <= 3; ++step) {
        rec::clearCalls();
        rec::fireNextTimer();
        EXPECT_TRUE(rec::recorded({"glutPostRedisplay()", "glutTimerFunc(60, callback, 1)"})) << "at step " << step;
        ASSERT_EQ(rec::toolkit().timers.size(), 1u) << "at step " << step;
        EXPECT_EQ(rec::toolkit().timers.front().callback, first.callback)
            << "step " << step << " armed a different function from the one start-up armed";
    }
}

TEST_F(Spinwire, AngleAfterEveryStepIsTheStepCountModulo361)
{
    // Two whole cycles and a bit: 0, 1, ..., 359, 360, 0, 1, ...
    EXPECT_EQ(angleOfNextFrame(), "0");
    for (int step = 1; step <= 2 * 361 + 5; ++step) {
        rec::fireNextTimer();
        ASSERT_EQ(angleOfNextFrame(), std::to_string(step % 361)) << "after step " << step;
    }
}

TEST_F(Spinwire, ResizingRebuildsTheCameraAndKeepsTheAngle)
{
    for (int step = 0; step < 5; ++step) {
        rec::fireNextTimer();
    }
    rec::toolkit().reshape(900, 300);
    EXPECT_EQ(angleOfNextFrame(), "5");
    EXPECT_EQ(rec::toolkit().timers.size(), 1u) << "a resize must not arm or drop a timer";
}

TEST_F(Spinwire, EscapeEndsTheProgramWithStatusZero)
{
    EXPECT_EXIT(
        {
            rec::expectExit();
            rec::toolkit().keyboard(27, 0, 0);
        },
        ::testing::ExitedWithCode(0), rec::kExitHandlersRan);
}

TEST_F(Spinwire, EscapeEndsTheProgramMidAnimationWhereverThePointerIs)
{
    for (int step = 0; step < 200; ++step) {
        rec::fireNextTimer();
    }
    EXPECT_EXIT(
        {
            rec::expectExit();
            rec::toolkit().keyboard(27, 449, -3);
        },
        ::testing::ExitedWithCode(0), rec::kExitHandlersRan);
}

TEST_F(Spinwire, EveryOtherCharacterDoesNothing)
{
    // Mid-turn, so that a key that reset or nudged the angle would show.
    for (int step = 0; step < 7; ++step) {
        rec::fireNextTimer();
    }
    // An exit here fails the run (see failOnUnexpectedExit).
    for (int key = 0; key < 256; ++key) {
        if (key == 27) {
            continue;
        }
        rec::clearCalls();
        rec::toolkit().keyboard(static_cast<unsigned char>(key), 100, 100);
        ASSERT_TRUE(rec::recorded({})) << "after character " << key;
        ASSERT_EQ(rec::toolkit().timers.size(), 1u) << "after character " << key;
        ASSERT_EQ(angleOfNextFrame(), "7") << "after character " << key;
    }
    // And the turn goes on from there at the same pace.
    rec::fireNextTimer();
    EXPECT_EQ(angleOfNextFrame(), "8");
}

}  // namespace
