// Step through a frame: the display callback made call by call, forward
// and back. At each step the program draws its frame again, making only
// the calls up to that step (live-order.js's makeOnly, which the program's
// frame follows), so that the window shows what they have drawn and
// nothing after them; the next call is marked in the source, and the
// matrix and its stack are shown as GL has them there, under the steps'
// controls, which stand just above that call. While the reader steps, the
// program's time waits (Module.liveHolding): a turn goes on from where it
// was when the stepping ends.
import { formatNumber, isTinyBeside } from './numbers.js';
import { say } from './phrases.js';

// order: live-order.js's; reports: program-reports.js's; words; redraw:
// makes the program draw its frame again, at the size it has.
export function liveSteps(order, reports, words, redraw) {
  const start = document.getElementById('live-step-start');
  const panel = document.getElementById('live-steps');
  const status = document.getElementById('live-step-status');
  // (What a screen reader hears: a live region that stays where it is, as
  // the panel moves from call to call.)
  const said = document.getElementById('live-step-said');
  const back = document.getElementById('live-step-back');
  const forward = document.getElementById('live-step-forward');
  const end = document.getElementById('live-step-end');
  const matrices = document.getElementById('live-step-matrices');
  // The window as this step leaves it, beside the calls: the program's own
  // window may be far up the page, or off a phone's screen.
  const picture = document.getElementById('live-step-picture');
  const caption = document.getElementById('live-step-caption');
  const home = panel.parentNode;
  let step = null; // while stepping: how many of the frame's calls are made
  let marked = null;

  // The frame's calls that can be stepped: all but the one that ends it.
  const calls = () => order.wholeFrame().filter((each) => !each.ends);

  function show() {
    const all = calls();
    if (!all.length) {
      // (Every call switched off: nothing to step through.)
      stop();
      said.textContent = words.stepNothing;
      return;
    }
    step = Math.max(0, Math.min(step, all.length));
    if (marked) {
      marked.classList.remove('next');
    }
    const next = all[step];
    marked = next ? next.element : null;
    if (marked) {
      marked.classList.add('next');
    }
    // (The controls stand above the next call, or after the last.)
    const focused = document.activeElement;
    const place = next ? next.element : all[all.length - 1].element;
    if (next) {
      place.before(panel);
    } else {
      place.after(panel);
    }
    if (focused && panel.contains(focused) && document.activeElement !== focused) {
      focused.focus({ preventScroll: true });
    }
    status.innerHTML = say(words.stepStatus, {
      step,
      count: all.length,
      made: step === 0 ? words.stepNoneMade : say(words.stepMade, { call: all[step - 1].name }),
      next: next ? say(words.stepNext, { call: next.name }) : words.stepFrameOver,
    });
    said.textContent = status.textContent;
    // (Not disabled: a button that is keeps the keyboard no longer.)
    back.setAttribute('aria-disabled', String(step === 0));
    forward.setAttribute('aria-disabled', String(step === all.length));
    order.makeOnly(step);
    redraw();
  }

  // The matrices of the current mode's stack where the steps end, as GL
  // has them: the current one first, then each kept under it.
  // What the page holds of the matrices as a stepped frame begins, put
  // back once it is made, as GL's state is (web/toolkit/live-order.js).
  let putBack = null;
  function frameBegins() {
    putBack = reports.keep();
  }
  function stepped({ mode, stacks }) {
    if (putBack) {
      putBack();
      putBack = null;
    }
    if (step === null) {
      return;
    }
    // (Copied as the frame's calls end, while its drawing is still the
    // canvas's: a third of its size, at most 300 pixels wide. Before the
    // frame's first drawing, the canvas has nothing of its own to copy,
    // and the window keeps what it showed: that is said instead.)
    const canvas = document.getElementById('canvas');
    const drawn = calls()
      .slice(0, step)
      .some((each) => each.draws);
    picture.hidden = !drawn;
    caption.textContent = drawn ? words.stepPicture : words.stepNothingDrawn;
    if (drawn && canvas && canvas.width > 0) {
      const scale = Math.min(1 / 3, 300 / canvas.width);
      picture.width = Math.max(1, Math.round(canvas.width * scale));
      picture.height = Math.max(1, Math.round(canvas.height * scale));
      picture.getContext('2d').drawImage(canvas, 0, 0, picture.width, picture.height);
    }
    const stack = stacks[mode] || [];
    const which = [words.liveModelview, words.liveProjection][mode] || words.liveTexture;
    const written = (value) => formatNumber(value, { decimal: words.liveDecimal });
    let html = `<p>${say(words.stepMatrices, { matrix: which, depth: stack.length })}</p>`;
    [...stack].reverse().forEach((matrix, i) => {
      const largest = Math.max(...matrix.map(Math.abs));
      const rows = [0, 1, 2, 3].map(
        (row) =>
          '<tr>' +
          [0, 1, 2, 3]
            .map((column) => {
              const value = matrix[column * 4 + row];
              const tiny = isTinyBeside(value, largest) ? ' class="tiny"' : '';
              return `<td${tiny}>${written(value)}</td>`;
            })
            .join('') +
          '</tr>'
      );
      const caption = i === 0 ? words.stepCurrent : say(words.stepKept, { n: i });
      html += `<table class="step-matrix"><caption>${caption}</caption><tbody>${rows.join('')}</tbody></table>`;
    });
    matrices.innerHTML = html;
  }

  function begin() {
    if (!calls().length) {
      said.textContent = words.stepNothing;
      return;
    }
    step = 0;
    start.hidden = true;
    panel.hidden = false;
    show();
    forward.focus();
  }
  // (The keyboard goes back to the start button, unless the stepping
  // ended with the program, where the reader had it elsewhere.)
  function stop(refocus = true) {
    if (step === null) {
      return;
    }
    step = null;
    order.makeOnly(null);
    if (marked) {
      marked.classList.remove('next');
      marked = null;
    }
    panel.hidden = true;
    home.appendChild(panel);
    start.hidden = false;
    matrices.innerHTML = '';
    if (refocus) {
      start.focus();
    }
    redraw();
    // The program's time goes on from where it was.
    if (window.Module && window.Module.liveLetGo) {
      window.Module.liveLetGo();
    }
  }
  const by = (count) => {
    step += count;
    show();
  };

  // An ended program has no frame to step through: the stepping ends with
  // it (Escape on the window, say).
  new MutationObserver(() => {
    const state = document.body.dataset.state;
    if (step !== null && (state === 'ended' || state === 'failed')) {
      stop(false);
    }
  }).observe(document.body, { attributes: true, attributeFilter: ['data-state'] });

  // (Escape stops from anywhere on the page the keyboard is, but where it
  // has a meaning of its own: in a field, in a call's tools, on the
  // program's window, which it ends.)
  document.addEventListener('keydown', (event) => {
    if (
      step !== null &&
      event.key === 'Escape' &&
      !event.defaultPrevented &&
      !event.target.closest('input, select, #live-order-tools, #canvas')
    ) {
      event.preventDefault();
      stop();
    }
  });
  start.addEventListener('click', begin);
  back.addEventListener('click', () => by(-1));
  forward.addEventListener('click', () => by(1));
  end.addEventListener('click', () => stop());
  panel.addEventListener('keydown', (event) => {
    const count = { ArrowLeft: -1, ArrowRight: 1 }[event.key];
    if (count && event.target.tagName === 'BUTTON') {
      event.preventDefault();
      by(count);
    }
  });
  // An edit while stepping is stepped through from where the reader is.
  order.onEdit(() => {
    if (step !== null) {
      Promise.resolve().then(show);
    }
  });

  return {
    holding: () => step !== null,
    stepped,
    frameBegins,
  };
}
