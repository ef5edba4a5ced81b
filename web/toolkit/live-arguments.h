// The browser build reads every program's source with this header first
// (web/CMakeLists.txt), so that the page beside the window can show the
// numbers each transformation, projection and viewing call is given, and
// give the call a reader's own number instead, without a copy of the source.
//
// Each of those calls passes each numeric argument through live_argument,
// with the call's place in the source: the line of its closing parenthesis
// (what Clang's __LINE__ is inside a call over several lines, as
// gluLookAt's is) and the argument's position. The page's live source
// (web/pages/live-source.mjs) finds the same places in the same file.
#pragma once

#include <GL/freeglut.h>  // declared before they are wrapped

extern "C" double live_argument(int line, int position, double value);

namespace live {

// The value the page gives for this argument, in the argument's own type.
template <typename T>
T argument(int line, int position, T value)
{
    return static_cast<T>(live_argument(line, position, static_cast<double>(value)));
}

}  // namespace live

// After each call that sets or uses the current matrix, the page hears the
// matrix, as glGetFloatv would give it, and the depth of its stack.
extern "C" void live_after(int line);

// Before each vertex or shape is drawn, the page hears the line that draws
// it, and takes the matrices and the viewport that it is drawn with.
extern "C" void live_draw(int line);

// A function-like macro does not expand inside its own expansion, so each
// of these still calls the function of the same name. Each is one
// expression, so that it stands wherever the call stood.
#define LIVE_ARGUMENT_(position, value) live::argument(__LINE__, position, value)
#define LIVE_AFTER_(call) (call, live_after(__LINE__))
#define LIVE_DRAW_(call) (live_draw(__LINE__), call)

#define glMatrixMode(mode) LIVE_AFTER_(glMatrixMode(mode))
#define glLoadIdentity() LIVE_AFTER_(glLoadIdentity())
#define glPushMatrix() LIVE_AFTER_(glPushMatrix())
#define glPopMatrix() LIVE_AFTER_(glPopMatrix())
#define glTranslatef(x, y, z) \
    LIVE_AFTER_(glTranslatef(LIVE_ARGUMENT_(0, x), LIVE_ARGUMENT_(1, y), LIVE_ARGUMENT_(2, z)))
#define glRotatef(angle, x, y, z) \
    LIVE_AFTER_(glRotatef(LIVE_ARGUMENT_(0, angle), LIVE_ARGUMENT_(1, x), LIVE_ARGUMENT_(2, y), LIVE_ARGUMENT_(3, z)))
#define glScalef(x, y, z) LIVE_AFTER_(glScalef(LIVE_ARGUMENT_(0, x), LIVE_ARGUMENT_(1, y), LIVE_ARGUMENT_(2, z)))
#define gluPerspective(fovy, aspect, zNear, zFar)                                                            \
    LIVE_AFTER_(gluPerspective(LIVE_ARGUMENT_(0, fovy), LIVE_ARGUMENT_(1, aspect), LIVE_ARGUMENT_(2, zNear), \
                               LIVE_ARGUMENT_(3, zFar)))
#define gluOrtho2D(left, right, bottom, top)                                                             \
    LIVE_AFTER_(gluOrtho2D(LIVE_ARGUMENT_(0, left), LIVE_ARGUMENT_(1, right), LIVE_ARGUMENT_(2, bottom), \
                           LIVE_ARGUMENT_(3, top)))
#define gluLookAt(eyeX, eyeY, eyeZ, centerX, centerY, centerZ, upX, upY, upZ)                                 \
    LIVE_AFTER_(gluLookAt(LIVE_ARGUMENT_(0, eyeX), LIVE_ARGUMENT_(1, eyeY), LIVE_ARGUMENT_(2, eyeZ),          \
                          LIVE_ARGUMENT_(3, centerX), LIVE_ARGUMENT_(4, centerY), LIVE_ARGUMENT_(5, centerZ), \
                          LIVE_ARGUMENT_(6, upX), LIVE_ARGUMENT_(7, upY), LIVE_ARGUMENT_(8, upZ)))
#define glVertex2f(x, y) LIVE_DRAW_(glVertex2f(x, y))
#define glutWireTeapot(size) LIVE_DRAW_(glutWireTeapot(LIVE_ARGUMENT_(0, size)))
// Only the delay: the callback and its value are no numbers to try.
#define glutTimerFunc(msecs, callback, value) glutTimerFunc(LIVE_ARGUMENT_(0, msecs), callback, value)
