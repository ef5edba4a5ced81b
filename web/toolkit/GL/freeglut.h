// The browser build's <GL/freeglut.h>: Emscripten ships GLUT's standard
// header alone, which declares everything the programs call. The functions
// it lacks, or gets wrong, are defined beside this header.
#pragma once

#include <GL/freeglut_std.h>
