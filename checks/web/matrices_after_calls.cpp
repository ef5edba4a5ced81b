// Loaded into a desktop program ahead of its GL and GLU (LD_PRELOAD), this
// prints, after each of the program's matrix calls, the current matrix as
// Mesa has it (glGetFloatv), with the matrix's mode and its stack's depth:
// the numbers that the program's page shows after the same call, which
// web_test compares with these. One line a call, its matrix column by
// column:
//
//     after gluPerspective projection 1 2.41421366 0 0 0 0 2.41421366 ...
//
// Nothing of GL is linked: each call goes on to the next library's.
#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>

#include <GL/gl.h>

namespace {

template <typename Function>
Function next(const char* name)
{
    void* found = dlsym(RTLD_NEXT, name);
    if (found == nullptr) {
        // (Said as well as it can be: the program ends here either way.)
        static_cast<void>(std::fprintf(stderr, "matrices_after_calls: no %s after this library\n", name));
        std::abort();
    }
    return reinterpret_cast<Function>(found);
}

// The first calls are enough, and the program's output stays short.
int left = 400;

void report(const char* name)
{
    if (left == 0) {
        return;
    }
    --left;
    static const auto getIntegerv = next<void (*)(GLenum, GLint*)>("glGetIntegerv");
    static const auto getFloatv = next<void (*)(GLenum, GLfloat*)>("glGetFloatv");
    GLint mode = 0;
    getIntegerv(GL_MATRIX_MODE, &mode);
    if (mode != GL_PROJECTION && mode != GL_MODELVIEW) {
        return;  // the texture's matrix: no program here uses it
    }
    const bool projection = mode == GL_PROJECTION;
    GLint depth = 0;
    getIntegerv(projection ? GL_PROJECTION_STACK_DEPTH : GL_MODELVIEW_STACK_DEPTH, &depth);
    GLfloat matrix[16] = {};
    getFloatv(projection ? GL_PROJECTION_MATRIX : GL_MODELVIEW_MATRIX, matrix);
    std::printf("after %s %s %d", name, projection ? "projection" : "modelview", depth);
    for (const GLfloat element : matrix) {
        std::printf(" %.9g", static_cast<double>(element));
    }
    std::printf("\n");
    // At once: the test reads the output while the program runs. (Nothing
    // is to be done where it cannot be written.)
    static_cast<void>(std::fflush(stdout));
}

}  // namespace

// Each call after which the page shows the matrix (web/toolkit/live-calls.json,
// written out by cmake/live-calls.cmake), as one that calls the next
// library's and then reports. (parameters, types and arguments are each a
// list in its own parentheses, which more would break.)
// NOLINTBEGIN(bugprone-macro-parentheses)
#define LIVE_MATRIX_CALL(name, parameters, types, arguments) \
    void name parameters                                     \
    {                                                        \
        static const auto call = next<void(*) types>(#name); \
        call arguments;                                      \
        report(#name);                                       \
    }
// NOLINTEND(bugprone-macro-parentheses)

extern "C" {
#include "live-matrix-calls.inc"
}  // extern "C"
