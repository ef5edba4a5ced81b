// The order of a function's calls as the page's address writes it, read
// and written here alone, for the page (live-order.js) and for the site's
// builder and its tests: Desenha=1,2,~3,glRotatef(30;0;0;1),4 gives the
// function's statements by their number in the source's order (from 1),
// ~ before one switched off, and a call the reader added, with its
// arguments between semicolons.
import { formatNumber, parseNumber } from './numbers.js';
import { say } from './phrases.js';

// The calls a reader may add, with their parameters and the numbers each
// starts from: what the program's side makes (web/toolkit/live-order.js).
export const addableCalls = {
  glTranslatef: { parameters: ['x', 'y', 'z'], start: [0, 0, 0] },
  glRotatef: { parameters: ['angle', 'x', 'y', 'z'], start: [0, 0, 0, 1] },
  glScalef: { parameters: ['x', 'y', 'z'], start: [1, 1, 1] },
  glPushMatrix: { parameters: [], start: [] },
  glPopMatrix: { parameters: [], start: [] },
  glLoadIdentity: { parameters: [], start: [] },
  glMatrixMode: { parameters: ['mode'], start: ['GL_MODELVIEW'], modes: ['GL_MODELVIEW', 'GL_PROJECTION'] },
};

// An added call, { call, args }, from its name and its arguments' texts;
// null where it is none the page can add.
export function addedCall(name, texts) {
  const addable = Object.prototype.hasOwnProperty.call(addableCalls, name) ? addableCalls[name] : null;
  if (!addable || texts.length !== addable.parameters.length) {
    return null;
  }
  if (addable.modes) {
    return addable.modes.includes(texts[0]) ? { call: name, args: texts } : null;
  }
  const args = texts.map(parseNumber);
  return args.every((value) => value !== null) ? { call: name, args } : null;
}

// The order an address gives, against the function's units ({ id, fixed,
// inPlace, barrier, sets, uses }, as pages/live-order.mjs reads them): { items:
// [{ unit, off } or { add, args, off }] }, or, where the page cannot use
// it, { part, why } (why: 'unknown', no unit or call the page can make;
// 'twice', a unit given again; or orderFault's) or { missing } (the units
// it leaves out).
export function readOrder(text, units) {
  const items = [];
  const seen = new Set();
  const parts = text.split(',');
  for (const part of parts) {
    const off = part.startsWith('~');
    const body = off ? part.slice(1) : part;
    if (/^\d+$/.test(body)) {
      const unit = units.find((each) => each.id === Number(body));
      if (!unit || seen.has(unit.id)) {
        return { part, why: unit ? 'twice' : 'unknown' };
      }
      seen.add(unit.id);
      items.push({ unit: unit.id, off });
      continue;
    }
    const match = /^([A-Za-z]\w*)\(([^()]*)\)$/.exec(body);
    const added = match && addedCall(match[1], match[2].trim() ? match[2].split(';').map((each) => each.trim()) : []);
    if (!added) {
      return { part, why: 'unknown' };
    }
    items.push({ add: added.call, args: added.args, off });
  }
  const missing = units.filter((unit) => !seen.has(unit.id)).map((unit) => unit.id);
  if (missing.length) {
    return { missing };
  }
  const fault = orderFault(items, units);
  if (!fault) {
    return { items };
  }
  const { at, ...why } = fault;
  return { part: parts[at], ...why };
}

// Why an order of a function's units is none the page can make, or null:
// { at (the item's place), why } where why is 'ends' (the call that ends
// the frame moved or switched off: it stays last, and on), 'inPlace' (a
// statement the page does not make, switched off or moved: it stays
// where it is, and on), 'passes' (a unit moved past a GL call the page
// does not make, given as by, which is made where it stands), or
// 'crosses' (a unit moved past a statement that sets a name it uses,
// given as name, and that statement as by).
export function orderFault(items, units) {
  const unitOf = (item) => (item.add ? null : units.find((unit) => unit.id === item.unit));
  const fixedAt = items.findIndex((item) => unitOf(item)?.fixed);
  if (fixedAt >= 0 && !items.slice(fixedAt).every((item) => unitOf(item)?.fixed && !item.off)) {
    return { at: fixedAt, why: 'ends' };
  }
  let before = 0;
  for (const [at, item] of items.entries()) {
    const unit = unitOf(item);
    if (unit && unit.inPlace) {
      if (item.off || unit.id < before) {
        return { at, why: 'inPlace' };
      }
      before = unit.id;
    }
  }
  // (Two of the program's units the other way round from the source's
  // order: the page moved one past the other, which stays in place.)
  for (const [at, item] of items.entries()) {
    const unit = unitOf(item);
    if (!unit || unit.inPlace) {
      continue;
    }
    for (const [place, other] of items.entries()) {
      const by = unitOf(other);
      if (!by || !by.inPlace || unit.id < by.id === at < place) {
        continue;
      }
      if (by.barrier) {
        return { at, why: 'passes', by };
      }
      const name = (unit.uses || []).find((each) => (by.sets || []).includes(each));
      if (name) {
        return { at, why: 'crosses', name, by };
      }
    }
  }
  return null;
}

// An order as the address writes it.
export function writeOrder(items) {
  return items
    .map(
      (item) =>
        (item.off ? '~' : '') +
        (item.add
          ? `${item.add}(${item.args.map((each) => (typeof each === 'number' ? formatNumber(each, { single: false }) : each)).join(';')})`
          : String(item.unit))
    )
    .join(',');
}

// A unit of a function by the words the page names it with: a drawing
// by its lines, from its colour to its glEnd; a block (an if and its else)
// or a statement the page does not make by its lines; any other by its
// call and line.
export function unitName(unit, words) {
  const lines = { first: unit.line, last: unit.last };
  if (unit.drawing && unit.last > unit.line) {
    return say(words.orderDrawingName, lines);
  }
  if (unit.inPlace) {
    return say(unit.last > unit.line ? words.orderStatementLinesName : words.orderStatementName, {
      ...lines,
      line: unit.line,
    });
  }
  if (unit.block) {
    return say(words.orderBlockName, lines);
  }
  return say(words.orderUnitName, { call: unit.call, line: unit.line });
}

// The fewest edits from one list to another: the longest run of their
// items in the same order in both stays ('same', with its place in each),
// and the rest is taken out of the first ('out') or put into the second
// ('in'), in the lists' order, what is taken out first where both may be.
export function commonRun(before, after) {
  const longest = before.map(() => new Array(after.length + 1).fill(0));
  longest.push(new Array(after.length + 1).fill(0));
  for (let i = before.length - 1; i >= 0; i -= 1) {
    for (let j = after.length - 1; j >= 0; j -= 1) {
      longest[i][j] =
        before[i] === after[j] ? longest[i + 1][j + 1] + 1 : Math.max(longest[i + 1][j], longest[i][j + 1]);
    }
  }
  const edits = [];
  let i = 0;
  let j = 0;
  while (i < before.length || j < after.length) {
    if (i < before.length && j < after.length && before[i] === after[j]) {
      edits.push({ kind: 'same', i, j });
      i += 1;
      j += 1;
    } else if (i < before.length && (j === after.length || longest[i + 1][j] >= longest[i][j + 1])) {
      edits.push({ kind: 'out', i });
      i += 1;
    } else {
      edits.push({ kind: 'in', j });
      j += 1;
    }
  }
  return edits;
}
