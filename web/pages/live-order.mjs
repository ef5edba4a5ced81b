// The display callback's calls, as the live source lets a reader order
// them: each statement of its body is a unit that can be moved, switched
// off, or have a call added after it, with the comment lines just above it
// (a drawing's "// Roof." goes with the roof) and the blank lines above
// those. A drawing is one unit: its colour, if it is set just before it,
// with its glBegin to its glEnd, or a glutWireTeapot. The call that ends
// the frame (glFlush, glutSwapBuffers) stays where it is: the frame is
// made when the callback returns. A callback with anything but calls in
// it is not ordered at all.
//
// The page (scripts/live-order.js) hears each unit's lines, and makes the
// calls kept on them (web/toolkit/live-order.js) in the reader's order.
import { addedCall, commonRun, readOrder, writeOrder } from './scripts/order-text.js';

export { addableCalls } from './scripts/order-text.js';

const endsFrame = /^(glFlush|glutSwapBuffers)$/;

// The source with comments blanked, each character where it was.
function codeOnly(source) {
  return source.replace(/\/\/[^\n]*|\/\*[\s\S]*?\*\//g, (text) => text.replace(/[^\n]/g, ' '));
}

// The display callback's name and body, as the lines between its braces
// (1-based, inclusive), or null where the program registers none.
function displayBody(source) {
  const code = codeOnly(source);
  const registered = /\bglutDisplayFunc\s*\(\s*([A-Za-z_]\w*)\s*\)/.exec(code);
  if (!registered) {
    return null;
  }
  const name = registered[1];
  const head = new RegExp(`\\bvoid\\s+${name}\\s*\\(\\s*(void)?\\s*\\)\\s*\\{`).exec(code);
  if (!head) {
    return null;
  }
  const open = head.index + head[0].length - 1;
  let depth = 0;
  for (let i = open; i < code.length; i += 1) {
    if (code[i] === '{') {
      depth += 1;
    } else if (code[i] === '}') {
      depth -= 1;
      if (depth === 0) {
        const lineOf = (offset) => code.slice(0, offset).split('\n').length;
        return { name, first: lineOf(open) + 1, last: lineOf(i) - 1 };
      }
    }
  }
  throw new Error(`${name} has no closing brace`);
}

// Each statement's code, with its spaces made one: what tells two units
// apart, and a changed source's units from the program's.
const normal = (text) => text.replace(/\s+/g, ' ').trim();

// The display callback's units: { function, units: [{ id (from 1, in the
// source's order), line (its statement's first), first, last (its lines,
// from the blank lines above it), top (its comment's first, or its
// statement's), text (its comment and statement), code,
// call (its first call's name), drawing, fixed }] }, or null.
export function displayUnits(source) {
  const body = displayBody(source);
  if (!body) {
    return null;
  }
  const lines = source.split('\n');
  const code = codeOnly(source).split('\n');
  const units = [];
  let comment = null; // the first line of the comment just above, if any
  let lead = null; // the first of the blank and comment lines above
  let line = body.first;
  while (line <= body.last) {
    const text = code[line - 1].trim();
    if (!text) {
      // A comment line, or a blank one, which ends any comment above.
      comment = lines[line - 1].trim() ? (comment ?? line) : null;
      lead = lead ?? line;
      line += 1;
      continue;
    }
    // The statement, to its semicolon; a drawing, to its glEnd.
    const first = line;
    const endOf = (from) => {
      let at = from;
      while (at < body.last && !code[at - 1].includes(';')) {
        at += 1;
      }
      return at;
    };
    let last = endOf(line);
    const call = /^([A-Za-z_]\w*)\s*\(/.exec(text)?.[1] ?? null;
    // A callback with anything but calls in it (a loop, a branch, a block,
    // a declaration) is not one whose calls the page can order: moved, a
    // call would leave its block, and the program would be another.
    if (
      !call ||
      /^(if|for|while|switch|do|return)$/.test(call) ||
      /[{}]/.test(code.slice(first - 1, last).join('\n'))
    ) {
      return null;
    }
    const callAt = (at) => /^\s*([A-Za-z_]\w*)\s*\(/.exec(code[at - 1] || '')?.[1];
    let drawing = call === 'glBegin' || call === 'glutWireTeapot';
    if (call === 'glColor3f' && callAt(last + 1) === 'glBegin') {
      drawing = true;
      last += 1;
    }
    if (drawing && callAt(last) === 'glBegin') {
      while (callAt(last) !== 'glEnd') {
        last += 1;
        if (last > body.last) {
          throw new Error(`the glBegin on line ${first} has no glEnd in ${body.name}`);
        }
      }
    }
    const statement = lines.slice(first - 1, last).join('\n');
    units.push({
      id: units.length + 1,
      line: first,
      first: lead ?? first,
      top: comment ?? first,
      last,
      text: lines.slice((comment ?? first) - 1, last).join('\n'),
      code: normal(codeOnly(statement)),
      call,
      drawing,
      fixed: endsFrame.test(call),
    });
    comment = null;
    lead = null;
    line = last + 1;
  }
  return { function: body.name, units };
}

// An added call as the source writes it: glRotatef(30.0f, 0.0f, 0.0f,
// 1.0f) is { call: 'glRotatef', args: [30, 0, 0, 1] }; null for anything
// else.
export function addedCallOf(text) {
  const match = /^([A-Za-z_]\w*)\s*\(([^()]*)\)\s*;?$/.exec(text.trim());
  return match && addedCall(match[1], match[2].trim() ? match[2].split(',').map((each) => each.trim()) : []);
}

// A changed source's display callback as the program's units, moved,
// switched off, or with calls added: the address's order for it, or null
// where the change is more than that (or changes nothing of the order).
// The rest of the source must be the program's to the letter.
export function orderOf(source, changed) {
  const before = displayUnits(source);
  const after = displayUnits(changed);
  if (!before || !after || before.function !== after.function) {
    return null;
  }
  const outside = (text) => {
    const lines = text.split('\n');
    const { first, last } = displayBody(text);
    return [...lines.slice(0, first - 1), ...lines.slice(last)].join('\n');
  };
  if (outside(source) !== outside(changed)) {
    return null;
  }
  // The fewest edits: the longest run of units in the same order in both
  // stays; of the rest, a unit of the program's is one moved, and a call
  // that is none of its is one added.
  const kept = new Map(); // in after: the unit of before it is
  commonRun(
    before.units.map((unit) => unit.code),
    after.units.map((unit) => unit.code)
  )
    .filter((edit) => edit.kind === 'same')
    .forEach(({ i, j }) => kept.set(j, before.units[i]));
  const unused = before.units.filter((unit) => ![...kept.values()].includes(unit));
  const items = [];
  for (const [j, unit] of after.units.entries()) {
    const at = kept.has(j) ? -1 : unused.findIndex((each) => each.code === unit.code);
    if (kept.has(j) || at >= 0) {
      items.push({ unit: kept.has(j) ? kept.get(j).id : unused.splice(at, 1)[0].id });
      continue;
    }
    const added = addedCallOf(unit.code);
    if (!added) {
      return null;
    }
    items.push({ add: added.call, args: added.args });
  }
  // A unit the change took out is switched off where it stood.
  for (const unit of unused) {
    const after = items.findIndex((item) => item.unit > unit.id);
    items.splice(after < 0 ? items.length : after, 0, { unit: unit.id, off: true });
  }
  const same = items.length === before.units.length && items.every((item, i) => item.unit === i + 1 && !item.off);
  return same ? null : writeOrder(items);
}

// The highlighted source's HTML, line by line, each line's open elements
// closed at its end and opened again on the next, so that a line can be
// moved with its unit and still be highlighted as it was.
function htmlLines(html) {
  const lines = [];
  const open = []; // the tags open, as written
  let line = '';
  for (const piece of html.split(/(<[^>]*>|\n)/)) {
    if (piece === '\n') {
      lines.push(line + open.map(() => '</span>').join(''));
      line = open.join('');
    } else if (/^<\/(span|button|output)>$/.test(piece)) {
      open.pop();
      line += piece;
    } else if (/^<(span|button|output)\b/.test(piece)) {
      open.push(piece);
      line += piece;
    } else {
      line += piece;
    }
  }
  lines.push(line);
  if (open.length) {
    throw new Error('the highlighted source leaves an element open at its end');
  }
  return lines;
}

// The source's HTML with the display callback's units each in an element
// of its own (data-unit), a handle before each that can be moved
// (handle(unit): its HTML), so that the page can move, switch off and add among them.
export function withUnits(html, order, handle) {
  if (!order) {
    return html;
  }
  const lines = htmlLines(html);
  const starts = new Map(order.units.map((unit) => [unit.first, unit]));
  const tops = new Map(order.units.filter((unit) => !unit.fixed).map((unit) => [unit.top, unit]));
  const ends = new Set(order.units.map((unit) => unit.last));
  let out = '';
  lines.forEach((text, index) => {
    const line = index + 1;
    const unit = starts.get(line);
    if (unit) {
      out += `<span class="unit" data-unit="${unit.id}"${unit.fixed ? ' data-fixed="true"' : ''}>`;
    }
    if (tops.has(line)) {
      out += handle(tops.get(line));
    }
    out += text + (index + 1 < lines.length ? '\n' : '');
    if (ends.has(line)) {
      out += '</span>';
    }
  });
  return out;
}

// The order of the display callback as a number the exercises name: its
// name, and the address's text for the program's own order.
export function orderAsNumber(order) {
  return order && { name: order.function, original: order.units.map((unit) => unit.id).join(',') };
}

// Why an address's text for the order cannot be used, or null (as the
// page reads it: scripts/order-text.js).
export function orderProblem(text, order) {
  const read = readOrder(text, order.units);
  if (read.missing) {
    return `it leaves out ${read.missing.join(', ')}`;
  }
  const why = {
    unknown: 'is no call the page can make there',
    twice: 'is given twice',
    ends: 'ends the frame: it stays last, and on',
  }[read.why];
  return read.part === undefined ? null : `${read.part} ${why}`;
}
