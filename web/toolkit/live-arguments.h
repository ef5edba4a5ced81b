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

#include <algorithm>
#include <cmath>
#include <limits>
#include <type_traits>

#include <GL/freeglut.h>  // declared before they are wrapped

extern "C" double live_argument(int line, int position, double value);

namespace live {

// The value the page gives for this argument, as the parameter's type: a
// whole number where the call takes one, within that type's range.
template <typename T>
T argument(int line, int position, T value)
{
    const double given = live_argument(line, position, static_cast<double>(value));
    if constexpr (std::is_integral_v<T>) {
        const double lowest = static_cast<double>(std::numeric_limits<T>::lowest());
        const double highest = static_cast<double>(std::numeric_limits<T>::max());
        return static_cast<T>(std::clamp(std::round(given), lowest, highest));
    } else {
        return static_cast<T>(given);
    }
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
#define LIVE_ARGUMENT_(type, position, value) live::argument<type>(__LINE__, position, value)
#define LIVE_AFTER_(call) (call, live_after(__LINE__))
#define LIVE_DRAW_(call) (live_draw(__LINE__), call)

#define glMatrixMode(mode) LIVE_AFTER_(glMatrixMode(mode))
#define glLoadIdentity() LIVE_AFTER_(glLoadIdentity())
#define glPushMatrix() LIVE_AFTER_(glPushMatrix())
#define glPopMatrix() LIVE_AFTER_(glPopMatrix())
#define glTranslatef(x, y, z) \
    LIVE_AFTER_(              \
        glTranslatef(LIVE_ARGUMENT_(GLfloat, 0, x), LIVE_ARGUMENT_(GLfloat, 1, y), LIVE_ARGUMENT_(GLfloat, 2, z)))
#define glRotatef(angle, x, y, z)                                                           \
    LIVE_AFTER_(glRotatef(LIVE_ARGUMENT_(GLfloat, 0, angle), LIVE_ARGUMENT_(GLfloat, 1, x), \
                          LIVE_ARGUMENT_(GLfloat, 2, y), LIVE_ARGUMENT_(GLfloat, 3, z)))
#define glScalef(x, y, z) \
    LIVE_AFTER_(glScalef(LIVE_ARGUMENT_(GLfloat, 0, x), LIVE_ARGUMENT_(GLfloat, 1, y), LIVE_ARGUMENT_(GLfloat, 2, z)))
#define gluPerspective(fovy, aspect, zNear, zFar)                                                      \
    LIVE_AFTER_(gluPerspective(LIVE_ARGUMENT_(GLdouble, 0, fovy), LIVE_ARGUMENT_(GLdouble, 1, aspect), \
                               LIVE_ARGUMENT_(GLdouble, 2, zNear), LIVE_ARGUMENT_(GLdouble, 3, zFar)))
#define gluOrtho2D(left, right, bottom, top)                                                      \
    LIVE_AFTER_(gluOrtho2D(LIVE_ARGUMENT_(GLdouble, 0, left), LIVE_ARGUMENT_(GLdouble, 1, right), \
                           LIVE_ARGUMENT_(GLdouble, 2, bottom), LIVE_ARGUMENT_(GLdouble, 3, top)))
#define gluLookAt(eyeX, eyeY, eyeZ, centerX, centerY, centerZ, upX, upY, upZ)                         \
    LIVE_AFTER_(gluLookAt(LIVE_ARGUMENT_(GLdouble, 0, eyeX), LIVE_ARGUMENT_(GLdouble, 1, eyeY),       \
                          LIVE_ARGUMENT_(GLdouble, 2, eyeZ), LIVE_ARGUMENT_(GLdouble, 3, centerX),    \
                          LIVE_ARGUMENT_(GLdouble, 4, centerY), LIVE_ARGUMENT_(GLdouble, 5, centerZ), \
                          LIVE_ARGUMENT_(GLdouble, 6, upX), LIVE_ARGUMENT_(GLdouble, 7, upY),         \
                          LIVE_ARGUMENT_(GLdouble, 8, upZ)))
#define glVertex2f(x, y) LIVE_DRAW_(glVertex2f(x, y))
#define glutWireTeapot(size) LIVE_DRAW_(glutWireTeapot(LIVE_ARGUMENT_(GLdouble, 0, size)))
// Only the delay: the callback and its value are no numbers to try.
#define glutTimerFunc(msecs, callback, value) glutTimerFunc(LIVE_ARGUMENT_(unsigned int, 0, msecs), callback, value)
