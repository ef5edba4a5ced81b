// The live source's fields: each number given to a transformation,
// projection or viewing call (or a named constant that feeds such calls)
// is a field the reader types into, steps with the arrows, or drags; the
// numbers changed are kept in the page's address, as name=value
// (gluPerspective.fovy=90), so that a link or a reload opens the program
// with them. What the page cannot use, typed or in the address, it says.
import { asUnsigned, formatNumber, parseNumber } from './numbers.js';
import { say } from './phrases.js';

// The longest a browser's timer waits (2³¹ − 1 ms, about 24.8 days): a
// longer delay it does not wait at all.
const longestDelay = 2147483647;

// panel: the live source's element; sites: the site's reading of the
// source (live-sites); words: the page's words.
export function liveFields(panel, sites, words) {
  const inputs = sites.inputs;
  // Each input's field and reset button, in the order of sites.inputs
  // (the source's order may differ: a constant comes before the calls).
  const fields = [];
  const resets = [];
  panel.querySelectorAll('input.live').forEach((field) => {
    fields[Number(field.dataset.input)] = field;
  });
  panel.querySelectorAll('button.reset').forEach((button) => {
    resets[Number(button.dataset.input)] = button;
  });
  const problem = document.getElementById('live-problem');

  const chosen = new Map(); // key: the reader's number for the argument at that key
  const factors = new Map(); // key: how much a named constant's new number scales it
  const given = new Map(); // input: the reader's number for it
  const whole = new Set(); // keys of arguments that are whole numbers (a delay)
  inputs.forEach((input) => {
    if (input.integer) {
      input.keys.forEach((key) => whole.add(key));
    }
  });
  const listeners = [];
  let changes = 0; // how many times the reader has changed a number
  const addressExtras = []; // what else the address keeps: each gives name=value parts

  // A number as the source and the address have it: as typed, with a point.
  const sourceText = (value) => formatNumber(value, { single: false });
  // A number in the reader's words: their decimal mark, a true minus.
  const saidText = (value) => formatNumber(value, { single: false, decimal: words.liveDecimal, minus: '−' });

  const valueOf = (index) => (given.has(index) ? given.get(index) : inputs[index].original);

  function saveInAddress() {
    const parts = [];
    inputs.forEach((input, index) => {
      if (valueOf(index) !== input.original) {
        parts.push(encodeURIComponent(input.name) + '=' + encodeURIComponent(sourceText(valueOf(index))));
      }
    });
    addressExtras.forEach((extra) => parts.push(...extra()));
    const exercise = new URLSearchParams(window.location.search).get('exercise');
    if (exercise) {
      parts.unshift('exercise=' + encodeURIComponent(exercise));
    }
    const address = window.location.pathname + (parts.length ? '?' + parts.join('&') : '') + window.location.hash;
    window.history.replaceState(window.history.state, '', address);
  }

  function sayProblem(text) {
    problem.innerHTML = text; // (say gives HTML, its values escaped)
    problem.hidden = !text;
  }

  // Text typed into an input that is not a number, and the number the
  // input keeps, said in the reader's words, with their decimal mark (the
  // source shows it as C has it).
  function sayNotANumber(index, text) {
    sayProblem(say(words.liveNotANumber, { name: inputs[index].label, text, kept: saidText(valueOf(index)) }));
  }

  // The reader's number for an input, from whatever set it; the program
  // hears of it at once. A delay is an unsigned int of milliseconds: the
  // number, as the source then writes it, is converted as C++ converts it
  // (numbers.js's asUnsigned), and what the conversion did is said, as is
  // what the page gives where C++ gives nothing; one longer than a
  // browser's timer waits is held to that, and said.
  function set(index, value, fromField) {
    changes += 1;
    const input = inputs[index];
    const said = [];
    if (input.integer) {
      const typed = value;
      const unsigned = asUnsigned(typed);
      value = Math.min(unsigned.value, longestDelay);
      const told = {
        wrapped: words.liveWrapped,
        truncated: words.liveFractionDropped,
        undefined: words.liveNoConversion,
        tooLarge: words.liveTooLarge,
      }[unsigned.how];
      // (Where C++ converts, what it gives; where it does not, what the
      // page gives the program.)
      const given = unsigned.how === 'wrapped' || unsigned.how === 'truncated' ? unsigned.value : value;
      if (told) {
        said.push(say(told, { name: input.label, text: saidText(typed), value: saidText(given) }));
      }
      if (unsigned.value > longestDelay) {
        said.push(say(words.liveCutToLimit, { name: input.label, limit: saidText(longestDelay) }));
      }
    }
    // A named constant's number scales the arguments it is a factor of;
    // any other is the argument.
    const scales = input.scales && input.original !== 0;
    input.keys.forEach((key) => {
      chosen.delete(key);
      factors.delete(key);
      if (value !== input.original) {
        if (scales) {
          factors.set(key, value / input.original);
        } else {
          chosen.set(key, value);
        }
      }
    });
    if (value === input.original) {
      given.delete(index);
    } else {
      given.set(index, value);
    }
    // (While the reader types, the field keeps what they type; the number
    // it holds is written there when they leave it, or press Enter.)
    const field = fields[index];
    if (!fromField) {
      field.value = value === input.original ? input.text : sourceText(value);
    }
    field.setAttribute('aria-valuenow', String(value));
    field.removeAttribute('aria-invalid');
    field.style.width = Math.max(field.value.length, 1) + 1 + 'ch';
    field.classList.toggle('changed', value !== input.original);
    resets[index].hidden = value === input.original;
    if (said.length) {
      sayProblem(said.join(' '));
    }
    saveInAddress();
    listeners.forEach((listener) => listener());
  }

  fields.forEach((field, index) => {
    const input = inputs[index];
    const step = input.integer ? Math.max(1, input.step) : input.step;
    field.style.width = field.value.length + 1 + 'ch';
    field.addEventListener('input', () => {
      const value = parseNumber(field.value);
      if (value === null) {
        field.setAttribute('aria-invalid', 'true');
        sayNotANumber(index, field.value);
        return;
      }
      // The field is the source: a decimal comma is shown as C has it,
      // a point, where the caret was.
      if (field.value.includes(',')) {
        const from = field.selectionStart;
        const to = field.selectionEnd;
        field.value = field.value.replace(',', '.');
        field.setSelectionRange(from, to);
      }
      sayProblem('');
      set(index, value, true);
    });
    // Enter, or leaving a field, with no number in it puts back the
    // number it has, and says so at once: the text typed is gone from the
    // field. A number cut to a limit is written as the number it became.
    // (Enter on a field changes nothing else: no form is sent.)
    const putBack = () => {
      const typed = parseNumber(field.value);
      if (typed === null) {
        const text = field.value;
        set(index, valueOf(index), false);
        sayNotANumber(index, text);
      } else if (input.integer && typed !== valueOf(index)) {
        field.value = sourceText(valueOf(index));
      }
    };
    field.addEventListener('change', putBack);
    // The arrows step the number, by ten steps with Shift.
    field.addEventListener('keydown', (event) => {
      if (event.key === 'Enter') {
        putBack();
        return;
      }
      const by = { ArrowUp: 1, ArrowDown: -1, PageUp: 10, PageDown: -10 }[event.key];
      if (by === undefined) {
        if (event.key === 'Escape' && valueOf(index) !== input.original) {
          event.preventDefault();
          set(index, input.original, false);
        }
        return;
      }
      event.preventDefault();
      const value = valueOf(index) + by * (event.shiftKey ? 10 : 1) * step;
      sayProblem('');
      set(index, Number(value.toFixed(6)), false);
    });
    // Dragged sideways, by a mouse, a pen or a finger, as the desktop
    // tutors' numbers are: a step for every 4 pixels. Up and down is the
    // page's, to scroll (touch-action in page.css).
    let drag = null;
    field.addEventListener('pointerdown', (event) => {
      if (event.isPrimary && event.button === 0) {
        drag = { pointer: event.pointerId, x: event.clientX, from: valueOf(index), moved: false };
      }
    });
    field.addEventListener('pointermove', (event) => {
      if (!drag || event.pointerId !== drag.pointer) {
        return;
      }
      if (!drag.moved && Math.abs(event.clientX - drag.x) < 6) {
        return;
      }
      if (!drag.moved) {
        drag.moved = true;
        field.setPointerCapture(event.pointerId);
      }
      event.preventDefault();
      const steps = Math.round((event.clientX - drag.x) / 4);
      set(index, Number((drag.from + steps * step).toFixed(6)), false);
    });
    ['pointerup', 'pointercancel'].forEach((type) => {
      field.addEventListener(type, () => {
        drag = null;
      });
    });
  });

  resets.forEach((button) => {
    button.addEventListener('click', () => {
      const index = Number(button.dataset.input);
      set(index, inputs[index].original, false);
      fields[index].focus();
    });
  });
  const resetListeners = [];
  document.getElementById('live-reset-all').addEventListener('click', () => {
    inputs.forEach((input, index) => {
      if (valueOf(index) !== input.original) {
        set(index, input.original, false);
      }
    });
    sayProblem('');
    resetListeners.forEach((listener) => listener());
  });

  return {
    // The number the program is to have for the argument at a key, given
    // the one it would have had: the reader's, the program's scaled by a
    // constant's change, or its own.
    answer(key, value) {
      if (chosen.has(key)) {
        return chosen.get(key);
      }
      if (factors.has(key)) {
        const scaled = value * factors.get(key);
        return whole.has(key) ? Math.trunc(scaled) : scaled;
      }
      return value;
    },
    // The input of that name (gluPerspective.fovy, limite), by index; -1
    // for none.
    indexOf: (name) => inputs.findIndex((input) => input.name === name),
    setFromAddress: (index, value) => set(index, value, false),
    // Each number the reader may change, by its name, with the number it
    // has now and the program's own.
    numbers: () =>
      inputs.map((input, index) => ({
        name: input.name,
        label: input.label,
        value: valueOf(index),
        original: input.original,
      })),
    changes: () => changes,
    onChange(listener) {
      listeners.push(listener);
    },
    // What else the address keeps (the vertex followed, the calls' order),
    // as name=value.
    keepInAddress(extra) {
      addressExtras.push(extra);
    },
    // A change the reader made to the program other than a number's (the
    // order of its calls): counted as a number's is, and told the same way.
    changed() {
      changes += 1;
      saveInAddress();
      listeners.forEach((listener) => listener());
    },
    // "Put back everything": what else the page is to put back.
    onResetAll(listener) {
      resetListeners.push(listener);
    },
    saveInAddress,
    sayProblem,
    fields,
  };
}
