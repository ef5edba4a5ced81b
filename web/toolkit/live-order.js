// The frame, and the reshape, in the reader's order. While the display
// callback or the reshape callback runs (live-arguments.h's
// live::displayed and live::reshaped), a page that orders the calls of a
// function it makes (Module.liveOrder) has each GL call the program makes
// on that function's lines kept, with the line of the program's call it is
// part of (live_at), instead of made; once the callback returns, the page
// says in which order to make the lines' calls, which to leave out, and
// which calls of its own to add, and they are made so, through the same
// GL, before the browser shows the frame (or, at a reshape, before the
// frame that follows it). The program's own calls are
// made with the arguments it gave them; what each drew and what each left
// the matrix is GL's. (So the function is the callback, or one the
// callback calls last, once: the reshape's EspecificaParametrosVisualizacao.)
//
// At each callback ('display' or 'reshape'), Module.liveOrdered(callback)
// says where the function the page orders is ({ first, last }, its body's
// lines), or null where it orders none; Module.liveOrder(callback)
// answers with its steps:
// { lines: [...] }, the calls kept on those lines, in the order they were
// made; or { add: name, args: [...], line }, a call the reader added,
// which the page hears of at that line, as of any other (liveAfter).
// After each step, an error GL recorded is read, as glGetError would, and
// told to the page (Module.liveError(step, code, frame, callback)). A
// callback the page does not order keeps nothing: each call is made as the
// program makes it.
//
// Written against Emscripten 3.1.6's GL emulation (web/CMakeLists.txt
// checks the version), whose functions this wraps.
(function () {
  var library = LibraryManager.library;

  // The calls GL and GLU make that the display and reshape callbacks of
  // these programs can reach (gluOrtho2D's glOrtho, gluLookAt's
  // glMultMatrixd), with their parameters; and the page's own
  // (live-arguments.js) that hear of them, so that the page hears of them
  // in the new order.
  var kept = {
    glMatrixMode: 'mode',
    glLoadIdentity: '',
    glPushMatrix: '',
    glPopMatrix: '',
    glTranslatef: 'x, y, z',
    glTranslated: 'x, y, z',
    glRotatef: 'angle, x, y, z',
    glScalef: 'x, y, z',
    glMultMatrixd: 'm',
    glOrtho: 'left, right, bottom, top, nearVal, farVal',
    glClear: 'mask',
    glColor3f: 'red, green, blue',
    glBegin: 'mode',
    glVertex2f: 'x, y',
    glVertex3f: 'x, y, z',
    glEnd: '',
    live_after: 'line',
    live_draw: 'line',
  };
  var merged = {
    $liveFrame: {
      held: [], // the program's timers that came due while the page held them
      began: null, // in a frame the page steps through: puts back GL's state as it began
      keeping: null, // the callback whose calls are kept, while they are
      range: null, // the lines of the function whose calls are kept
      frame: 0, // the display callbacks so far
      line: 0,
      // Whether the call being made is one to keep: on the lines of the
      // function the page orders, while its callback runs.
      keeps: function () {
        return (
          liveFrame.keeping !== null &&
          liveFrame.line >= liveFrame.range.first &&
          liveFrame.line <= liveFrame.range.last
        );
      },
      matrixPlace: 0, // where a kept glMultMatrixd's matrix is put to be made
      calls: [], // each { line, make: the call as GL makes it, args }
    },
    // While the page steps through a frame (Module.liveHolding()), the
    // program's time waits: a timer that comes due is held, and the held
    // ones fire, in the order they came due, when the page lets them
    // (Module.liveLetGo(), set when the program starts).
    glutTimerFunc__deps: ['$safeSetTimeout', '$liveFrame'],
    glutTimerFunc: function (msec, func, value) {
      var due = function () {
        if (Module['liveHolding'] && Module['liveHolding']()) {
          liveFrame.held.push(due);
          return;
        }
        // (Emscripten expands the macro as text, before this is read as
        // JavaScript: laid out anew, its braces would be blocks.)
        // prettier-ignore
        var fire = function () { {{{ makeDynCall('vi', 'func') }}}(value); };
        fire();
      };
      safeSetTimeout(due, msec);
    },
    // GL's state that a frame's calls change, as it is now: a function
    // that puts it back.
    $liveFrameState__deps: ['$GLImmediate'],
    $liveFrameState: function () {
      var mode = GLImmediate.currentMatrix;
      var copy = function (matrix) {
        return Array.prototype.slice.call(matrix);
      };
      var matrices = [0, 1].map(function (each) {
        return copy(GLImmediate.matrix[each]);
      });
      var stacks = [0, 1].map(function (each) {
        return GLImmediate.matrixStack[each].map(copy);
      });
      var colour = GLImmediate.clientColor ? copy(GLImmediate.clientColor) : null;
      return function () {
        GLImmediate.currentMatrix = mode;
        [0, 1].forEach(function (each) {
          matrices[each].forEach(function (value, i) {
            GLImmediate.matrix[each][i] = value;
          });
          GLImmediate.matrixStack[each] = stacks[each].map(copy);
          GLImmediate.matrixVersion[each] = (GLImmediate.matrixVersion[each] + 1) | 0;
        });
        GLImmediate.matricesModified = true;
        if (colour) {
          colour.forEach(function (value, i) {
            GLImmediate.clientColor[i] = value;
          });
        }
      };
    },
    $liveLetGo__deps: ['$liveFrame', '$callUserCallback'],
    $liveLetGo: function () {
      var held = liveFrame.held;
      liveFrame.held = [];
      held.forEach(function (due) {
        callUserCallback(due);
      });
    },
    // When the reader changes the order, the matrices start again as a
    // program started again with that order would have them
    // (Module.liveEmptyStacks()): each stack empty but for its current
    // matrix, the identity, and the modelview matrix selected. What an
    // earlier order left (a push whose pop was switched off, a projection
    // its reshape set) is not carried into the new one. (The page then
    // reshapes the window, as for any change, which runs the reshape's
    // calls in the new order.)
    $liveEmptyStacks__deps: ['$GLImmediate'],
    $liveEmptyStacks: function () {
      // (And its frames are counted from there, as that program's would be.)
      liveFrame.frame = 0;
      // (Before the program has made its window, GL has no matrices yet:
      // they will start as these would.)
      if (!GLImmediate.matrixStack[0]) {
        return;
      }
      [0, 1].forEach(function (mode) {
        GLImmediate.matrixStack[mode].length = 0;
        GLImmediate.matrixLib.mat4.identity(GLImmediate.matrix[mode]);
        GLImmediate.matrixVersion[mode] = (GLImmediate.matrixVersion[mode] + 1) | 0;
      });
      GLImmediate.currentMatrix = 0;
      GLImmediate.matricesModified = true;
    },
    $liveFrame__deps: ['$liveLetGo', '$liveFrameState', '$liveEmptyStacks'],
    $liveFrame__postset: "Module['liveLetGo'] = liveLetGo; Module['liveEmptyStacks'] = liveEmptyStacks;",
    live_at__deps: ['$liveFrame'],
    live_at: function (line) {
      liveFrame.line = line;
    },
    // (Its matrix is in the program's memory, gluLookAt's for one, which
    // may hold something else by the time it is made: it is copied, and
    // made from a place of the page's own.)
    glMultMatrixd__deps: ['$glMultMatrixdUnkept', '$liveFrame', 'malloc'],
    glMultMatrixd: function (m) {
      if (!liveFrame.keeps()) {
        glMultMatrixdUnkept(m);
        return;
      }
      var matrix = HEAPF64.slice(m >> 3, (m >> 3) + 16);
      var make = function () {
        liveFrame.matrixPlace = liveFrame.matrixPlace || _malloc(16 * 8);
        HEAPF64.set(matrix, liveFrame.matrixPlace >> 3);
        glMultMatrixdUnkept(liveFrame.matrixPlace);
      };
      liveFrame.calls.push({ line: liveFrame.line, make: make, args: [] });
    },
  };
  Object.keys(kept).forEach(function (name) {
    var unkept = name + 'Unkept';
    merged['$' + unkept] = library[name];
    merged['$' + unkept + '__deps'] = library[name + '__deps'] || [];
    if (name === 'glMultMatrixd') {
      return;
    }
    // (The library's functions are written out as their source, so each
    // is made from its own text.)
    var parameters = kept[name];
    merged[name + '__deps'] = ['$' + unkept, '$liveFrame'];
    merged[name] = eval(
      '(function (' +
        parameters +
        ') {\n' +
        '  if (liveFrame.keeps()) {\n' +
        '    liveFrame.calls.push({ line: liveFrame.line, make: ' +
        unkept +
        ', args: [' +
        parameters +
        '] });\n' +
        '    return;\n' +
        '  }\n' +
        '  ' +
        unkept +
        '(' +
        parameters +
        ');\n' +
        '})'
    );
  });

  var callbackDeps = [
    '$liveFrame',
    '$liveFrameState',
    '$GL',
    '$GLImmediate',
    '$glMatrixModeUnkept',
    '$glLoadIdentityUnkept',
    '$glPushMatrixUnkept',
    '$glPopMatrixUnkept',
    '$glTranslatefUnkept',
    '$glRotatefUnkept',
    '$glScalefUnkept',
    '$live_afterUnkept',
  ];
  // A callback begins or ends: 'display' (live_frame) or 'reshape'
  // (live_reshape).
  merged.$liveCallback__deps = callbackDeps;
  merged.$liveCallback = function (callback, begins) {
    var order = Module['liveOrder'];
    var ordered = Module['liveOrdered'];
    var display = callback === 'display';
    if (begins) {
      if (display) {
        liveFrame.frame += 1;
      }
      var range = order && ordered ? ordered(callback) : null;
      liveFrame.keeping = range ? callback : null;
      liveFrame.range = range;
      liveFrame.calls = [];
      // A frame stepped through is made again at each step, from where it
      // began: what its calls up to that step leave (a push without its
      // pop, the mode they chose, the colour they set) is put back once
      // they are made, as if the frame had not been.
      var holding = display && !!(Module['liveHolding'] && Module['liveHolding']());
      liveFrame.began = holding ? liveFrameState() : null;
      if (holding && Module['liveFrameBegins']) {
        Module['liveFrameBegins']();
      }
      // (A line from another callback is none of this one's.)
      liveFrame.line = 0;
      return;
    }
    if (liveFrame.keeping !== callback) {
      return;
    }
    liveFrame.keeping = null;
    liveFrame.line = 0;
    var calls = liveFrame.calls;
    liveFrame.calls = [];
    // (An error GL recorded before, in a call the callback made as it
    // came, off the function's lines, glViewport's say, is none of the
    // steps'.)
    GL.lastError = 0;
    var byLine = new Map();
    calls.forEach(function (call) {
      if (!byLine.has(call.line)) {
        byLine.set(call.line, []);
      }
      byLine.get(call.line).push(call);
    });
    // The calls a reader may add, with how many arguments each takes.
    var added = {
      glMatrixMode: [glMatrixModeUnkept, 1],
      glLoadIdentity: [glLoadIdentityUnkept, 0],
      glPushMatrix: [glPushMatrixUnkept, 0],
      glPopMatrix: [glPopMatrixUnkept, 0],
      glTranslatef: [glTranslatefUnkept, 3],
      glRotatef: [glRotatefUnkept, 4],
      glScalef: [glScalefUnkept, 3],
    };
    var steps = order(callback);
    steps.forEach(function (step) {
      if (step.add) {
        var call = added[step.add];
        if (!call || step.args.length !== call[1]) {
          throw new Error('the page added a call that cannot be added: ' + step.add);
        }
        // (As C passes them: glTranslatef's, glRotatef's and glScalef's
        // numbers are floats.)
        call[0].apply(
          null,
          step.add === 'glMatrixMode'
            ? step.args
            : step.args.map(function (value) {
                return Math.fround(value);
              })
        );
        live_afterUnkept(step.line);
      } else {
        step.lines.forEach(function (line) {
          (byLine.get(line) || []).forEach(function (each) {
            each.make.apply(null, each.args);
          });
        });
      }
      // (As glGetError would read it: the flag is cleared.)
      var error = GL.lastError;
      if (error) {
        GL.lastError = 0;
        if (Module['liveError']) {
          Module['liveError'](step, error, liveFrame.frame, callback);
        }
      }
    });
    if (!display) {
      return;
    }
    // Where the frame's steps end: the matrix mode, each stack's matrices
    // (the current one last), for the page to show while it steps.
    if (Module['liveStepped']) {
      Module['liveStepped']({
        mode: GLImmediate.currentMatrix,
        stacks: [0, 1].map(function (mode) {
          return GLImmediate.matrixStack[mode].concat([GLImmediate.matrix[mode]]).map(function (matrix) {
            return Array.prototype.slice.call(matrix);
          });
        }),
      });
    }
    if (liveFrame.began) {
      liveFrame.began();
      liveFrame.began = null;
    }
  };
  merged.live_frame__deps = ['$liveCallback'];
  merged.live_frame = function (begins) {
    liveCallback('display', begins);
  };
  merged.live_reshape__deps = ['$liveCallback'];
  merged.live_reshape = function (begins) {
    liveCallback('reshape', begins);
  };
  mergeInto(library, merged);
})();
