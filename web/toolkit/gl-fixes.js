// Where Emscripten's OpenGL emulation does not behave as the desktop's.
// Written against Emscripten 3.1.6's library_glemu.js, whose internals
// this wraps (web/CMakeLists.txt checks the version).
(function () {
  var library = LibraryManager.library;
  mergeInto(library, {
    // OpenGL's matrix stacks are of a fixed depth: Mesa's modelview and
    // projection stacks hold 32 matrices, and a push onto a full one is
    // refused with GL_STACK_OVERFLOW, which glGetError reports. Emscripten's
    // grow without end, so a program that pushes more than it pops would
    // draw on unreported here, and differently from the desktop.
    $glPushMatrixWithoutLimit: library.glPushMatrix,
    $glPushMatrixWithoutLimit__deps: library.glPushMatrix__deps,
    glPushMatrix__deps: ['$glPushMatrixWithoutLimit', '$GL', '$GLImmediate'],
    glPushMatrix: function () {
      var stackDepth = 32;
      var modelviewOrProjection = GLImmediate.currentMatrix < 2;
      if (modelviewOrProjection && GLImmediate.matrixStack[GLImmediate.currentMatrix].length + 1 >= stackDepth) {
        GL.recordError(0x503 /* GL_STACK_OVERFLOW */);
        return;
      }
      glPushMatrixWithoutLimit();
    },
    // A box with no width, height or depth (gableshift's gluOrtho2D with
    // limite 0, say) has no matrix: OpenGL refuses the call
    // with GL_INVALID_VALUE and leaves the current matrix as it was, as
    // Mesa does. Emscripten's divides by the zero, and its matrix fills
    // with infinities, so the program drew nothing where the desktop draws
    // through the matrix it had.
    $glOrthoUnchecked: library.glOrtho,
    $glOrthoUnchecked__deps: library.glOrtho__deps,
    glOrtho__deps: ['$glOrthoUnchecked', '$GL'],
    glOrtho: function (left, right, bottom, top, nearVal, farVal) {
      if (left === right || bottom === top || nearVal === farVal) {
        GL.recordError(0x501 /* GL_INVALID_VALUE */);
        return;
      }
      glOrthoUnchecked(left, right, bottom, top, nearVal, farVal);
    },
    // (Emscripten's gluOrtho2D calls a copy of its own glOrtho, made
    // before this one took its place: this one calls the glOrtho above.)
    gluOrtho2D__deps: ['glOrtho'],
    gluOrtho2D: function (left, right, bottom, top) {
      _glOrtho(left, right, bottom, top, -1, 1);
    },
  });
})();
