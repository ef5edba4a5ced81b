// What the running program tells the page, through the browser build's
// wrappers (web/toolkit/live-arguments.h and .js): each live argument as
// the call is made (the page answers with the number the call is to
// have), the current matrix after each matrix call, the matrices and
// viewport each vertex or shape is drawn with, and, while the page
// watches, the picture itself. Kept here as last heard, for the panels.
import { keyOf } from './live-key.js';
import { identity } from './pipeline.js';

// sites: the site's reading of the source; fields: live-fields.js's, which
// gives the answers and counts the reader's changes.
export function programReports(sites, fields) {
  const had = new Map(); // key: the value the program had there last
  const after = new Map(); // line: the matrix after the call there, as last made
  const drawn = new Map(); // line: what the vertex or shape there was last drawn with
  const callAt = new Map(sites.matrices.map((matrix) => [matrix.line, matrix.call]));
  const added = new Set(); // the lines of the calls the reader added
  const depthNow = [1, 1]; // mode: its stack's depth after the last call heard (GL's start with one)
  // The function each line is in (from the source), the pass in which the
  // program last made the call on it, and the last pass in which each
  // function made any of its calls: a call made in an earlier pass than
  // its function's last did not run then (its branch was not taken).
  const functionOf = new Map([...sites.matrices, ...sites.draws].map((site) => [site.line, site.function]));
  const madeIn = new Map(); // line: pass
  const ranIn = new Map(); // function: pass
  let pass = 0;
  let passOpen = false;
  function heardAt(line) {
    if (!passOpen) {
      // (A pass is what the program does before the page's next turn: a
      // frame, a reshape, or a step of the turn.)
      pass += 1;
      passOpen = true;
      Promise.resolve().then(() => {
        passOpen = false;
      });
    }
    madeIn.set(line, pass);
    ranIn.set(functionOf.get(line), pass);
  }

  // The modelview and projection matrices as they stand, each with the
  // calls that made it since its glLoadIdentity (its lineage), kept and
  // given back by the push and pop of its stack.
  const current = [null, null];
  const lineage = [[], []];
  const kept = [[], []];
  const listeners = [];
  let showing = false;
  // The panels are drawn once the calls of the frame, or of the reshape,
  // are over.
  function showSoon() {
    if (!showing) {
      showing = true;
      Promise.resolve().then(() => {
        showing = false;
        listeners.forEach((listener) => listener());
      });
    }
  }

  // --- the picture ---------------------------------------------------------

  // The picture as last drawn: its primitives, each { mode, points (eye
  // coordinates, three numbers a vertex), projection, viewport, color }.
  // A clear starts the next; it is told once the program's callback that
  // drew it has returned.
  let picture = [];
  let drawing = null;
  let clears = 0; // the clears heard, while the page watches the picture
  const sceneListeners = [];
  let telling = false;
  // Whether the picture was drawn after the reader's last change: a check
  // made before the next frame would see the numbers before it.
  let drawingAfter = 0;
  let pictureAfter = 0;
  function tellPicture() {
    telling = false;
    if (drawing) {
      picture = drawing;
      pictureAfter = drawingAfter;
    }
    // (The next primitives start a picture of their own, cleared or not.)
    drawing = null;
    sceneListeners.forEach((listener) => listener(picture));
  }
  function tellSoon() {
    if (!telling) {
      telling = true;
      Promise.resolve().then(tellPicture);
    }
  }
  const sceneTaker = {
    clear() {
      clears += 1;
      drawing = [];
      drawingAfter = fields.changes();
      tellSoon();
    },
    primitive(mode, points, projection, viewport, color) {
      if (!drawing) {
        drawing = [];
        drawingAfter = fields.changes();
      }
      drawing.push({ mode, points, projection, viewport: Array.from(viewport), color });
      tellSoon();
    },
  };

  return {
    // The program's side: Module.liveArgument, liveAfter and liveDraw.
    argument(line, position, value) {
      const key = keyOf(line, position);
      const answer = fields.answer(key, value);
      had.set(key, answer);
      showSoon();
      return answer;
    },
    after(line, mode, matrix, depth) {
      const made = { mode, matrix: Array.from(matrix), depth };
      depthNow[mode] = depth;
      after.set(line, made);
      heardAt(line);
      if (mode < 2) {
        const step = { call: callAt.get(line), line, matrix: made.matrix };
        current[mode] = made.matrix;
        if (step.call === 'glLoadIdentity') {
          lineage[mode] = [step];
        } else if (step.call === 'glPushMatrix') {
          // (A push onto a full stack is refused: the depth says so.)
          if (depth - 1 > kept[mode].length) {
            kept[mode].push(lineage[mode]);
            lineage[mode] = lineage[mode].concat([step]);
          }
        } else if (step.call === 'glPopMatrix') {
          // The matrix as it was before the push, made by the same calls.
          // (A pop of the last matrix is refused: the depth says so.)
          if (depth - 1 < kept[mode].length) {
            lineage[mode] = kept[mode].pop();
          }
        } else if (step.call !== 'glMatrixMode') {
          lineage[mode] = lineage[mode].concat([step]);
        }
      }
      showSoon();
    },
    draw(line, viewport) {
      drawn.set(line, {
        modelview: lineage[0],
        projection: current[1] || identity,
        viewport: Array.from(viewport),
        clears,
      });
      heardAt(line);
      showSoon();
    },
    // A call the reader added (live-order.js), heard at a line of its own.
    addCall(line, call, inFunction) {
      callAt.set(line, call);
      functionOf.set(line, inFunction);
      added.add(line);
    },
    isAdded: (line) => added.has(line),
    // The program's stacks started again empty (live-order.js): each keeps
    // its current matrix alone.
    stacksEmptied() {
      kept[0] = [];
      kept[1] = [];
      depthNow[0] = 1;
      depthNow[1] = 1;
    },
    // What the page holds of the matrices now, and a function that puts
    // it back: for a frame the reader steps through, which GL makes as if
    // it had not been (live-steps.js).
    keep() {
      const held = {
        current: current.slice(),
        lineage: lineage.slice(),
        kept: kept.map((stack) => stack.slice()),
        depthNow: depthNow.slice(),
      };
      return () => {
        [0, 1].forEach((mode) => {
          current[mode] = held.current[mode];
          lineage[mode] = held.lineage[mode];
          kept[mode] = held.kept[mode];
          depthNow[mode] = held.depthNow[mode];
        });
      };
    },
    // How many matrices a stack (0, the modelview; 1, the projection)
    // held after the last call that set or kept its matrix: once a frame
    // is drawn, what the frame left on it.
    stackDepth: (mode) => depthNow[mode],
    // The page's side.
    has: (key) => had.has(key),
    had: (key) => had.get(key),
    matrixAt: (line) => after.get(line),
    drawnAt: (line) => drawn.get(line),
    // Whether what the line drew was cleared away by a glClear after it
    // (while the page watches the picture: a call moved after the drawing).
    erasedAt: (line) => drawn.has(line) && drawn.get(line).clears < clears,
    // Whether the call on a line did not run the last time its function
    // did (a branch not taken): what is kept of it is from before.
    notRunLast: (line) => madeIn.has(line) && madeIn.get(line) < ranIn.get(functionOf.get(line)),
    functionOf: (line) => functionOf.get(line),
    onHeard(listener) {
      listeners.push(listener);
    },
    // Whether the picture was drawn after the reader's last change.
    settled: () => pictureAfter === fields.changes(),
    // What the program draws, picture by picture: the listener hears each
    // picture's primitives once it is drawn. The program keeps nothing for
    // the page until one listens; then it draws once more at once (redraw).
    watchScene(listener, redraw) {
      sceneListeners.push(listener);
      if (window.Module && !window.Module.liveScene) {
        window.Module.liveScene = sceneTaker;
        redraw();
      }
      if (picture.length) {
        listener(picture);
      }
    },
  };
}
