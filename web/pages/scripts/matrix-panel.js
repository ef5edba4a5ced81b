// The matrix after a call: a matrix call's button in the live source opens
// this panel under the call, with the matrix GL had just after it (as
// glGetFloatv gives it), which matrix that is and its stack's depth, and
// what GL and GLU made of numbers they could not use as given.
import { keyOf } from './live-key.js';
import { formatNumber, isTinyBeside } from './numbers.js';
import { say } from './phrases.js';
import { degenerate } from './pipeline.js';
import { openUnder } from './under-the-call.js';

export function matrixPanel(panel, words, reports) {
  const code = panel.querySelector('pre code');
  const element = document.getElementById('live-matrix');
  const caption = document.getElementById('live-matrix-caption');
  const table = document.getElementById('live-matrix-table');
  const cells = table.querySelectorAll('td');
  let selected = null; // the call whose matrix is shown: its button
  let shownMatrix = '';

  // What is wrong with numbers GL and GLU could not use as given (the
  // pipeline's degenerate()), in the page's words.
  const degenerateWords = {
    noAxis: words.liveNoAxis,
    orthoRefused: words.liveOrthoRefused,
    lookAtNoSight: words.liveLookAtNoSight,
    lookAtUpAlong: words.liveLookAtUpAlong,
    lookAtNoUp: words.liveLookAtNoUp,
    perspectiveNone: words.livePerspectiveNone,
    perspectiveFlat: words.livePerspectiveFlat,
    perspectiveNoAngle: words.livePerspectiveNoAngle,
    perspectiveTurned: words.livePerspectiveTurned,
    perspectiveNearBehind: words.livePerspectiveNearBehind,
    perspectiveTurns: words.livePerspectiveTurns,
  };

  // The arguments the call on a line was last made with.
  function argumentsAt(line) {
    const args = [];
    while (reports.has(keyOf(line, args.length))) {
      args.push(reports.had(keyOf(line, args.length)));
    }
    return args;
  }

  function show() {
    if (!selected) {
      return;
    }
    const line = Number(selected.dataset.line);
    const call = selected.dataset.call;
    const made = reports.matrixAt(line);
    let text;
    if (!made) {
      text = say(words.liveMatrixNotYet, { call, line });
    } else {
      const which = [words.liveModelview, words.liveProjection][made.mode] || words.liveTexture;
      text = say(words.liveMatrixAfter, { call, line, matrix: which, depth: made.depth });
      const wrong = degenerate(call, argumentsAt(line));
      if (wrong) {
        text += ' ' + degenerateWords[wrong];
      }
      if (reports.notRunLast(line)) {
        text += ' ' + say(words.liveNotRunLast, { function: reports.functionOf(line) });
      }
    }
    if (caption.innerHTML !== text) {
      caption.innerHTML = text; // (say gives HTML, its values escaped)
    }
    table.hidden = !made;
    if (!made || made.matrix.join() === shownMatrix) {
      return;
    }
    shownMatrix = made.matrix.join();
    const largest = Math.max(...made.matrix.map(Math.abs));
    // OpenGL keeps a matrix column by column; it is shown row by row, each
    // number as the float GL holds, in the reader's decimal mark. A number
    // tiny beside the matrix's largest is greyed, and says so: it is not 0
    // in GL.
    const written = (value) => formatNumber(value, { decimal: words.liveDecimal });
    for (let row = 0; row < 4; row += 1) {
      for (let column = 0; column < 4; column += 1) {
        const value = made.matrix[column * 4 + row];
        const cell = cells[row * 4 + column];
        cell.textContent = written(value);
        const tiny = isTinyBeside(value, largest);
        cell.classList.toggle('tiny', tiny);
        if (tiny) {
          cell.title = say(words.liveTiny, { largest: written(largest) });
        } else {
          cell.removeAttribute('title');
        }
      }
    }
  }

  function select(button) {
    if (selected !== button) {
      selected = openUnder(code, selected, button, element);
      shownMatrix = '';
      show();
    }
  }

  // (A drawing call's button follows its vertex instead: it makes no
  // matrix to show.)
  panel.querySelectorAll('button.call:not(.vertex)').forEach((button) => {
    button.addEventListener('click', () => select(button));
    button.addEventListener('focus', () => select(button));
  });
  // The calls whose numbers GL or GLU could not use as given, as last
  // made: { call, line, why } (why in the page's words).
  function degenerateCalls() {
    const found = [];
    panel.querySelectorAll('button.call:not(.vertex)').forEach((button) => {
      const line = Number(button.dataset.line);
      const call = button.dataset.call;
      const wrong = reports.matrixAt(line) && !reports.notRunLast(line) && degenerate(call, argumentsAt(line));
      if (wrong) {
        found.push({ call, line, why: degenerateWords[wrong] });
      }
    });
    return found;
  }

  return { show, degenerateCalls };
}
