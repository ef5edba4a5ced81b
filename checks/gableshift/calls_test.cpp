// The house viewer's calls into GL, GLU and the toolkit, with the program's
// source run against a recording stand-in and its callbacks driven by hand.

#include <string>
#include <vector>

#include <GL/glut.h>
#include <gtest/gtest.h>

#include "recording_gl.h"

namespace {

namespace rec = recording_gl;

class Gableshift : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(rec::startProgram()); }
};

TEST_F(Gableshift, StartUpCallsTheToolkitInOrderThenEntersTheMainLoop)
{
    EXPECT_TRUE(rec::recorded({
        R"(glutInit(1, ["gableshift"], argv[argc] null))",
        "glutInitDisplayMode(" + std::to_string(GLUT_SINGLE | GLUT_RGB) + ")",
        "glutInitWindowPosition(5, 5)",
        "glutInitWindowSize(450, 450)",
        "glutGet(GLUT_VERSION)",
        R"(glutCreateWindow("Diferentes transforma\xE7\xF5es sobre os elementos da casa"))",
        "glutDisplayFunc(callback)",
        "glutReshapeFunc(callback)",
        "glutKeyboardFunc(callback)",
        "glClearColor(1, 1, 1, 1)",
        "glutMainLoop()",
    }));
    // Drawn only when the toolkit asks: nothing wakes the program up by itself.
    EXPECT_TRUE(rec::toolkit().timers.empty());
}

TEST_F(Gableshift, FrameDrawsTheFiveElementsEachUnderItsOwnTransformation)
{
    rec::toolkit().reshape(450, 450);
    rec::clearCalls();
    rec::toolkit().display();
    const std::string grey = rec::text(0.7f);
    EXPECT_TRUE(rec::recorded({
        "glMatrixMode(GL_MODELVIEW)",
        "glLoadIdentity()",
        "glClear(GL_COLOR_BUFFER_BIT)",
        // Body, shifted.
        "glPushMatrix()",
        "glTranslatef(10, 0, 0)",
        "glColor3f(0, 0, 1)",
        "glBegin(GL_QUADS)",
        "glVertex2f(-15, -15)",
        "glVertex2f(-15, 5)",
        "glVertex2f(15, 5)",
        "glVertex2f(15, -15)",
        "glEnd()",
        // Door and window, shifted and turned, in one batch.
        "glPushMatrix()",
        "glRotatef(30, 0, 0, 1)",
        "glColor3f(" + grey + ", " + grey + ", " + grey + ")",
        "glBegin(GL_QUADS)",
        "glVertex2f(-4, -14.5)",
        "glVertex2f(-4, 0)",
        "glVertex2f(4, 0)",
        "glVertex2f(4, -14.5)",
        "glVertex2f(7, -5)",
        "glVertex2f(7, -1)",
        "glVertex2f(13, -1)",
        "glVertex2f(13, -5)",
        "glEnd()",
        "glPopMatrix()",
        // Window cross, shifted only.
        "glColor3f(1, 1, 1)",
        "glBegin(GL_LINES)",
        "glVertex2f(7, -3)",
        "glVertex2f(13, -3)",
        "glVertex2f(10, -1)",
        "glVertex2f(10, -5)",
        "glEnd()",
        "glPopMatrix()",
        // Roof, not moved.
        "glColor3f(1, 0, 0)",
        "glBegin(GL_TRIANGLES)",
        "glVertex2f(-15, 5)",
        "glVertex2f(0, 17)",
        "glVertex2f(15, 5)",
        "glEnd()",
        "glFlush()",
    }));
}

TEST_F(Gableshift, EveryFrameIsTheSame)
{
    rec::toolkit().reshape(450, 450);
    rec::clearCalls();
    rec::toolkit().display();
    // A copy: the log is cleared below.
    const std::vector<std::string> first = rec::calls();  // NOLINT(performance-unnecessary-copy-initialization)
    rec::toolkit().reshape(900, 300);
    rec::clearCalls();
    rec::toolkit().display();
    EXPECT_TRUE(rec::recorded(first)) << "the second frame, after a resize, differs from the first";
}

struct ReshapeCase {
    int width, height;
    std::string viewport;
    double left, right, bottom, top;

    friend void PrintTo(const ReshapeCase& c, std::ostream* out) { *out << c.width << " x " << c.height; }
};

class GableshiftReshape : public Gableshift, public ::testing::WithParamInterface<ReshapeCase> {};

TEST_P(GableshiftReshape, ShorterSideSpansEightyUnitsAndTheLongerSideMore)
{
    const auto& c = GetParam();
    rec::clearCalls();
    rec::toolkit().reshape(c.width, c.height);
    // The projection matrix is left selected; the frame selects its own.
    EXPECT_TRUE(rec::recorded({
        "glViewport(" + c.viewport + ")",
        "glMatrixMode(GL_PROJECTION)",
        "glLoadIdentity()",
        "gluOrtho2D(" + rec::text(c.left) + ", " + rec::text(c.right) + ", " + rec::text(c.bottom) + ", " +
            rec::text(c.top) + ")",
    })) << "after a reshape to "
        << c.width << " x " << c.height;
}

// Bounds in double precision, as 40 times one size over the other.
constexpr double span(int numerator, int denominator)
{
    return 40.0 * numerator / denominator;
}

INSTANTIATE_TEST_SUITE_P(
    WindowShapes, GableshiftReshape,
    ::testing::Values(ReshapeCase{450, 450, "0, 0, 450, 450", -40, 40, -40, 40},
                      ReshapeCase{900, 450, "0, 0, 900, 450", -80, 80, -40, 40},
                      ReshapeCase{450, 900, "0, 0, 450, 900", -40, 40, -80, 80},
                      // Sizes that do not divide evenly.
                      ReshapeCase{333, 517, "0, 0, 333, 517", -40, 40, -span(517, 333), span(517, 333)},
                      ReshapeCase{517, 333, "0, 0, 517, 333", -span(517, 333), span(517, 333), -40, 40},
                      // A zero height is taken as one pixel.
                      ReshapeCase{640, 0, "0, 0, 640, 1", -25600, 25600, -40, 40},
                      ReshapeCase{1, 0, "0, 0, 1, 1", -40, 40, -40, 40},
                      // A zero width keeps its viewport, and one pixel stands in
                      // for it in the bounds, which stay finite.
                      ReshapeCase{0, 300, "0, 0, 0, 300", -40, 40, -12000, 12000},
                      ReshapeCase{0, 0, "0, 0, 0, 1", -40, 40, -40, 40}),
    [](const auto& info) { return std::to_string(info.param.width) + "x" + std::to_string(info.param.height); });

TEST(GableshiftReshapeCases, UnevenSizesTellDoubleFromSinglePrecision)
{
    // Were the bounds computed in float, the uneven cases above would fail.
    const float single = 40.0f * 517 / 333;
    EXPECT_NE(rec::text(static_cast<double>(single)), rec::text(span(517, 333)));
}

TEST_F(Gableshift, EscapeEndsTheProgramWithStatusZero)
{
    rec::toolkit().reshape(450, 450);
    rec::toolkit().display();
    EXPECT_EXIT(
        {
            rec::expectExit();
            rec::toolkit().keyboard(27, 200, 100);
        },
        ::testing::ExitedWithCode(0), rec::kExitHandlersRan);
}

TEST_F(Gableshift, EveryOtherCharacterDoesNothing)
{
    rec::clearCalls();
    // An exit here fails the run (see failOnUnexpectedExit).
    for (int key = 0; key < 256; ++key) {
        if (key == 27) {
            continue;
        }
        rec::toolkit().keyboard(static_cast<unsigned char>(key), 100, 100);
        ASSERT_TRUE(rec::recorded({})) << "after character " << key;
        ASSERT_TRUE(rec::toolkit().timers.empty()) << "after character " << key;
    }
}

}  // namespace
