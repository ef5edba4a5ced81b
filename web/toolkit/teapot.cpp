// glutWireTeapot, which Emscripten's GLUT lacks: Newell's teapot, drawn as
// the desktop toolkit draws it, so that both pictures agree. Each bicubic
// Bézier patch is evaluated on a 10 x 10 grid of parameters, from 0 to 1 in
// ninths, and drawn as the grid's lines: ten curves one way, ten the other.
//
// The control points are Newell's, in his own axes: z up, the spout along
// +x. Only one quarter of the round parts is given, and one half of the
// handle and the spout; the rest follows by symmetry.

#include <array>

#include <GL/freeglut.h>

namespace {

using Point = std::array<GLfloat, 3>;

struct Patch {
    const char* part;
    Point controls[4][4];
};

// The round parts (the first six patches) cover the quarter from +x to -y
// and are turned through the other three; the handle and the spout are the
// half on the -y side and are mirrored to +y.
const int kRoundPatches = 6;

const Patch kPatches[] = {
    {"rim",
     {
         {{1.4, 0.0, 2.4}, {1.4, -0.784, 2.4}, {0.784, -1.4, 2.4}, {0.0, -1.4, 2.4}},
         {{1.3375, 0.0, 2.53125}, {1.3375, -0.749, 2.53125}, {0.749, -1.3375, 2.53125}, {0.0, -1.3375, 2.53125}},
         {{1.4375, 0.0, 2.53125}, {1.4375, -0.805, 2.53125}, {0.805, -1.4375, 2.53125}, {0.0, -1.4375, 2.53125}},
         {{1.5, 0.0, 2.4}, {1.5, -0.84, 2.4}, {0.84, -1.5, 2.4}, {0.0, -1.5, 2.4}},
     }},
    {"upper body",
     {
         {{1.5, 0.0, 2.4}, {1.5, -0.84, 2.4}, {0.84, -1.5, 2.4}, {0.0, -1.5, 2.4}},
         {{1.75, 0.0, 1.875}, {1.75, -0.98, 1.875}, {0.98, -1.75, 1.875}, {0.0, -1.75, 1.875}},
         {{2.0, 0.0, 1.35}, {2.0, -1.12, 1.35}, {1.12, -2.0, 1.35}, {0.0, -2.0, 1.35}},
         {{2.0, 0.0, 0.9}, {2.0, -1.12, 0.9}, {1.12, -2.0, 0.9}, {0.0, -2.0, 0.9}},
     }},
    {"lower body",
     {
         {{2.0, 0.0, 0.9}, {2.0, -1.12, 0.9}, {1.12, -2.0, 0.9}, {0.0, -2.0, 0.9}},
         {{2.0, 0.0, 0.45}, {2.0, -1.12, 0.45}, {1.12, -2.0, 0.45}, {0.0, -2.0, 0.45}},
         {{1.5, 0.0, 0.225}, {1.5, -0.84, 0.225}, {0.84, -1.5, 0.225}, {0.0, -1.5, 0.225}},
         {{1.5, 0.0, 0.15}, {1.5, -0.84, 0.15}, {0.84, -1.5, 0.15}, {0.0, -1.5, 0.15}},
     }},
    {"lid knob",
     {
         {{0.0, 0.0, 3.15}, {0.0, -0.002, 3.15}, {0.002, 0.0, 3.15}, {0.0, 0.0, 3.15}},
         {{0.8, 0.0, 3.15}, {0.8, -0.45, 3.15}, {0.45, -0.8, 3.15}, {0.0, -0.8, 3.15}},
         {{0.0, 0.0, 2.85}, {0.0, 0.0, 2.85}, {0.0, 0.0, 2.85}, {0.0, 0.0, 2.85}},
         {{0.2, 0.0, 2.7}, {0.2, -0.112, 2.7}, {0.112, -0.2, 2.7}, {0.0, -0.2, 2.7}},
     }},
    {"lid",
     {
         {{0.2, 0.0, 2.7}, {0.2, -0.112, 2.7}, {0.112, -0.2, 2.7}, {0.0, -0.2, 2.7}},
         {{0.4, 0.0, 2.55}, {0.4, -0.224, 2.55}, {0.224, -0.4, 2.55}, {0.0, -0.4, 2.55}},
         {{1.3, 0.0, 2.55}, {1.3, -0.728, 2.55}, {0.728, -1.3, 2.55}, {0.0, -1.3, 2.55}},
         {{1.3, 0.0, 2.4}, {1.3, -0.728, 2.4}, {0.728, -1.3, 2.4}, {0.0, -1.3, 2.4}},
     }},
    {"bottom",
     {
         {{0.0, 0.0, 0.0}, {0.0, 0.0, 0.0}, {0.0, 0.0, 0.0}, {0.0, 0.0, 0.0}},
         {{0.0, -1.425, 0.0}, {0.798, -1.425, 0.0}, {1.425, -0.798, 0.0}, {1.425, 0.0, 0.0}},
         {{0.0, -1.5, 0.075}, {0.84, -1.5, 0.075}, {1.5, -0.84, 0.075}, {1.5, 0.0, 0.075}},
         {{0.0, -1.5, 0.15}, {0.84, -1.5, 0.15}, {1.5, -0.84, 0.15}, {1.5, 0.0, 0.15}},
     }},
    {"upper handle",
     {
         {{-1.6, 0.0, 2.025}, {-1.6, -0.3, 2.025}, {-1.5, -0.3, 2.25}, {-1.5, 0.0, 2.25}},
         {{-2.3, 0.0, 2.025}, {-2.3, -0.3, 2.025}, {-2.5, -0.3, 2.25}, {-2.5, 0.0, 2.25}},
         {{-2.7, 0.0, 2.025}, {-2.7, -0.3, 2.025}, {-3.0, -0.3, 2.25}, {-3.0, 0.0, 2.25}},
         {{-2.7, 0.0, 1.8}, {-2.7, -0.3, 1.8}, {-3.0, -0.3, 1.8}, {-3.0, 0.0, 1.8}},
     }},
    {"lower handle",
     {
         {{-2.7, 0.0, 1.8}, {-2.7, -0.3, 1.8}, {-3.0, -0.3, 1.8}, {-3.0, 0.0, 1.8}},
         {{-2.7, 0.0, 1.575}, {-2.7, -0.3, 1.575}, {-3.0, -0.3, 1.35}, {-3.0, 0.0, 1.35}},
         {{-2.5, 0.0, 1.125}, {-2.5, -0.3, 1.125}, {-2.65, -0.3, 0.9375}, {-2.65, 0.0, 0.9375}},
         {{-2.0, 0.0, 0.9}, {-2.0, -0.3, 0.9}, {-1.9, -0.3, 0.6}, {-1.9, 0.0, 0.6}},
     }},
    {"spout base",
     {
         {{1.7, 0.0, 1.425}, {1.7, -0.66, 1.425}, {1.7, -0.66, 0.6}, {1.7, 0.0, 0.6}},
         {{2.6, 0.0, 1.425}, {2.6, -0.66, 1.425}, {3.1, -0.66, 0.825}, {3.1, 0.0, 0.825}},
         {{2.3, 0.0, 2.1}, {2.3, -0.25, 2.1}, {2.4, -0.25, 2.025}, {2.4, 0.0, 2.025}},
         {{2.7, 0.0, 2.4}, {2.7, -0.25, 2.4}, {3.3, -0.25, 2.4}, {3.3, 0.0, 2.4}},
     }},
    {"spout tip",
     {
         {{2.7, 0.0, 2.4}, {2.7, -0.25, 2.4}, {3.3, -0.25, 2.4}, {3.3, 0.0, 2.4}},
         {{2.8, 0.0, 2.475}, {2.8, -0.25, 2.475}, {3.525, -0.25, 2.49375}, {3.525, 0.0, 2.49375}},
         {{2.9, 0.0, 2.475}, {2.9, -0.15, 2.475}, {3.45, -0.15, 2.5125}, {3.45, 0.0, 2.5125}},
         {{2.8, 0.0, 2.4}, {2.8, -0.15, 2.4}, {3.2, -0.15, 2.4}, {3.2, 0.0, 2.4}},
     }},
};

// Where the teapot's middle is in Newell's height, put at the origin so
// that the teapot stands centred on it.
const GLfloat kMiddleHeight = 1.575f;

const int kGridPoints = 10;

// The cubic Bernstein polynomials at t: the weights of a curve's four
// control points.
std::array<GLfloat, 4> bernstein(GLfloat t)
{
    const GLfloat s = 1.0f - t;
    return {s * s * s, 3.0f * t * s * s, 3.0f * t * t * s, t * t * t};
}

// A patch's point at parameters (u, v), with the patch first turned by
// quarter turns about the vertical axis, or mirrored across the x-z plane.
Point pointOn(const Patch& patch, GLfloat u, GLfloat v, int quarterTurns, bool mirrored)
{
    const auto bu = bernstein(u);
    const auto bv = bernstein(v);
    Point sum{0.0f, 0.0f, 0.0f};
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            const GLfloat weight = bu[i] * bv[j];
            for (int k = 0; k < 3; ++k) {
                sum[k] += weight * patch.controls[i][j][k];
            }
        }
    }
    for (int turn = 0; turn < quarterTurns; ++turn) {  // (x, y) -> (-y, x)
        sum = {-sum[1], sum[0], sum[2]};
    }
    if (mirrored) {
        sum[1] = -sum[1];
    }
    return sum;
}

// Newell's axes to OpenGL's, at the given size: his z becomes y (up), his
// -y becomes z (towards the viewer), and each unit becomes half the size.
void vertex(const Point& p, GLfloat scale)
{
    glVertex3f(p[0] * scale, (p[2] - kMiddleHeight) * scale, -p[1] * scale);
}

void drawGrid(const Patch& patch, int quarterTurns, bool mirrored, GLfloat scale)
{
    const GLfloat step = 1.0f / static_cast<GLfloat>(kGridPoints - 1);
    for (int across = 0; across < 2; ++across) {
        for (int line = 0; line < kGridPoints; ++line) {
            glBegin(GL_LINE_STRIP);
            for (int point = 0; point < kGridPoints; ++point) {
                const GLfloat fixed = static_cast<GLfloat>(line) * step;
                const GLfloat moving = static_cast<GLfloat>(point) * step;
                const Point p = across == 0 ? pointOn(patch, fixed, moving, quarterTurns, mirrored)
                                            : pointOn(patch, moving, fixed, quarterTurns, mirrored);
                vertex(p, scale);
            }
            glEnd();
        }
    }
}

}  // namespace

extern "C" void glutWireTeapot(GLdouble size)
{
    const GLfloat scale = static_cast<GLfloat>(size) / 2.0f;
    int index = 0;
    for (const Patch& patch : kPatches) {
        if (index++ < kRoundPatches) {
            for (int quarterTurns = 0; quarterTurns < 4; ++quarterTurns) {
                drawGrid(patch, quarterTurns, false, scale);
            }
        } else {
            drawGrid(patch, 0, false, scale);
            drawGrid(patch, 0, true, scale);
        }
    }
}
