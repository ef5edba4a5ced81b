// Where Emscripten's runtime and GLUT do not behave as the desktop's do.
// Written against Emscripten 3.1.6's library_glut.js, whose internals this
// wraps (web/CMakeLists.txt checks the version). The page hears of the
// window through Module: onWindowCreated, onWindowFailed, onFirstFrame,
// windowSize and pressKey.
(function () {
  var library = LibraryManager.library;
  mergeInto(library, {
    // The keyboard goes to the program only while its window has the focus,
    // as on a desktop. Emscripten's GLUT listens on the whole page instead,
    // and cancels Tab, Enter and Space wherever they are pressed, so that a
    // keyboard user could neither leave the window nor use a button. And it
    // works each character out from the key's code, so that "+" reaches
    // the program as "=": here the browser's own character is given, as
    // the desktop's toolkit gives the one the keyboard makes.
    $keyboardOnTheWindow__deps: ['$GLUT', '$Browser', '$callUserCallback'],
    $keyboardOnTheWindow: {
      // The character a key makes, or null for a key that makes none (an
      // arrow, a function key) or is the browser's: with Ctrl, Alt or Meta,
      // and Tab, which moves the focus on from the window.
      character: function (event) {
        if (event.ctrlKey || event.altKey || event.metaKey) {
          return null;
        }
        var named = { Escape: 27, Enter: 13, Backspace: 8, Delete: 127 };
        if (Object.prototype.hasOwnProperty.call(named, event.key)) {
          return named[event.key];
        }
        if (event.key.length === 1) {
          return event.key.charCodeAt(0);
        }
        return null;
      },
      deliver: function (code) {
        if (GLUT.keyboardFunc) {
          // Emscripten expands the makeDynCall macro as text, before this
          // is read as JavaScript; laid out anew, its braces would be three
          // nested blocks, and no longer the macro.
          // prettier-ignore
          callUserCallback(function () {
            {{{ makeDynCall('viii', 'GLUT.keyboardFunc') }}}(code, Browser.mouseX, Browser.mouseY);
          });
        }
      },
      // The keys that make no character and would scroll the page (the
      // arrows, Page Up and Down, Home, End) are the window's too while it
      // has the keyboard, as on a desktop: the program asks for no such
      // keys, and the page stays where it is.
      scrolling: ['ArrowUp', 'ArrowDown', 'ArrowLeft', 'ArrowRight', 'PageUp', 'PageDown', 'Home', 'End'],
      onKeydown: function (event) {
        var code = keyboardOnTheWindow.character(event);
        if (code !== null && GLUT.keyboardFunc) {
          event.preventDefault();
          GLUT.saveModifiers(event);
          keyboardOnTheWindow.deliver(code);
        } else if (
          !(event.ctrlKey || event.altKey || event.metaKey) &&
          keyboardOnTheWindow.scrolling.indexOf(event.key) >= 0
        ) {
          event.preventDefault();
        }
      },
    },

    $glutInitListeningToThePage: library.glutInit,
    $glutInitListeningToThePage__deps: library.glutInit__deps,
    glutInit__deps: ['$glutInitListeningToThePage', '$keyboardOnTheWindow', '$GLUT'],
    glutInit: function (argcp, argv) {
      glutInitListeningToThePage(argcp, argv);
      window.removeEventListener('keydown', GLUT.onKeydown, true);
      window.removeEventListener('keyup', GLUT.onKeyup, true);
      // GLUT turns a touch on the canvas into a mouse click, for a program
      // with a mouse callback, and registers for it on the whole page,
      // where the browser will not let it cancel the touch. The programs
      // have no mouse callback: a touch is the page's, to scroll it.
      window.removeEventListener('touchstart', GLUT.touchHandler, true);
      window.removeEventListener('touchmove', GLUT.touchHandler, true);
      window.removeEventListener('touchend', GLUT.touchHandler, true);
      Module['canvas'].addEventListener('keydown', keyboardOnTheWindow.onKeydown);
      // The page's on-screen keys: a character, as the keyboard gives it.
      Module['pressKey'] = keyboardOnTheWindow.deliver;
    },

    // glutCreateWindow makes the canvas's WebGL context and drops the
    // title. This one hands the title and the window's size to the page
    // first, as UTF-8 text, then makes the context as before. Where no
    // context can be made, the page hears the browser's reason, and the
    // program ends as freeglut ends it on a desktop without OpenGL: with
    // status 1, rather than run on and fail at every call.
    $glutCreateWindowWithoutTitle: library.glutCreateWindow,
    $glutCreateWindowWithoutTitle__deps: library.glutCreateWindow__deps,
    glutCreateWindow__deps: ['$glutCreateWindowWithoutTitle', '$GLUT', 'emscripten_force_exit'],
    glutCreateWindow: function (title) {
      if (Module['onWindowCreated']) {
        Module['onWindowCreated'](UTF8ToString(title), GLUT.initWindowWidth, GLUT.initWindowHeight);
      }
      var reason = '';
      var hearReason = function (event) {
        reason = event.statusMessage || '';
      };
      // A browser with WebGL turned off may have no WebGL at all, which
      // Emscripten's context code does not expect.
      var webGLAtAll = typeof WebGLRenderingContext !== 'undefined';
      var created = 0;
      Module['canvas'].addEventListener('webglcontextcreationerror', hearReason);
      if (webGLAtAll) {
        created = glutCreateWindowWithoutTitle(title);
      }
      Module['canvas'].removeEventListener('webglcontextcreationerror', hearReason);
      if (!created) {
        if (Module['onWindowFailed']) {
          Module['onWindowFailed'](reason, webGLAtAll);
        }
        _emscripten_force_exit(1);
      }
      return created;
    },

    // On the desktop glutMainLoop never returns: the program runs until it
    // calls exit(). Emscripten's returns at once, and the runtime ends the
    // program as soon as nothing is pending, after gableshift's first
    // frame. This one keeps the runtime alive for good, as the loop would.
    // The window takes the size the page has for it by now (a user may
    // have reshaped it while the program loaded), as a desktop's window
    // manager may give a new window another size than it asked for; the
    // first reshape reports that size. The page hears when the first frame
    // has been drawn: the display callback runs on the animation frame
    // that GLUT asks for here, before the one asked for after it.
    $glutMainLoopThatReturns: library.glutMainLoop,
    $glutMainLoopThatReturns__deps: library.glutMainLoop__deps,
    glutMainLoop__deps: ['$glutMainLoopThatReturns', '$runtimeKeepalivePush', '$Browser'],
    glutMainLoop: function () {
      runtimeKeepalivePush();
      var size = Module['windowSize'] ? Module['windowSize']() : null;
      if (size) {
        Browser.setCanvasSize(size.width, size.height, true);
      }
      try {
        glutMainLoopThatReturns();
      } finally {
        Browser.requestAnimationFrame(function () {
          if (Module['onFirstFrame']) {
            Module['onFirstFrame']();
          }
        });
      }
    },

    // So exit() must end a program whatever keeps the runtime alive, as
    // on the desktop; Emscripten's would neither end it nor tell the page,
    // and spinwire's timer would turn the teapot on. Like
    // emscripten_force_exit, this drops what keeps the runtime alive, then
    // exits as usual: the exit handlers run, and Module.onExit hears the
    // status.
    exit__deps: ['emscripten_force_exit'],
    exit: function (status) {
      _emscripten_force_exit(status);
    },
  });
})();
