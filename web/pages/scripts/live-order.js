// The order of the display callback's calls, live: each of its statements
// (the site's units, pages/live-order.mjs) can be moved among the others,
// switched off as if it were commented out, and have a call added after
// it, with its numbers as fields. The program goes on running: from its
// next frame, the calls it makes are made in the order the source shows
// (Module.liveOrder, web/toolkit/live-order.js), and what GL reports of
// them is said. The order is kept in the page's address, as the numbers
// are (Desenha=1,2,~3,glRotatef(30;0;0;1),4: units by number, ~ for one
// switched off, an added call with its arguments).
import { formatNumber, parseNumber } from './numbers.js';
import { addableCalls, commonRun, readOrder, unitName, writeOrder } from './order-text.js';
import { say } from './phrases.js';

// The matrix modes an added glMatrixMode may select, by name.
const modes = { GL_MODELVIEW: 0x1700, GL_PROJECTION: 0x1701 };

// GL's errors, as glGetError gives them.
const errorNames = {
  0x500: 'GL_INVALID_ENUM',
  0x501: 'GL_INVALID_VALUE',
  0x502: 'GL_INVALID_OPERATION',
  0x503: 'GL_STACK_OVERFLOW',
  0x504: 'GL_STACK_UNDERFLOW',
};

// The units that are in the source's order, as a set of their numbers: the
// longest run of them, in the order given, whose numbers only grow.
function inOrder(units) {
  const longest = units.map(() => 1);
  const from = units.map(() => -1);
  units.forEach((unit, i) => {
    for (let j = 0; j < i; j += 1) {
      if (units[j] < unit && longest[j] + 1 > longest[i]) {
        longest[i] = longest[j] + 1;
        from[i] = j;
      }
    }
  });
  const kept = new Set();
  for (let i = longest.indexOf(Math.max(0, ...longest)); i >= 0; i = from[i]) {
    kept.add(units[i]);
  }
  return kept;
}

// panel: the live source; sites: the site's reading of the source, with
// its order ({ function, units, lineCount }); words; fields:
// live-fields.js's (the address, and the count of changes); reports:
// program-reports.js's (which hears an added call as any other).
export function liveOrder(panel, sites, words, fields, reports) {
  const order = sites.order;
  if (!order) {
    return null;
  }
  const code = panel.querySelector('pre code');
  const said = document.getElementById('live-order-said');
  const problem = document.getElementById('live-order-problem');
  const unitOf = new Map(order.units.map((unit) => [unit.id, unit]));
  const elementOf = new Map();
  code.querySelectorAll('.unit[data-unit]').forEach((element) => {
    elementOf.set(Number(element.dataset.unit), element);
  });
  const original = () => order.units.map((unit) => ({ unit: unit.id, off: false }));
  let items = original();
  let nextLine = order.lineCount + 1; // an added call's line, past the source's last

  const isFixed = (item) => !item.add && unitOf.get(item.unit).fixed;
  const itemLine = (item) => (item.add ? item.line : unitOf.get(item.unit).line);
  // A unit as the page names it (order-text.js's unitName); an added call
  // as the reader's.
  const nameOf = (item) =>
    item.add ? say(words.orderAddedName, { call: item.add }) : unitName(unitOf.get(item.unit), words);
  const isChanged = () =>
    items.length !== order.units.length || items.some((item, i) => item.add || item.off || item.unit !== i + 1);

  // --- what the program makes --------------------------------------------

  const linesOf = (unit) => {
    const lines = [];
    for (let line = unit.first; line <= unit.last; line += 1) {
      lines.push(line);
    }
    return lines;
  };
  // The frame's steps, in the source's order now; while the reader steps
  // through the frame, only those up to where they are (limit).
  let limit = null;
  function steps() {
    const all = allSteps();
    return limit === null ? all : all.slice(0, limit);
  }
  function allSteps() {
    return items
      .filter((item) => !item.off)
      .map((item) =>
        item.add
          ? {
              add: item.add,
              args: item.add === 'glMatrixMode' ? [modes[item.args[0]]] : item.args.slice(),
              line: item.line,
              item,
            }
          : { lines: linesOf(unitOf.get(item.unit)), item }
      );
  }

  // What GL reported, each error once until the order changes again.
  const told = new Set();
  function heardError(step, error, frame) {
    const item = step.item;
    const key = `${itemLine(item)}:${error}`;
    if (told.has(key)) {
      return;
    }
    told.add(key);
    const name = errorNames[error] || '0x' + error.toString(16);
    const why = { GL_STACK_OVERFLOW: words.orderOverflow, GL_STACK_UNDERFLOW: words.orderUnderflow }[name] || '';
    const text = say(words.orderGlError, { frame, call: nameOf(item), error: name }) + (why ? ' ' + why : '');
    problem.innerHTML = (problem.hidden ? '' : problem.innerHTML + ' ') + text;
    problem.hidden = false;
  }

  // --- the source as it is now --------------------------------------------

  function addedElement(item) {
    const element = document.createElement('span');
    element.className = 'unit added';
    element.dataset.added = String(item.line);
    const handle = document.createElement('button');
    handle.type = 'button';
    handle.className = 'handle';
    handle.textContent = '⠿';
    element.append(handle, '    ');
    const name = document.createElement('span');
    name.className = 'hljs-title function_';
    name.textContent = item.add;
    element.append(name, '(');
    const parameters = addableCalls[item.add].parameters;
    item.fields = parameters.map((parameter, position) => {
      if (position > 0) {
        element.append(', ');
      }
      if (item.add === 'glMatrixMode') {
        const choice = document.createElement('select');
        choice.className = 'live added-mode';
        choice.setAttribute('aria-label', say(words.orderAddedArgument, { parameter, call: item.add }));
        for (const mode of Object.keys(modes)) {
          choice.add(new Option(mode, mode, false, mode === item.args[0]));
        }
        choice.addEventListener('change', () => {
          item.args = [choice.value];
          changed(null);
        });
        element.append(choice);
        return choice;
      }
      const field = document.createElement('input');
      field.className = 'live';
      field.type = 'text';
      field.inputMode = 'decimal';
      field.spellcheck = false;
      field.autocomplete = 'off';
      field.setAttribute('aria-label', say(words.orderAddedArgument, { parameter, call: item.add }));
      field.value = sourceNumber(item.args[position]);
      field.style.width = field.value.length + 1 + 'ch';
      field.addEventListener('input', () => {
        const value = parseNumber(field.value);
        if (value === null) {
          field.setAttribute('aria-invalid', 'true');
        } else {
          field.removeAttribute('aria-invalid');
        }
        if (value === null) {
          sayProblem(
            say(words.liveNotANumber, {
              name: say(words.orderAddedArgument, { parameter, call: item.add }),
              text: field.value,
              kept: saidNumber(item.args[position]),
            })
          );
          return;
        }
        sayProblem('');
        item.args[position] = value;
        field.style.width = field.value.length + 1 + 'ch';
        changed(null);
      });
      field.addEventListener('change', () => {
        field.value = sourceNumber(item.args[position]);
        field.removeAttribute('aria-invalid');
      });
      // The arrows step it, as they do the program's numbers: an angle by
      // a degree, any other by a tenth; by ten steps with Shift, or with
      // Page Up and Page Down.
      const step = parameter === 'angle' ? 1 : 0.1;
      field.addEventListener('keydown', (event) => {
        const by = { ArrowUp: 1, ArrowDown: -1, PageUp: 10, PageDown: -10 }[event.key];
        if (by === undefined) {
          return;
        }
        event.preventDefault();
        item.args[position] = Number((item.args[position] + by * (event.shiftKey ? 10 : 1) * step).toFixed(6));
        field.value = sourceNumber(item.args[position]);
        field.style.width = field.value.length + 1 + 'ch';
        field.removeAttribute('aria-invalid');
        sayProblem('');
        changed(null);
      });
      element.append(field);
      return field;
    });
    element.append(');\n');
    item.element = element;
    return element;
  }
  // A float as the source writes one: 30.0f, 7.25f, 1e-05f.
  const sourceNumber = (value) => {
    const text = formatNumber(value, { single: false });
    return (/[.e]/.test(text) ? text : text + '.0') + 'f';
  };
  const saidNumber = (value) => formatNumber(value, { single: false, decimal: words.liveDecimal, minus: '−' });

  const elementOfItem = (item) => (item.add ? item.element : elementOf.get(item.unit));

  // The units in the order of items, one after another where the first
  // stood (each unit carries the blank lines above it), each marked: moved
  // (out of the source's order: not among the most units that are still in
  // it), switched off, or added.
  const anchor = document.createComment(' ' + order.function + ' ');
  elementOf.get(order.units[0].id).before(anchor);
  function show() {
    // (An element already in its place stays there, and keeps the
    // keyboard where it has it.)
    // (What is not a unit between two, the steps' panel, is passed over.)
    const nextUnit = (node) => {
      let next = node.nextSibling;
      while (next && next.classList && !next.classList.contains('unit')) {
        next = next.nextSibling;
      }
      return next;
    };
    let previous = anchor;
    items.forEach((item) => {
      const element = elementOfItem(item);
      if (nextUnit(previous) !== element) {
        previous.after(element);
      }
      previous = element;
    });
    const kept = inOrder(items.filter((item) => !item.add).map((item) => item.unit));
    items.forEach((item) => {
      const element = elementOfItem(item);
      element.classList.toggle('moved', !item.add && !kept.has(item.unit));
      element.classList.toggle('off', Boolean(item.off));
      const handle = element.querySelector('.handle');
      if (handle) {
        const label = say(words.orderHandle, { call: nameOf(item) }) + (item.off ? ' ' + words.orderIsOff : '');
        handle.setAttribute('aria-label', label);
        handle.title = label;
      }
    });
    document.getElementById('live-order-diff').textContent = difference();
  }

  // The change as a difference from the program's own display callback,
  // line by line: - for a line it took out, + for one it put in.
  function difference() {
    const textOf = (item) =>
      item.add
        ? `    ${item.add}(${item.args.map((each) => (typeof each === 'number' ? sourceNumber(each) : each)).join(', ')});`
        : unitOf.get(item.unit).text;
    const before = order.units.map((unit) => unit.text);
    const after = items.filter((item) => !item.off).map(textOf);
    // The longest run common to both, kept; the rest taken out or put in.
    const lines = [];
    const mark = (sign, text) => text.split('\n').forEach((line) => lines.push(sign + ' ' + line));
    commonRun(before, after).forEach((edit) =>
      edit.kind === 'in' ? mark('+', after[edit.j]) : mark(edit.kind === 'out' ? '-' : ' ', before[edit.i])
    );
    return lines.join('\n');
  }

  function sayProblem(text) {
    problem.innerHTML = text;
    problem.hidden = !text;
  }

  // After each edit: the program is to redraw, the address to keep it, and
  // a screen reader hears what it did (what, when the edit says it).
  const editListeners = [];
  function changed(what) {
    editListeners.forEach((listener) => listener());
    // (The program's stacks start again empty, web/toolkit/live-order.js,
    // and the page's record of them with them.)
    if (window.Module && window.Module.liveEmptyStacks) {
      window.Module.liveEmptyStacks();
      reports.stacksEmptied();
    }
    told.clear();
    sayProblem('');
    show();
    if (what) {
      said.textContent = what;
    }
    fields.changed();
  }

  // --- the edits -----------------------------------------------------------

  const indexOfElement = (element) => items.findIndex((item) => elementOfItem(item) === element);
  // The last place a unit can take: before the call that ends the frame.
  const lastPlace = () => {
    const fixedAt = items.findIndex((item) => !item.add && unitOf.get(item.unit).fixed);
    return fixedAt < 0 ? items.length - 1 : fixedAt - 1;
  };
  const nowAfter = (index) =>
    index === 0 ? words.orderNowFirst : say(words.orderNowAfter, { call: nameOf(items[index - 1]) });

  function moveTo(from, to) {
    to = Math.max(0, Math.min(lastPlace(), to));
    if (to === from) {
      said.textContent = say(words.orderCannotMove, { call: nameOf(items[from]) });
      return false;
    }
    const [item] = items.splice(from, 1);
    items.splice(to, 0, item);
    changed(say(words.orderSaidMoved, { call: nameOf(item), where: nowAfter(to) }));
    return true;
  }
  function switchOff(index) {
    const item = items[index];
    item.off = !item.off;
    changed(say(item.off ? words.orderSaidOff : words.orderSaidOn, { call: nameOf(item) }));
  }
  function add(index, call) {
    const item = {
      add: call,
      args: addableCalls[call].start.slice(),
      line: nextLine,
      off: false,
    };
    nextLine += 1;
    reports.addCall(item.line, call, order.function);
    addedElement(item);
    items.splice(Math.min(index + 1, lastPlace() + 1), 0, item);
    changed(say(words.orderSaidAdded, { call: item.add, where: nowAfter(items.indexOf(item)) }));
    return item;
  }
  // Put back alone: an added call is taken out, a unit switched on and
  // returned to just after the unit it follows in the source.
  function putBack(index) {
    const [item] = items.splice(index, 1);
    if (item.add) {
      item.element.remove();
      changed(say(words.orderSaidTakenOut, { call: item.add }));
      return;
    }
    item.off = false;
    const after = items.findIndex((each) => !each.add && each.unit === item.unit - 1);
    items.splice(item.unit === 1 ? 0 : after + 1, 0, item);
    changed(say(words.orderSaidPutBack, { call: nameOf(item) }));
  }

  // --- by keyboard, pointer and touch --------------------------------------

  // The tools of a unit, opened from its handle: move, switch off, add after
  // it, put it back.
  const tools = document.getElementById('live-order-tools');
  const addChoice = document.getElementById('live-order-add-call');
  let toolsFor = null;
  function openTools(handle) {
    const element = handle.closest('.unit');
    toolsFor = element;
    const item = items[indexOfElement(element)];
    tools.querySelector('[data-tool="off"]').textContent = item.off ? words.orderOn : words.orderOff;
    tools.querySelector('[data-tool="back"]').textContent = item.add ? words.orderTakeOut : words.orderPutBack;
    tools.hidden = false;
    handle.setAttribute('aria-expanded', 'true');
    element.querySelector('.handle').after(tools);
    tools.querySelector('button').focus();
  }
  function closeTools(focusHandle) {
    if (!toolsFor) {
      return;
    }
    const handle = toolsFor.querySelector('.handle');
    handle.setAttribute('aria-expanded', 'false');
    tools.hidden = true;
    panel.appendChild(tools);
    toolsFor = null;
    if (focusHandle && handle.isConnected) {
      handle.focus();
    }
  }
  tools.addEventListener('click', (event) => {
    const button = event.target.closest('button[data-tool]');
    if (!button || !toolsFor) {
      return;
    }
    const element = toolsFor;
    const index = indexOfElement(element);
    const tool = button.dataset.tool;
    closeTools(false);
    if (tool === 'up') {
      moveTo(index, index - 1);
    } else if (tool === 'down') {
      moveTo(index, index + 1);
    } else if (tool === 'off') {
      switchOff(index);
    } else if (tool === 'add') {
      const item = add(index, addChoice.value);
      (item.fields[0] || item.element.querySelector('.handle')).focus();
      return;
    } else if (tool === 'back') {
      const item = items[index];
      putBack(index);
      if (item.add) {
        // (The call after it, or, where that has no handle, the one before.)
        const near = [items[index], items[index - 1]].map(
          (each) => each && elementOfItem(each).querySelector('.handle')
        );
        (near.find(Boolean) || code).focus();
        return;
      }
    }
    element.querySelector('.handle').focus();
  });
  // (Closed when the keyboard leaves them and their handle.)
  tools.addEventListener('focusout', (event) => {
    const to = event.relatedTarget;
    if (toolsFor && to && !tools.contains(to) && to !== toolsFor.querySelector('.handle')) {
      closeTools(false);
    }
  });
  tools.addEventListener('keydown', (event) => {
    if (event.key === 'Escape') {
      event.preventDefault();
      event.stopPropagation();
      closeTools(true);
    }
  });

  code.addEventListener('keydown', (event) => {
    const handle = event.target.closest('.handle');
    if (!handle) {
      return;
    }
    const index = indexOfElement(handle.closest('.unit'));
    const by = { ArrowUp: -1, ArrowDown: 1 }[event.key];
    if (by) {
      event.preventDefault();
      moveTo(index, index + by);
      handle.focus();
    } else if (event.key === 'Delete' || event.key === 'Backspace') {
      event.preventDefault();
      switchOff(index);
    }
  });
  code.addEventListener('click', (event) => {
    const handle = event.target.closest('.handle');
    if (handle && !dragged) {
      if (toolsFor === handle.closest('.unit')) {
        closeTools(true);
      } else {
        closeTools(false);
        openTools(handle);
      }
    }
  });

  // Dragged by its handle, with a mouse, a pen or a finger: the unit goes
  // where it is let go, before the unit under the pointer, or after it
  // when let go on its lower half.
  let drag = null;
  let dragged = false;
  code.addEventListener('pointerdown', (event) => {
    const handle = event.target.closest('.handle');
    if (handle && event.isPrimary && event.button === 0) {
      drag = { handle, pointer: event.pointerId, y: event.clientY, moving: false };
      dragged = false;
    }
  });
  const targetAt = (y) => {
    const others = items.map(elementOfItem);
    for (let i = 0; i <= lastPlace(); i += 1) {
      const box = others[i].getBoundingClientRect();
      if (y < box.bottom) {
        return { index: i, below: y > box.top + box.height / 2 };
      }
    }
    return { index: lastPlace(), below: true };
  };
  code.addEventListener('pointermove', (event) => {
    if (!drag || event.pointerId !== drag.pointer) {
      return;
    }
    if (!drag.moving && Math.abs(event.clientY - drag.y) < 6) {
      return;
    }
    if (!drag.moving) {
      drag.moving = true;
      drag.handle.setPointerCapture(event.pointerId);
      drag.handle.closest('.unit').classList.add('dragged');
    }
    event.preventDefault();
    code
      .querySelectorAll('.drop-before, .drop-after')
      .forEach((each) => each.classList.remove('drop-before', 'drop-after'));
    const { index, below } = targetAt(event.clientY);
    elementOfItem(items[index]).classList.add(below ? 'drop-after' : 'drop-before');
  });
  const endDrag = (event, drop) => {
    if (!drag || event.pointerId !== drag.pointer) {
      return;
    }
    const { handle, moving } = drag;
    drag = null;
    code
      .querySelectorAll('.drop-before, .drop-after, .dragged')
      .forEach((each) => each.classList.remove('drop-before', 'drop-after', 'dragged'));
    if (!moving || !drop) {
      return;
    }
    dragged = true; // (the click that follows the drag opens nothing)
    setTimeout(() => {
      dragged = false;
    });
    const from = indexOfElement(handle.closest('.unit'));
    const { index, below } = targetAt(event.clientY);
    let to = below ? index + 1 : index;
    if (from < to) {
      to -= 1;
    }
    moveTo(from, to);
  };
  code.addEventListener('pointerup', (event) => endDrag(event, true));
  code.addEventListener('pointercancel', (event) => endDrag(event, false));

  // --- the address ---------------------------------------------------------

  fields.keepInAddress(() =>
    // (Readable where it can be: only what an address would misread is
    // escaped, the + of 1e+21 among it.)
    isChanged()
      ? [encodeURIComponent(order.function) + '=' + writeOrder(items).replace(/[^\w.,;~()-]/g, encodeURIComponent)]
      : []
  );

  // The order an address gives (its text), or why it cannot be used.
  function fromAddress(text) {
    const read = text ? readOrder(text, order.units) : { missing: order.units.map((unit) => unit.id) };
    if (read.missing) {
      return say(words.orderAddressMissing, {
        function: order.function,
        given: text,
        missing: read.missing.join(', '),
      });
    }
    if (!read.items) {
      const said = { unknown: words.orderAddressBad, twice: words.orderAddressTwice, ends: words.orderAddressEnds }[
        read.why
      ];
      return say(said, { function: order.function, given: text, part: read.part });
    }
    // (An address read again replaces what it gave before.)
    items.filter((item) => item.add).forEach((item) => item.element.remove());
    const given = read.items;
    items = given.map((each) => {
      if (!each.add) {
        return each;
      }
      const item = { ...each, line: nextLine };
      nextLine += 1;
      reports.addCall(item.line, item.add, order.function);
      addedElement(item);
      return item;
    });
    show();
    return null;
  }

  fields.onResetAll(() => {
    if (!isChanged()) {
      return;
    }
    items.filter((item) => item.add).forEach((item) => item.element.remove());
    items = original();
    changed(words.orderSaidAllBack);
  });

  return {
    // For the program: the frame's steps, while the order is changed or
    // the reader steps through it.
    steps: () => (isChanged() || limit !== null ? steps() : null),
    // Whether the program's frames are to be made by the page: while the
    // order is changed, or the reader steps through a frame.
    ordering: () => isChanged() || limit !== null,
    // For the stepping (live-steps.js): the steps of the whole frame, each
    // with its name and its unit's element; and how many of them to make.
    wholeFrame: () =>
      allSteps().map((step) => ({
        name: nameOf(step.item),
        element: elementOfItem(step.item),
        fixed: isFixed(step.item),
      })),
    makeOnly(count) {
      limit = count;
    },
    onEdit(listener) {
      editListeners.push(listener);
    },
    error: heardError,
    // The address's order for the display callback, by its name.
    name: order.function,
    // How many of the program's calls are switched off (for the exercises).
    switchedOff: () => items.filter((item) => !item.add && item.off).length,
    // How many calls the reader has added, switched on.
    addedCalls: () => items.filter((item) => item.add && !item.off).length,
    // The order as one of the numbers the reader may change (for the
    // exercises): its value, the address's text for it.
    asNumber: () => ({
      name: order.function,
      label: say(words.orderAsNumber, { function: order.function }),
      value: writeOrder(items),
      original: writeOrder(original()),
    }),
    fromAddress(text) {
      const why = fromAddress(text);
      if (why) {
        sayProblem(why);
      }
      return !why;
    },
  };
}
