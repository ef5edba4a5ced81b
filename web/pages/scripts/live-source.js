// The program's source beside its window, live: each number given to a
// transformation, projection or viewing call is a field, and the program
// has the reader's number at that call from its next frame. The program
// asks for each argument as it makes the call (Module.liveArgument, which
// web/toolkit/live-arguments.h and .js put before each call); the page
// notes the value the program had, shows it where the argument is no
// number, and answers with the reader's number where there is one.
//
// This joins the parts: the fields and the address (live-fields.js), the
// order of the calls (live-order.js), what the program
// reports (program-reports.js), the matrix after a call
// (matrix-panel.js) and one vertex through the pipeline (vertex-panel.js).
// It gives `live` to the program's page, the view from outside and the
// exercises; null on a page with no live source.
import { liveFields } from './live-fields.js';
import { liveOrder } from './live-order.js';
import { liveSteps } from './live-steps.js';
import { matrixPanel } from './matrix-panel.js';
import { formatNumber, parseNumber } from './numbers.js';
import { say } from './phrases.js';
import { programReports } from './program-reports.js';
import { vertexPanel } from './vertex-panel.js';

function startLiveSource(panel) {
  const sites = JSON.parse(document.getElementById('live-sites').textContent);
  const words = JSON.parse(document.getElementById('words').textContent);
  const fields = liveFields(panel, sites, words);
  const reports = programReports(sites, fields);
  const matrices = matrixPanel(panel, words, reports);
  const vertices = vertexPanel(panel, sites, words, reports, { onFollow: () => fields.saveInAddress() });
  fields.keepInAddress(vertices.inAddress);
  const order = liveOrder(panel, sites, words, fields, reports);

  // The values the program had, shown once the calls of the frame, or of
  // the reshape, that made them are over. A field whose call the program
  // has made says so (data-called), for the tests: one that never does is
  // not where the program passes its arguments.
  const outputs = panel.querySelectorAll('output.now');
  reports.onHeard(() => {
    fields.fields.forEach((field, index) => {
      if (!field.dataset.called && sites.inputs[index].keys.some(reports.has)) {
        field.dataset.called = 'true';
      }
    });
    outputs.forEach((output) => {
      const { key, single } = sites.values[Number(output.dataset.value)];
      const text = reports.has(key) ? '= ' + formatNumber(reports.had(key), { single }) : '';
      if (output.textContent !== text) {
        output.textContent = text;
      }
    });
    matrices.show();
    vertices.show();
  });

  // The numbers the address gives, and the vertex to follow, before the
  // program starts; anything in it the page cannot use, it names. An
  // address that names an exercise and nothing else opens it as its
  // chapter's link does, with the numbers and the order it starts from.
  const unknown = [];
  const address = new URLSearchParams(window.location.search);
  const exerciseNamed = address.get('exercise');
  const exercises = document.getElementById('exercises');
  if (exerciseNamed && [...address.keys()].length === 1 && exercises) {
    const named = JSON.parse(exercises.textContent).find((each) => each.name === exerciseNamed);
    Object.entries((named && named.start) || {}).forEach(([name, value]) => address.set(name, String(value)));
  }
  address.forEach((text, name) => {
    if (name === 'exercise') {
      return; // (the exercise's own script reads it)
    }
    if (order && order.names.includes(name)) {
      order.fromAddress(name, text);
      return;
    }
    if (name === 'vertex') {
      if (!vertices.followNamed(text)) {
        unknown.push(name + '=' + text);
      }
      return;
    }
    const index = fields.indexOf(name);
    const value = parseNumber(text);
    if (index < 0 || value === null) {
      unknown.push(name + '=' + text);
      return;
    }
    fields.setFromAddress(index, value);
  });
  if (unknown.length) {
    fields.sayProblem(say(words.liveAddressUnknown, { given: unknown.join(', ') }));
  }
  if ([...address.keys()].length > [...new URLSearchParams(window.location.search).keys()].length) {
    fields.saveInAddress();
  }

  // After a change, the program is to draw again, with its reshape's
  // calls made again (program-page.js reshapes the window to the size it
  // has): started again first, while an order is changed.
  const changeListeners = [];
  const changedAgain = () => {
    if (order) {
      order.startAgain();
    }
    changeListeners.forEach((listener) => listener());
  };
  fields.onChange(changedAgain);
  // (Stepping through a frame changes nothing of the program: it only
  // has it draw its frame again, with no reshape.)
  const redisplay = () => window.Module && window.Module._glutPostRedisplay && window.Module._glutPostRedisplay();
  const steps = order && liveSteps(order, reports, words, redisplay);

  return {
    // For the program (Module.liveArgument, liveAfter, liveDraw).
    argument: reports.argument,
    after: reports.after,
    draw: reports.draw,
    // A callback's calls in the reader's order (Module.liveOrder), while
    // it is changed ('display', the frame's, or 'reshape'): where the
    // function the page orders is (Module.liveOrdered), its steps, and
    // what GL reports of them (Module.liveError).
    ordered: (callback) => (order ? order.ordering(callback) : null),
    stepsToMake: (callback) => (order ? order.steps(callback) : null),
    orderError: order ? order.error : undefined,
    // While the reader steps through a frame: the program's time waits
    // (Module.liveHolding), and the page hears where the steps end
    // (Module.liveStepped).
    holding: () => Boolean(steps && steps.holding()),
    stepped: steps ? steps.stepped : undefined,
    frameBegins: steps ? steps.frameBegins : undefined,
    // For the program's page: a click on the picture, and the reader's
    // changes, after which the program is to redraw.
    pick: vertices.pick,
    onChange(listener) {
      changeListeners.push(listener);
    },
    // For the view from outside and the exercises: what the program has
    // done. The vertex an address names, through the pipeline as it was
    // last drawn (null where the source draws none such, or not yet); the
    // vertex followed, the same way.
    vertex: vertices.vertex,
    followed: vertices.followed,
    planesSaid: vertices.planesSaid,
    // The value the program last had for a named argument (or, for a named
    // constant, at the first argument it feeds that has been called);
    // undefined before any such call is made.
    heard(name) {
      const input = sites.inputs.find((each) => each.name === name);
      const key = input && input.keys.find(reports.has);
      return key === undefined ? undefined : reports.had(key);
    },
    // The matrix after the nth call (from 1) of that name, as last made:
    // { mode, matrix, depth }; undefined before it is made.
    matrixAfter(call, nth = 1) {
      const matrix = sites.matrices.filter((each) => each.call === call)[nth - 1];
      return matrix && reports.matrixAt(matrix.line);
    },
    settled: reports.settled,
    // The calls whose numbers GL or GLU could not use as given.
    degenerateCalls: matrices.degenerateCalls,
    // Each number of the source the reader may change: { name, label,
    // value (now), original }.
    // The order of each function's calls the page orders is one of them,
    // by the function's name, its value the address's text for it.
    numbers: () => fields.numbers().concat(order ? order.asNumbers() : []),
    // How many matrices a stack holds once the frame is drawn; how many of
    // a function's calls the reader has switched off, and how many added.
    stackDepth: reports.stackDepth,
    switchedOff: (name) => (order ? order.switchedOff(name) : 0),
    addedCalls: (name) => (order ? order.addedCalls(name) : 0),
    // What the program draws, picture by picture (program-reports.js).
    watchScene: (listener) => reports.watchScene(listener, changedAgain),
  };
}

export const live = (() => {
  const panel = document.getElementById('live-source');
  return panel ? startLiveSource(panel) : null;
})();
