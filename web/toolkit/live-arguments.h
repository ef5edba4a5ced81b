// The browser build reads every program's source with this header first
// (web/CMakeLists.txt), so that the page beside the window can show the
// numbers each transformation, projection and viewing call is given, and
// give the call a reader's own number instead, without a copy of the source.
//
// Each of those calls passes each numeric argument through live_argument,
// with the call's place in the source: the line of its closing parenthesis
// (what Clang's __LINE__ is inside a call over several lines, as
// gluLookAt's is) and the argument's position. The page's live source
// (web/pages/live-source.mjs) finds the same places in the same file; the
// calls and their parameters are both read from one table,
// live-calls.json.
#pragma once

#include <algorithm>
#include <cmath>
#include <limits>
#include <type_traits>

#include <GL/freeglut.h>  // declared before they are wrapped

extern "C" double live_argument(int line, int position, double value);

namespace live {

// The value the page gives for this argument, as the parameter's type: a
// whole number where the call takes one, its fraction dropped as C++
// converts a double, and held within the type's range, where C++ would
// have no conversion (the page says so, and gives a number within it).
template <typename T>
T argument(int line, int position, T value)
{
    const double given = live_argument(line, position, static_cast<double>(value));
    if constexpr (std::is_integral_v<T>) {
        const double lowest = static_cast<double>(std::numeric_limits<T>::lowest());
        const double highest = static_cast<double>(std::numeric_limits<T>::max());
        return static_cast<T>(std::clamp(std::trunc(given), lowest, highest));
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

// Before each call of the table, the page hears its line: the calls GL
// and GLU make inside it (gluLookAt's, the teapot's) are that line's too.
extern "C" void live_at(int line);

// The display callback, between two words to the page: while it runs, the
// page may keep the frame's calls and make them in the reader's order
// once it returns (web/toolkit/live-order.js). A page that orders nothing
// lets each call be made as the program makes it.
extern "C" void live_frame(int begins);

// The reshape callback, the same way: the projection and the camera it
// sets (itself, or in the function it calls) may be made in the reader's
// order.
extern "C" void live_reshape(int begins);

namespace live {

template <void (*display)()>
void displayed()
{
    live_frame(1);
    display();
    live_frame(0);
}

template <void (*reshape)(int, int)>
void reshaped(int width, int height)
{
    live_reshape(1);
    reshape(width, height);
    live_reshape(0);
}

}  // namespace live

#define glutDisplayFunc(display) glutDisplayFunc(live::displayed<display>)
#define glutReshapeFunc(reshape) glutReshapeFunc(live::reshaped<reshape>)

// A function-like macro does not expand inside its own expansion, so each
// of these still calls the function of the same name. Each is one
// expression, so that it stands wherever the call stood.
#define LIVE_AT_(call) (live_at(__LINE__), call)
#define LIVE_ARGUMENT_(type, position, value) live::argument<type>(__LINE__, position, value)
#define LIVE_AFTER_(call) (call, live_after(__LINE__))
#define LIVE_DRAW_(call) (live_draw(__LINE__), call)

// Each call of live-calls.json, as one of those (written from the table by
// cmake/live-calls.cmake): glTranslatef, for example, is
//
//     #define glTranslatef(x, y, z) LIVE_AT_(LIVE_AFTER_(glTranslatef(LIVE_ARGUMENT_(GLfloat, 0, x), ...)))
#include "live-calls.h"
