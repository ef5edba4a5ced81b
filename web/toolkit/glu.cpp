// gluPerspective and gluLookAt as GLU has always had them, and as Mesa's
// GLU does: each builds its matrix and multiplies the current matrix by
// it. Emscripten's versions replace the current matrix, or take the wrong
// arguments, so a scene set up with them shows nothing; these take their
// place at link time.

#include <cmath>

#include <GL/glu.h>

namespace {

// OpenGL stores a matrix column by column: element (row, column) is at
// index column * 4 + row.
struct Matrix {
    GLdouble m[16] = {};
    GLdouble& at(int row, int column) { return m[column * 4 + row]; }
};

struct Vector {
    GLdouble x, y, z;
};

Vector cross(Vector a, Vector b)
{
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

Vector normalized(Vector v)
{
    const GLdouble length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    if (length == 0.0) {
        return v;
    }
    return {v.x / length, v.y / length, v.z / length};
}

}  // namespace

extern "C" {

void gluPerspective(GLdouble fovy, GLdouble aspect, GLdouble zNear, GLdouble zFar)
{
    const GLdouble halfAngle = fovy / 2.0 * std::acos(-1.0) / 180.0;
    const GLdouble depth = zFar - zNear;
    const GLdouble sine = std::sin(halfAngle);
    // No matrix exists for these; like Mesa's GLU, leave the current one as
    // it is rather than fill it with infinities.
    if (depth == 0.0 || sine == 0.0 || aspect == 0.0) {
        return;
    }
    const GLdouble f = std::cos(halfAngle) / sine;  // cot(fovy / 2)

    Matrix p;
    p.at(0, 0) = f / aspect;
    p.at(1, 1) = f;
    p.at(2, 2) = -(zFar + zNear) / depth;
    p.at(2, 3) = -2.0 * zNear * zFar / depth;
    p.at(3, 2) = -1.0;
    glMultMatrixd(p.m);
}

void gluLookAt(GLdouble eyeX, GLdouble eyeY, GLdouble eyeZ, GLdouble centerX, GLdouble centerY, GLdouble centerZ,
               GLdouble upX, GLdouble upY, GLdouble upZ)
{
    const Vector forward = normalized({centerX - eyeX, centerY - eyeY, centerZ - eyeZ});
    const Vector side = normalized(cross(forward, {upX, upY, upZ}));
    const Vector up = cross(side, forward);  // unit already: side and forward are

    // The rows are the camera's axes in world coordinates, so the matrix
    // turns the world into the camera's frame; the shift then puts the eye
    // at the origin, and acts first.
    Matrix m;
    m.at(0, 0) = side.x;
    m.at(0, 1) = side.y;
    m.at(0, 2) = side.z;
    m.at(1, 0) = up.x;
    m.at(1, 1) = up.y;
    m.at(1, 2) = up.z;
    m.at(2, 0) = -forward.x;
    m.at(2, 1) = -forward.y;
    m.at(2, 2) = -forward.z;
    m.at(3, 3) = 1.0;
    glMultMatrixd(m.m);
    glTranslated(-eyeX, -eyeY, -eyeZ);
}

}  // extern "C"
