// ESLint's rules over the project's JavaScript, by the kind of file, since
// each kind runs where different names are in scope. Run from the
// project's root (scripts/check does), which the file patterns are relative to.
import js from '@eslint/js';
import globals from 'globals';

// The toolkit's files are Emscripten JS libraries: Emscripten's compiler
// runs them with mergeInto and LibraryManager in scope, expands makeDynCall
// in its {{{ }}} macros, and puts what they merge into the program's
// runtime, where the runtime's own names are in scope.
const emscriptenLibrary = {
  mergeInto: 'readonly',
  LibraryManager: 'readonly',
  makeDynCall: 'readonly',
};
const emscriptenRuntime = {
  Module: 'readonly',
  GL: 'readonly',
  GLImmediate: 'readonly',
  GLctx: 'readonly',
  HEAPF64: 'readonly',
  GLUT: 'readonly',
  Browser: 'readonly',
  UTF8ToString: 'readonly',
  callUserCallback: 'readonly',
  safeSetTimeout: 'readonly',
  runtimeKeepalivePush: 'readonly',
  _emscripten_force_exit: 'readonly',
  _glOrtho: 'readonly',
  _malloc: 'readonly',
};
// A library's '$name' key reaches the runtime as name: these are the
// toolkit's own, one for each function of Emscripten's that it wraps, the
// keyboard's handlers, and what the page is handed of what is drawn.
const toolkitOwn = {
  glPushMatrixWithoutLimit: 'readonly',
  glOrthoUnchecked: 'readonly',
  keyboardOnTheWindow: 'readonly',
  glutInitListeningToThePage: 'readonly',
  glutCreateWindowWithoutTitle: 'readonly',
  glutMainLoopThatReturns: 'readonly',
  glBeginUnwatched: 'readonly',
  glVertex3fUnwatched: 'readonly',
  glVertex2fUnwatched: 'readonly',
  glEndUnwatched: 'readonly',
  glClearUnwatched: 'readonly',
  liveSceneVertices: 'readonly',
  liveSceneVertex: 'readonly',
  liveFrame: 'readonly',
  liveLetGo: 'readonly',
  liveFrameState: 'readonly',
  liveCallback: 'readonly',
  liveEmptyStacks: 'readonly',
  glMultMatrixdUnkept: 'readonly',
  glMatrixModeUnkept: 'readonly',
  glLoadIdentityUnkept: 'readonly',
  glPushMatrixUnkept: 'readonly',
  glPopMatrixUnkept: 'readonly',
  glTranslatefUnkept: 'readonly',
  glRotatefUnkept: 'readonly',
  glScalefUnkept: 'readonly',
  live_afterUnkept: 'readonly',
};

export default [
  { ignores: ['**/node_modules/', 'build/', 'build-*/'] },
  js.configs.recommended,
  // The static server, the site's writer, the browser tests' drivers and
  // this file: Node.js ES modules.
  {
    files: ['**/*.mjs'],
    languageOptions: { sourceType: 'module', globals: globals.node },
  },
  // The pages' scripts: browser modules, which the tests import into Node
  // too (numbers.js, pipeline.js, phrases.js), but the service worker, a
  // classic script that the site's build puts after the list it keeps
  // (course); and what the browser stage puts into every page first, a
  // classic script.
  {
    files: ['web/pages/scripts/*.js'],
    languageOptions: { sourceType: 'module', globals: globals.browser },
  },
  {
    files: ['web/pages/scripts/offline-worker.js'],
    languageOptions: { sourceType: 'script', globals: { ...globals.serviceworker, course: 'readonly' } },
  },
  {
    files: ['checks/stages/browser/*.js'],
    languageOptions: { sourceType: 'script', globals: globals.browser },
  },
  {
    files: ['web/toolkit/*.js'],
    languageOptions: {
      sourceType: 'script',
      globals: { ...globals.browser, ...emscriptenLibrary, ...emscriptenRuntime, ...toolkitOwn },
    },
  },
];
