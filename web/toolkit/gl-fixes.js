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
  });
})();
