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

// What the program draws, for the page's view of the scene from outside
// and its exercises: each primitive's vertices in eye coordinates (the
// modelview matrix applied, as GL does), with the projection and viewport
// it is drawn with. A clear starts a new picture. Module.liveScene, which
// hears them, is set only by a page that shows them; without it, nothing
// is kept.
(function () {
  var library = LibraryManager.library;
  mergeInto(library, {
    $liveSceneVertices: [],
    $glBeginUnwatched: library.glBegin,
    $glBeginUnwatched__deps: library.glBegin__deps,
    glBegin__deps: ['$glBeginUnwatched', '$liveSceneVertices'],
    glBegin: function (mode) {
      liveSceneVertices.length = 0;
      glBeginUnwatched(mode);
    },
    // A vertex, kept in eye coordinates while the page watches.
    $liveSceneVertex__deps: ['$liveSceneVertices', '$GLImmediate'],
    $liveSceneVertex: function (x, y, z) {
      if (Module['liveScene']) {
        var m = GLImmediate.matrix[0];
        liveSceneVertices.push(
          m[0] * x + m[4] * y + m[8] * z + m[12],
          m[1] * x + m[5] * y + m[9] * z + m[13],
          m[2] * x + m[6] * y + m[10] * z + m[14]
        );
      }
    },
    $glVertex3fUnwatched: library.glVertex3f,
    $glVertex3fUnwatched__deps: library.glVertex3f__deps,
    glVertex3f__deps: ['$glVertex3fUnwatched', '$liveSceneVertex'],
    glVertex3f: function (x, y, z) {
      liveSceneVertex(x, y, z);
      glVertex3fUnwatched(x, y, z);
    },
    $glVertex2fUnwatched: library.glVertex2f,
    $glVertex2fUnwatched__deps: library.glVertex2f__deps,
    glVertex2f__deps: ['$glVertex2fUnwatched', '$liveSceneVertex'],
    glVertex2f: function (x, y) {
      liveSceneVertex(x, y, 0);
      glVertex2fUnwatched(x, y);
    },
    $glEndUnwatched: library.glEnd,
    $glEndUnwatched__deps: library.glEnd__deps,
    glEnd__deps: ['$glEndUnwatched', '$liveSceneVertices', '$GLImmediate', '$GL'],
    glEnd: function () {
      // (Told before the emulation's own glEnd, which draws GL_QUADS as
      // triangles and leaves its mode changed.)
      var scene = Module['liveScene'];
      if (scene) {
        scene.primitive(
          GLImmediate.mode,
          liveSceneVertices.slice(),
          Array.prototype.slice.call(GLImmediate.matrix[1]),
          GLctx.getParameter(GLctx.VIEWPORT),
          Array.prototype.slice.call(GLImmediate.clientColor)
        );
      }
      glEndUnwatched();
    },
    $glClearUnwatched: library.glClear,
    $glClearUnwatched__deps: library.glClear__deps,
    glClear__deps: ['$glClearUnwatched'],
    glClear: function (mask) {
      var scene = Module['liveScene'];
      if (scene) {
        scene.clear();
      }
      glClearUnwatched(mask);
    },
  });
})();
