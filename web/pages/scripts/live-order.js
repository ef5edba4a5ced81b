// The order of the calls, live, in each function the page orders (the
// display callback, and the reshape's projection and camera): each of its
// statements (the site's units, pages/live-order.mjs) can be moved among
// the others, switched off as if it were commented out, and have a call
// added after it, with its numbers as fields. The program goes on
// running: from its next frame, and its next reshape, the calls it makes
// are made in the order the source shows (Module.liveOrder,
// web/toolkit/live-order.js), and what GL reports of them is said. The
// order is kept in the page's address, as the numbers are, by the
// function's name (Desenha=1,2,~3,glRotatef(30;0;0;1),4: units by number,
// ~ for one switched off, an added call with its arguments).
import { formatNumber, parseNumber } from './numbers.js';
import { addableCalls, commonRun, orderFault, readOrder, unitName, writeOrder } from './order-text.js';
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
// the functions it orders ({ orders: [{ function, callback, first, last,
// units }], lineCount }); words; fields: live-fields.js's (the address,
// and the count of changes); reports: program-reports.js's (which hears
// an added call as any other).
export function liveOrder(panel, sites, words, fields, reports) {
  if (!sites.orders || !sites.orders.length) {
    return null;
  }
  const code = panel.querySelector('pre code');
  const said = document.getElementById('live-order-said');
  const problem = document.getElementById('live-order-problem');
  let nextLine = sites.lineCount + 1; // an added call's line, past the source's last

  // A float as the source writes one: 30.0f, 7.25f, 1e-05f.
  const sourceNumber = (value) => {
    const text = formatNumber(value, { single: false });
    return (/[.e]/.test(text) ? text : text + '.0') + 'f';
  };
  const saidNumber = (value) => formatNumber(value, { single: false, decimal: words.liveDecimal, minus: '−' });

  function sayProblem(text) {
    problem.innerHTML = text;
    problem.hidden = !text;
  }
  // An edit the page does not make: said where the reader sees it, beside
  // the source, as well as to a screen reader. (Its text is say's: HTML,
  // its values escaped.)
  function refuse(text) {
    said.textContent = text;
    sayProblem(text);
  }

  // What GL reported, each error once until the order changes again.
  const told = new Set();

  // After each edit: the program is to redraw, the address to keep it, and
  // a screen reader hears what it did (what, when the edit says it).
  const editListeners = [];
  function changed(what) {
    editListeners.forEach((listener) => listener());
    startAgain();
    functions.forEach((each) => each.show());
    showDifference();
    if (what) {
      said.textContent = what;
    }
    fields.changed();
  }

  // The change, function by function, as a difference.
  function showDifference() {
    document.getElementById('live-order-diff').textContent = functions
      .map((each) => each.difference())
      .filter(Boolean)
      .join('\n');
  }

  // The program's matrices start again as a program just started has
  // them (web/toolkit/live-order.js), and the page's record of them with
  // them; what GL reported is said again when it comes again.
  function startAgain() {
    if (window.Module && window.Module.liveEmptyStacks) {
      window.Module.liveEmptyStacks();
      reports.stacksEmptied();
    }
    told.clear();
    sayProblem('');
  }

  // One function's order: its units' elements, the order the reader gives
  // them, and the edits.
  function functionOrder(order) {
    const unitOf = new Map(order.units.map((unit) => [unit.id, unit]));
    const elementOf = new Map();
    code.querySelectorAll(`.unit[data-function="${order.function}"][data-unit]`).forEach((element) => {
      elementOf.set(Number(element.dataset.unit), element);
    });
    const original = () => order.units.map((unit) => ({ unit: unit.id, off: false }));
    let items = original();

    const unitOfItem = (item) => (item.add ? null : unitOf.get(item.unit));
    // (The call that ends the frame.)
    const endsFrame = (item) => Boolean(unitOfItem(item) && unitOfItem(item).fixed);
    const itemLine = (item) => (item.add ? item.line : unitOf.get(item.unit).line);
    // A unit as the page names it (order-text.js's unitName); an added
    // call as the reader's.
    const nameOf = (item) =>
      item.add ? say(words.orderAddedName, { call: item.add }) : unitName(unitOf.get(item.unit), words);
    const isChanged = () =>
      items.length !== order.units.length || items.some((item, i) => item.add || item.off || item.unit !== i + 1);

    // --- what the program makes ------------------------------------------

    const linesOf = (unit) => {
      const lines = [];
      for (let line = unit.first; line <= unit.last; line += 1) {
        lines.push(line);
      }
      return lines;
    };
    // The function's steps, in the source's order now; while the reader
    // steps through the frame, only those up to where they are (limit).
    let limit = null;
    function steps() {
      const all = allSteps();
      return limit === null ? all : all.slice(0, limit);
    }
    // (A statement the page does not make is no step: the program makes
    // it as it comes.)
    function allSteps() {
      return items
        .filter((item) => !item.off && !unitOfItem(item)?.inPlace)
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

    function heardError(step, error, frame) {
      const item = step.item;
      const key = `${itemLine(item)}:${error}`;
      if (told.has(key)) {
        return;
      }
      told.add(key);
      const name = errorNames[error] || '0x' + error.toString(16);
      const reshape = order.callback === 'reshape';
      const why =
        {
          GL_STACK_OVERFLOW: reshape ? words.orderOverflowReshape : words.orderOverflow,
          GL_STACK_UNDERFLOW: words.orderUnderflow,
        }[name] || '';
      const text =
        say(reshape ? words.orderGlErrorReshape : words.orderGlError, { frame, call: nameOf(item), error: name }) +
        (why ? ' ' + why : '');
      problem.innerHTML = (problem.hidden ? '' : problem.innerHTML + ' ') + text;
      problem.hidden = false;
    }

    // --- the source as it is now ------------------------------------------

    function addedElement(item) {
      const element = document.createElement('span');
      element.className = 'unit added';
      element.dataset.function = order.function;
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
        // Escape gives up what was typed since the field got the keyboard:
        // the call has the number it had then.
        let had = item.args[position];
        field.addEventListener('focus', () => {
          had = item.args[position];
        });
        field.addEventListener('keydown', (event) => {
          if (event.key !== 'Escape') {
            return;
          }
          const typedOver = item.args[position] !== had || field.value !== sourceNumber(had);
          if (typedOver) {
            event.preventDefault();
            event.stopPropagation();
            field.value = sourceNumber(had);
            field.style.width = field.value.length + 1 + 'ch';
            field.removeAttribute('aria-invalid');
            sayProblem('');
            if (item.args[position] !== had) {
              item.args[position] = had;
              changed(null);
            }
          }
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

    const elementOfItem = (item) => (item.add ? item.element : elementOf.get(item.unit));

    // The units in the order of items, one after another where the first
    // stood (each unit carries the blank lines above it), each marked:
    // moved (out of the source's order: not among the most units that are
    // still in it), switched off, or added.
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
    }

    // The change as a difference from the program's own function, line by
    // line, under its name: - for a line it took out, + for one it put in.
    function difference() {
      if (!isChanged()) {
        return '';
      }
      const textOf = (item) =>
        item.add
          ? `    ${item.add}(${item.args.map((each) => (typeof each === 'number' ? sourceNumber(each) : each)).join(', ')});`
          : unitOf.get(item.unit).text;
      const before = order.units.map((unit) => unit.text);
      const after = items.filter((item) => !item.off).map(textOf);
      // The longest run common to both, kept; the rest taken out or put in.
      const lines = [`@@ ${order.function} @@`];
      const mark = (sign, text) => text.split('\n').forEach((line) => lines.push(sign + ' ' + line));
      commonRun(before, after).forEach((edit) =>
        edit.kind === 'in' ? mark('+', after[edit.j]) : mark(edit.kind === 'out' ? '-' : ' ', before[edit.i])
      );
      return lines.join('\n');
    }

    // --- the edits ---------------------------------------------------------

    const indexOfElement = (element) => items.findIndex((item) => elementOfItem(item) === element);
    // The last place a unit can take: before the call that ends the frame.
    const lastPlace = () => {
      const fixedAt = items.findIndex((item) => !item.add && unitOf.get(item.unit).fixed);
      return fixedAt < 0 ? items.length - 1 : fixedAt - 1;
    };
    const nowAfter = (index) =>
      index === 0 ? words.orderNowFirst : say(words.orderNowAfter, { call: nameOf(items[index - 1]) });

    // Items changed so, or why the page cannot make them (as
    // order-text.js's orderFault has it), said.
    function refused(next, item) {
      const fault = orderFault(next, order.units);
      if (!fault) {
        return false;
      }
      const why = { crosses: words.orderCannotCross, passes: words.orderCannotPass }[fault.why];
      refuse(
        why
          ? say(why, { call: nameOf(item), name: fault.name, by: unitName(fault.by, words) })
          : say(words.orderCannotMove, { call: nameOf(item) })
      );
      return true;
    }
    // The items with the one at from moved to to.
    const movedItems = (from, to) => {
      const next = items.slice();
      next.splice(to, 0, ...next.splice(from, 1));
      return next;
    };
    // Whether the page would refuse the unit at from moved to to (for the
    // mark a drag shows where it would be let go).
    const wouldRefuse = (from, to) => Boolean(orderFault(movedItems(from, to), order.units));

    function moveTo(from, to) {
      to = Math.max(0, Math.min(lastPlace(), to));
      if (to === from) {
        refuse(say(words.orderCannotMove, { call: nameOf(items[from]) }));
        return false;
      }
      const item = items[from];
      const next = movedItems(from, to);
      if (refused(next, item)) {
        return false;
      }
      items = next;
      changed(say(words.orderSaidMoved, { call: nameOf(item), where: nowAfter(to) }));
      return true;
    }
    function switchOff(index) {
      const item = items[index];
      const next = items.map((each) => (each === item ? { ...each, off: !each.off } : each));
      if (refused(next, item)) {
        return;
      }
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
      const next = items.slice();
      const [item] = next.splice(index, 1);
      if (item.add) {
        items = next;
        item.element.remove();
        changed(say(words.orderSaidTakenOut, { call: item.add }));
        return;
      }
      const after = next.findIndex((each) => !each.add && each.unit === item.unit - 1);
      next.splice(item.unit === 1 ? 0 : after + 1, 0, item);
      if (refused(next, item)) {
        return;
      }
      item.off = false;
      items = next;
      changed(say(words.orderSaidPutBack, { call: nameOf(item) }));
    }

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
        const why = {
          unknown: words.orderAddressBad,
          twice: words.orderAddressTwice,
          ends: words.orderAddressEnds,
          inPlace: words.orderAddressInPlace,
          crosses: words.orderAddressCrosses,
          passes: words.orderAddressPasses,
        }[read.why];
        return say(why, {
          function: order.function,
          given: text,
          part: read.part,
          name: read.name,
          by: read.by && unitName(read.by, words),
        });
      }
      // (An address read again replaces what it gave before.)
      items.filter((item) => item.add).forEach((item) => item.element.remove());
      items = read.items.map((each) => {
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

    function resetAll() {
      if (!isChanged()) {
        return false;
      }
      items.filter((item) => item.add).forEach((item) => item.element.remove());
      items = original();
      return true;
    }

    return {
      name: order.function,
      callback: order.callback,
      range: { first: order.first, last: order.last },
      show,
      difference,
      isChanged,
      limited: () => limit !== null,
      steps,
      allSteps,
      makeOnly(count) {
        limit = count;
      },
      heardError,
      nameOf,
      elementOfItem,
      endsFrame,
      // Whether a step draws into the window: a drawing, or a glClear.
      draws: (item) => Boolean(unitOfItem(item) && (unitOfItem(item).drawing || unitOfItem(item).call === 'glClear')),
      itemAt: (element) => items[indexOfElement(element)],
      indexOfElement,
      items: () => items,
      lastPlace,
      moveTo,
      wouldRefuse,
      switchOff,
      add,
      putBack,
      fromAddress,
      resetAll,
      written: () => writeOrder(items),
      original: () => writeOrder(original()),
      switchedOff: () => items.filter((item) => !item.add && item.off).length,
      addedCalls: () => items.filter((item) => item.add && !item.off).length,
    };
  }

  const functions = sites.orders.map(functionOrder);
  const named = new Map(functions.map((each) => [each.name, each]));
  const display = functions.find((each) => each.callback === 'display') || null;
  const ofElement = (element) => named.get(element.dataset.function);

  functions.forEach((each) => each.show());
  showDifference();

  // --- by keyboard, pointer and touch --------------------------------------

  // The tools of a unit, opened from its handle: move, switch off, add after
  // it, put it back.
  const tools = document.getElementById('live-order-tools');
  const addChoice = document.getElementById('live-order-add-call');
  let toolsFor = null;
  function openTools(handle) {
    const element = handle.closest('.unit');
    toolsFor = element;
    const item = ofElement(element).itemAt(element);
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
    const order = ofElement(element);
    const index = order.indexOfElement(element);
    const tool = button.dataset.tool;
    closeTools(false);
    if (tool === 'up' || tool === 'down') {
      order.moveTo(index, index + (tool === 'up' ? -1 : 1));
    } else if (tool === 'off') {
      order.switchOff(index);
    } else if (tool === 'add') {
      const item = order.add(index, addChoice.value);
      (item.fields[0] || item.element.querySelector('.handle')).focus();
      return;
    } else if (tool === 'back') {
      const items = order.items();
      const item = items[index];
      order.putBack(index);
      if (item.add) {
        // (The call after it, or, where that has no handle, the one before.)
        const near = [items[index], items[index - 1]].map(
          (each) => each && order.elementOfItem(each).querySelector('.handle')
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
    const element = handle.closest('.unit');
    const order = ofElement(element);
    const index = order.indexOfElement(element);
    const by = { ArrowUp: -1, ArrowDown: 1 }[event.key];
    if (by) {
      event.preventDefault();
      order.moveTo(index, index + by);
      handle.focus();
    } else if (event.key === 'Delete' || event.key === 'Backspace') {
      event.preventDefault();
      order.switchOff(index);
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
  // where it is let go among its function's, before the unit under the
  // pointer, or after it when let go on its lower half.
  let drag = null;
  let dragged = false;
  code.addEventListener('pointerdown', (event) => {
    const handle = event.target.closest('.handle');
    if (handle && event.isPrimary && event.button === 0) {
      drag = { handle, order: ofElement(handle.closest('.unit')), pointer: event.pointerId, y: event.clientY };
      drag.moving = false;
      dragged = false;
      // (At once: the handle stands in the source's margin, outside its
      // code, and a pointer that leaves it fast would move over the margin,
      // where the code does not hear it, before the drag had begun.)
      handle.setPointerCapture(event.pointerId);
    }
  });
  const targetAt = (order, y) => {
    const others = order.items().map(order.elementOfItem);
    for (let i = 0; i <= order.lastPlace(); i += 1) {
      const box = others[i].getBoundingClientRect();
      if (y < box.bottom) {
        return { index: i, below: y > box.top + box.height / 2 };
      }
    }
    return { index: order.lastPlace(), below: true };
  };
  // The place a unit at from goes, let go before the unit at index, or
  // after it.
  const dropPlace = (from, index, below) => {
    const to = below ? index + 1 : index;
    return from < to ? to - 1 : to;
  };
  // (Heard on the whole page: a pointer the engine does not let the handle
  // capture moves over the source's margin, outside its code.)
  document.addEventListener('pointermove', (event) => {
    if (!drag || event.pointerId !== drag.pointer) {
      return;
    }
    if (!drag.moving && Math.abs(event.clientY - drag.y) < 6) {
      return;
    }
    if (!drag.moving) {
      drag.moving = true;
      drag.handle.closest('.unit').classList.add('dragged');
    }
    event.preventDefault();
    // (Moved on towards the top or the bottom of the screen, near it, the
    // page scrolls, so that a finger can take a call past what a phone
    // shows.)
    const edge = 48;
    const towards = event.clientY - (drag.lastY ?? drag.y);
    drag.lastY = event.clientY;
    if (event.clientY < edge && towards < 0) {
      window.scrollBy(0, -24);
    } else if (event.clientY > window.innerHeight - edge && towards > 0) {
      window.scrollBy(0, 24);
    }
    code
      .querySelectorAll('.drop-before, .drop-after')
      .forEach((each) => each.classList.remove('drop-before', 'drop-after', 'drop-refused'));
    const { index, below } = targetAt(drag.order, event.clientY);
    const from = drag.order.indexOfElement(drag.handle.closest('.unit'));
    const to = dropPlace(from, index, below);
    const target = drag.order.elementOfItem(drag.order.items()[index]);
    target.classList.add(below ? 'drop-after' : 'drop-before');
    target.classList.toggle('drop-refused', to !== from && drag.order.wouldRefuse(from, to));
  });
  const endDrag = (event, drop) => {
    if (!drag || event.pointerId !== drag.pointer) {
      return;
    }
    const { handle, moving, order } = drag;
    drag = null;
    code
      .querySelectorAll('.drop-before, .drop-after, .dragged')
      .forEach((each) => each.classList.remove('drop-before', 'drop-after', 'drop-refused', 'dragged'));
    if (!moving || !drop) {
      return;
    }
    dragged = true; // (the click that follows the drag opens nothing)
    setTimeout(() => {
      dragged = false;
    });
    const from = order.indexOfElement(handle.closest('.unit'));
    const { index, below } = targetAt(order, event.clientY);
    order.moveTo(from, dropPlace(from, index, below));
    // (The call moved keeps the keyboard, as it does when the arrows move
    // it: a finger's move can be gone on with from a keyboard.)
    handle.focus({ preventScroll: true });
  };
  document.addEventListener('pointerup', (event) => endDrag(event, true));
  document.addEventListener('pointercancel', (event) => endDrag(event, false));

  // --- the address ---------------------------------------------------------

  fields.keepInAddress(() =>
    // (Readable where it can be: only what an address would misread is
    // escaped, the + of 1e+21 among it.)
    functions
      .filter((each) => each.isChanged())
      .map((each) => encodeURIComponent(each.name) + '=' + each.written().replace(/[^\w.,;~()-]/g, encodeURIComponent))
  );

  fields.onResetAll(() => {
    const any = functions.map((each) => each.resetAll()).some(Boolean);
    if (any) {
      changed(words.orderSaidAllBack);
    }
  });

  const callbackOrder = (callback) => functions.find((each) => each.callback === callback);
  return {
    // For the program: where the function of that callback is (its body's
    // lines), while its order is changed or the reader steps through it;
    // null while the program makes its calls as it is written.
    ordering(callback = 'display') {
      const order = callbackOrder(callback);
      return order && (order.isChanged() || order.limited()) ? order.range : null;
    },
    // The callback's steps, while it is ordered.
    steps(callback = 'display') {
      const order = callbackOrder(callback);
      return order && (order.isChanged() || order.limited()) ? order.steps() : null;
    },
    error(step, error, frame, callback = 'display') {
      const order = callbackOrder(callback);
      if (order) {
        order.heardError(step, error, frame);
      }
    },
    // For the stepping (live-steps.js): the steps of the whole frame, each
    // with its name, its unit's element and whether it draws; and how many
    // of them to make.
    wholeFrame: () =>
      display
        ? display.allSteps().map((step) => ({
            name: display.nameOf(step.item),
            element: display.elementOfItem(step.item),
            ends: display.endsFrame(step.item),
            draws: display.draws(step.item),
          }))
        : [],
    makeOnly(count) {
      if (display) {
        display.makeOnly(count);
      }
    },
    onEdit(listener) {
      editListeners.push(listener);
    },
    // Before the page reshapes the window for a change of the numbers:
    // while an order is changed, the program starts again with them, as
    // it does with each change of the order. (Otherwise each such reshape
    // would run the reader's reshape once more, one the program never had:
    // with its glLoadIdentity switched off, each would multiply its bounds
    // onto the last.)
    startAgain() {
      if (functions.some((each) => each.isChanged())) {
        startAgain();
      }
    },
    // The functions whose order the address keeps, by name.
    names: functions.map((each) => each.name),
    // How many of a function's calls are switched off, and how many calls
    // the reader has added to it, switched on (for the exercises).
    switchedOff: (name) => (named.has(name) ? named.get(name).switchedOff() : 0),
    addedCalls: (name) => (named.has(name) ? named.get(name).addedCalls() : 0),
    // Each function's order as one of the numbers the reader may change
    // (for the exercises): its value, the address's text for it.
    asNumbers: () =>
      functions.map((each) => ({
        name: each.name,
        label: say(words.orderAsNumber, { function: each.name }),
        value: each.written(),
        original: each.original(),
      })),
    fromAddress(name, text) {
      const why = named.get(name).fromAddress(text);
      if (why) {
        sayProblem(problem.hidden ? why : problem.innerHTML + ' ' + why);
      }
      showDifference();
      return !why;
    },
  };
}
