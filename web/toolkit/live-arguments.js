// The other end of live-arguments.h: each argument goes to the page, which
// notes it and answers with the value the call is to have, and after each
// matrix call the page hears the current matrix (what glGetFloatv gives,
// from Emscripten's GL emulation, whose internals this reads: see
// web/CMakeLists.txt on its version) and its stack's depth, and before each
// vertex or shape is drawn, the viewport it is drawn in. A page that shows
// no live source sets none of Module.liveArgument, liveAfter and liveDraw,
// and every call has the program's own arguments.
mergeInto(LibraryManager.library, {
  // (GLctx: the canvas's WebGL context, whose viewport glViewport sets.)
  live_draw__deps: ['$GL'],
  live_draw: function (line) {
    var draw = Module['liveDraw'];
    if (draw) {
      draw(line, GLctx.getParameter(GLctx.VIEWPORT));
    }
  },
  live_after__deps: ['$GLImmediate'],
  live_after: function (line) {
    var after = Module['liveAfter'];
    if (after) {
      var mode = GLImmediate.currentMatrix;
      after(line, mode, GLImmediate.matrix[mode], GLImmediate.matrixStack[mode].length + 1);
    }
  },
  live_argument: function (line, position, value) {
    var live = Module['liveArgument'];
    return live ? live(line, position, value) : value;
  },
});
