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

extern "C" {

void glMatrixMode(GLenum mode)
{
    static const auto call = next<void (*)(GLenum)>("glMatrixMode");
    call(mode);
    report("glMatrixMode");
}

void glLoadIdentity()
{
    static const auto call = next<void (*)()>("glLoadIdentity");
    call();
    report("glLoadIdentity");
}

void glPushMatrix()
{
    static const auto call = next<void (*)()>("glPushMatrix");
    call();
    report("glPushMatrix");
}

void glPopMatrix()
{
    static const auto call = next<void (*)()>("glPopMatrix");
    call();
    report("glPopMatrix");
}

void glTranslatef(GLfloat x, GLfloat y, GLfloat z)
{
    static const auto call = next<void (*)(GLfloat, GLfloat, GLfloat)>("glTranslatef");
    call(x, y, z);
    report("glTranslatef");
}

void glRotatef(GLfloat angle, GLfloat x, GLfloat y, GLfloat z)
{
    static const auto call = next<void (*)(GLfloat, GLfloat, GLfloat, GLfloat)>("glRotatef");
    call(angle, x, y, z);
    report("glRotatef");
}

void gluPerspective(GLdouble fovy, GLdouble aspect, GLdouble zNear, GLdouble zFar)
{
    static const auto call = next<void (*)(GLdouble, GLdouble, GLdouble, GLdouble)>("gluPerspective");
    call(fovy, aspect, zNear, zFar);
    report("gluPerspective");
}

void gluOrtho2D(GLdouble left, GLdouble right, GLdouble bottom, GLdouble top)
{
    static const auto call = next<void (*)(GLdouble, GLdouble, GLdouble, GLdouble)>("gluOrtho2D");
    call(left, right, bottom, top);
    report("gluOrtho2D");
}

void gluLookAt(GLdouble eyeX, GLdouble eyeY, GLdouble eyeZ, GLdouble centerX, GLdouble centerY, GLdouble centerZ,
               GLdouble upX, GLdouble upY, GLdouble upZ)
{
    static const auto call =
        next<void (*)(GLdouble, GLdouble, GLdouble, GLdouble, GLdouble, GLdouble, GLdouble, GLdouble, GLdouble)>(
            "gluLookAt");
    call(eyeX, eyeY, eyeZ, centerX, centerY, centerZ, upX, upY, upZ);
    report("gluLookAt");
}

}  // extern "C"
