// Where Emscripten's runtime and GLUT do not behave as the desktop's do.
(function () {
  var library = LibraryManager.library;
  mergeInto(library, {
    // glutCreateWindow makes the canvas's GL context and drops the title.
    // This one hands the title to the page first, as UTF-8 text, through
    // Module.onWindowTitle, then makes the context as before.
    $glutCreateWindowWithoutTitle: library.glutCreateWindow,
    $glutCreateWindowWithoutTitle__deps: library.glutCreateWindow__deps,
    glutCreateWindow__deps: ['$glutCreateWindowWithoutTitle'],
    glutCreateWindow: function (title) {
      if (Module['onWindowTitle']) {
        Module['onWindowTitle'](UTF8ToString(title));
      }
      return glutCreateWindowWithoutTitle(title);
    },

    // On the desktop glutMainLoop never returns: the program runs until it
    // calls exit(). Emscripten's returns at once, and the runtime ends the
    // program as soon as nothing is pending, after gableshift's first
    // frame. This one keeps the runtime alive for good, as the loop would.
    $glutMainLoopThatReturns: library.glutMainLoop,
    $glutMainLoopThatReturns__deps: library.glutMainLoop__deps,
    glutMainLoop__deps: ['$glutMainLoopThatReturns', '$runtimeKeepalivePush'],
    glutMainLoop: function () {
      runtimeKeepalivePush();
      glutMainLoopThatReturns();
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
