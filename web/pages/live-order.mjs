// The calls of the functions the live source lets a reader order: the
// display callback, and the reshape's projection and camera (the reshape
// callback, or the function of the program's own it ends by calling, as
// spinwire's EspecificaParametrosVisualizacao). Each statement of such a
// function's body is a unit that can be moved, switched off, or have a
// call added after it, with the comment lines just above it (a drawing's
// "// Roof." goes with the roof) and the blank lines above those. A
// drawing is one unit: its colour, if it is set just before it, with its
// glBegin to its glEnd, or a glutWireTeapot. A block (an if and its else)
// is one unit, with its braces.
//
// The page makes the calls of the table (web/toolkit/live-calls.json) in
// the reader's order; the rest of the program runs as it is written. So a
// unit with none of those calls (a declaration, an assignment, glViewport)
// stays in place, and is never switched off; the others may pass it, but a
// unit that uses a name it sets may not (gluOrtho2D its bounds, say): the
// page would give it the values of the program's own order. The call that
// ends the frame (glFlush, glutSwapBuffers) stays last, and on.
//
// The page (scripts/live-order.js) hears each unit's lines, and makes the
// calls kept on them (web/toolkit/live-order.js) in the reader's order.
import { codeOnly, functionsOf, lineAt, tableCalls } from './live-source.mjs';
import { addedCall, commonRun, readOrder, writeOrder } from './scripts/order-text.js';

export { addableCalls } from './scripts/order-text.js';

const endsFrame = /^(glFlush|glutSwapBuffers)$/;

// A function's body, as the lines between its braces (1-based,
// inclusive), or null where the source defines none of that name.
function bodyOf(code, name) {
  const found = functionsOf(code).find((each) => each.name === name);
  return found ? { name, first: lineAt(code, found.start) + 1, last: lineAt(code, found.end) - 1 } : null;
}

// The functions whose calls the page orders, each as { function, callback
// ('display' or 'reshape'), first, last (its body's lines) }.
function orderedBodies(source) {
  const code = codeOnly(source);
  const bodies = [];
  for (const [callback, registers] of [
    ['display', 'glutDisplayFunc'],
    ['reshape', 'glutReshapeFunc'],
  ]) {
    const registered = new RegExp(`\\b${registers}\\s*\\(\\s*([A-Za-z_]\\w*)\\s*\\)`).exec(code);
    let body = registered && bodyOf(code, registered[1]);
    if (!body) {
      continue;
    }
    // A reshape that ends by calling a function of the program's own, with
    // nothing after it, sets the projection and the camera there.
    if (callback === 'reshape') {
      const lines = code.split('\n').slice(body.first - 1, body.last);
      const last =
        lines
          .map((line) => line.trim())
          .filter(Boolean)
          .pop() || '';
      const called = /^([A-Za-z_]\w*)\s*\(\s*\)\s*;$/.exec(last);
      // (Only one the reshape alone calls, once: called from elsewhere
      // too, it would run there in the program's order, not the page's.)
      const calls = called ? code.match(new RegExp(`\\b${called[1]}\\s*\\(`, 'g')).length : 0;
      const tail = called && calls === 2 && bodyOf(code, called[1]);
      body = tail && !bodies.some((each) => each.function === tail.name) ? tail : body;
    }
    if (bodies.some((each) => each.function === body.name)) {
      continue; // (a reshape that is the display callback too)
    }
    bodies.push({ function: body.name, callback, first: body.first, last: body.last });
  }
  return bodies;
}

// Each statement's code, with its spaces made one: what tells two units
// apart, and a changed source's units from the program's.
const normal = (text) => text.replace(/\s+/g, ' ').trim();

// The names a statement sets: those it declares (T x = ..., T x(...),
// T x{...}) and those it assigns to (x = ..., x += ..., ++x, x--).
function namesSet(code) {
  const declared = /^(?:const\s+|static\s+)*[A-Za-z_][\w:<>]*\s+([A-Za-z_]\w*)\s*[({]/.exec(code);
  const assigned = [
    ...code.matchAll(/\b([A-Za-z_]\w*)\s*(?:[-+*/%&|^]|<<|>>)?=(?!=)/g),
    ...code.matchAll(/\b([A-Za-z_]\w*)\s*(?:\+\+|--)/g),
    ...code.matchAll(/(?:\+\+|--)\s*([A-Za-z_]\w*)/g),
  ].map((match) => match[1]);
  return [...new Set([...(declared ? [declared[1]] : []), ...assigned])];
}

// The names a statement uses.
function namesUsed(code) {
  return [...new Set(code.match(/\b[A-Za-z_]\w*\b/g) || [])];
}

// A function's units: [{ id (from 1, in the source's order), line (its
// statement's first), first, last (its lines, from the blank lines above
// it), top (its comment's first, or its statement's), text (its comment
// and statement), code, call (its first call's name, or its first word),
// drawing, block (an if, with its braces), fixed (it ends the frame), inPlace (the page does not make it),
// sets (an in-place unit's names), uses (another's) }], or null where the
// body holds what the page cannot order (a loop, a return, a brace left
// open).
function unitsOf(source, body) {
  const lines = source.split('\n');
  const code = codeOnly(source).split('\n');
  const units = [];
  let comment = null; // the first line of the comment just above, if any
  let lead = null; // the first of the blank and comment lines above
  let line = body.first;
  const callAt = (at) => /^\s*([A-Za-z_]\w*)\s*\(/.exec(code[at - 1] || '')?.[1];
  const own = new Set(functionsOf(codeOnly(source)).map((each) => each.name)); // the program's functions
  while (line <= body.last) {
    const text = code[line - 1].trim();
    if (!text) {
      // A comment line, or a blank one, which ends any comment above.
      comment = lines[line - 1].trim() ? (comment ?? line) : null;
      lead = lead ?? line;
      line += 1;
      continue;
    }
    const first = line;
    const word = /^(?:\+\+|--)?\s*([A-Za-z_]\w*)/.exec(text)?.[1] ?? null;
    if (!word || /^(for|while|switch|do|return|goto|break|continue|else)$/.test(word)) {
      return null;
    }
    // The statement, to its semicolon; a block, to the brace that closes
    // it (and its else's); a drawing, to its glEnd.
    let last = line;
    let depth = 0;
    for (;;) {
      const codeLine = code[last - 1];
      depth += (codeLine.match(/\{/g) || []).length - (codeLine.match(/\}/g) || []).length;
      const ends = depth === 0 && /[;}]\s*$/.test(codeLine);
      if (ends && !/^\s*else\b/.test(code[last] || '')) {
        break;
      }
      last += 1;
      if (last > body.last) {
        return null;
      }
    }
    const block = /[{}]/.test(code.slice(first - 1, last).join('\n'));
    const call = block ? null : (/^([A-Za-z_]\w*)\s*\(/.exec(text)?.[1] ?? null);
    let drawing = call === 'glBegin' || call === 'glutWireTeapot';
    if (call === 'glColor3f' && callAt(last + 1) === 'glBegin') {
      drawing = true;
      last += 1;
    }
    if (drawing && callAt(last) === 'glBegin') {
      while (callAt(last) !== 'glEnd') {
        last += 1;
        if (last > body.last) {
          throw new Error(`the glBegin on line ${first} has no glEnd in ${body.function}`);
        }
      }
    }
    const statement = normal(codeOnly(lines.slice(first - 1, last).join('\n')));
    const calls = [...statement.matchAll(/\b([A-Za-z_]\w*)\s*\(/g)].map((match) => match[1]);
    const fixed = Boolean(call && endsFrame.test(call));
    const makes = drawing || calls.some((each) => tableCalls.has(each));
    const inPlace = !fixed && !makes;
    // (A name a block declares is its own: it is set nowhere else.)
    const local = new Set(
      [...statement.matchAll(/[{;]\s*(?:const\s+|static\s+)*[A-Za-z_][\w:<>]*\s+([A-Za-z_]\w*)\s*[=({]/g)].map(
        (match) => match[1]
      )
    );
    const sets = namesSet(statement).filter((name) => !local.has(name));
    // What the page cannot order around: a call of a function of the
    // program's own (its calls are on its lines, made as they come), and a
    // statement that both makes the page's calls and sets a variable (the
    // variable would be set where the program has it, the calls made where
    // the page has them).
    if (calls.some((each) => each !== body.function && own.has(each)) || (makes && sets.length)) {
      return null;
    }
    units.push({
      id: units.length + 1,
      line: first,
      first: lead ?? first,
      top: comment ?? first,
      last,
      text: lines.slice((comment ?? first) - 1, last).join('\n'),
      code: statement,
      call: call ?? (calls.find((each) => tableCalls.has(each)) || word),
      drawing,
      block,
      fixed,
      inPlace,
      // A GL call the page does not make (glViewport, glClearColor) is made
      // as it comes: no call may pass it.
      barrier: inPlace && calls.some((each) => /^gl/.test(each)),
      sets,
      uses: namesUsed(statement),
    });
    comment = null;
    lead = null;
    line = last + 1;
  }
  return units;
}

// The functions whose calls the page orders, each { function, callback,
// units }, the display callback first; the functions it cannot order are
// left out.
export function orderedFunctions(source) {
  return orderedBodies(source)
    .map((body) => ({ ...body, units: unitsOf(source, body) }))
    .filter((each) => each.units && each.units.some((unit) => !unit.inPlace && !unit.fixed))
    .map((each) => {
      // (Of the names a unit uses, those another sets are all that can
      // keep it from a place: the page is sent those alone.)
      const set = new Set(each.units.flatMap((unit) => unit.sets));
      return {
        ...each,
        units: each.units.map((unit) => ({ ...unit, uses: unit.uses.filter((name) => set.has(name)) })),
      };
    });
}

// An added call as the source writes it: glRotatef(30.0f, 0.0f, 0.0f,
// 1.0f) is { call: 'glRotatef', args: [30, 0, 0, 1] }; null for anything
// else.
export function addedCallOf(text) {
  const match = /^([A-Za-z_]\w*)\s*\(([^()]*)\)\s*;?$/.exec(text.trim());
  return match && addedCall(match[1], match[2].trim() ? match[2].split(',').map((each) => each.trim()) : []);
}

// A changed source's ordered functions as the program's units, moved,
// switched off, or with calls added: the address's order for each function
// it changes ([[function, order]]), or null where the change is more than
// that (or changes no order). The rest of the source must be the
// program's to the letter.
export function orderOf(source, changed) {
  const before = orderedFunctions(source);
  const after = orderedFunctions(changed);
  if (before.length !== after.length || before.some((each, i) => each.function !== after[i].function)) {
    return null;
  }
  // (Each function's body blanked, from the last up, so the lines above
  // keep their numbers.)
  const outside = (text, bodies) =>
    [...bodies]
      .sort((a, b) => b.first - a.first)
      .reduce((lines, { first, last }) => [...lines.slice(0, first - 1), '{}', ...lines.slice(last)], text.split('\n'))
      .join('\n');
  if (outside(source, before) !== outside(changed, after)) {
    return null;
  }
  const orders = [];
  for (const [f, program] of before.entries()) {
    const order = functionOrderOf(program.units, after[f].units);
    if (order === undefined) {
      return null;
    }
    if (order !== null) {
      orders.push([program.function, order]);
    }
  }
  return orders.length ? orders : null;
}

// One function's changed units as the order of its program's (null: the
// same order; undefined: no order of them).
function functionOrderOf(before, after) {
  // The fewest edits: the longest run of units in the same order in both
  // stays; of the rest, a unit of the program's is one moved, and a call
  // that is none of its is one added.
  const kept = new Map(); // in after: the unit of before it is
  commonRun(
    before.map((unit) => unit.code),
    after.map((unit) => unit.code)
  )
    .filter((edit) => edit.kind === 'same')
    .forEach(({ i, j }) => kept.set(j, before[i]));
  const unused = before.filter((unit) => ![...kept.values()].includes(unit));
  const items = [];
  for (const [j, unit] of after.entries()) {
    const at = kept.has(j) ? -1 : unused.findIndex((each) => each.code === unit.code);
    if (kept.has(j) || at >= 0) {
      items.push({ unit: kept.has(j) ? kept.get(j).id : unused.splice(at, 1)[0].id });
      continue;
    }
    const added = addedCallOf(unit.code);
    if (!added) {
      return undefined;
    }
    items.push({ add: added.call, args: added.args });
  }
  // A unit the change took out is switched off where it stood.
  for (const unit of unused) {
    const next = items.findIndex((item) => item.unit > unit.id);
    items.splice(next < 0 ? items.length : next, 0, { unit: unit.id, off: true });
  }
  const same = items.length === before.length && items.every((item, i) => item.unit === i + 1 && !item.off);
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

// The source's HTML with each ordered function's units each in an element
// of its own (data-function, data-unit), a handle before each that can be
// moved (handle(unit): its HTML), so that the page can move, switch off
// and add among them.
export function withUnits(html, orders, handle) {
  if (!orders.length) {
    return html;
  }
  const lines = htmlLines(html);
  const all = orders.flatMap((order) => order.units.map((unit) => ({ unit, order })));
  const starts = new Map(all.map((each) => [each.unit.first, each]));
  const tops = new Map(
    all.filter(({ unit }) => !unit.fixed && !unit.inPlace).map((each) => [each.unit.top, each.unit])
  );
  const ends = new Set(all.map(({ unit }) => unit.last));
  let out = '';
  lines.forEach((text, index) => {
    const line = index + 1;
    const start = starts.get(line);
    if (start) {
      const { unit, order } = start;
      const kind = unit.fixed ? ' data-fixed="true"' : unit.inPlace ? ' data-in-place="true"' : '';
      out += `<span class="unit" data-function="${order.function}" data-unit="${unit.id}"${kind}>`;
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

// The order of a function's calls as a number the exercises name: its
// name, and the address's text for the program's own order.
export function orderAsNumber(order) {
  return order && { name: order.function, original: order.units.map((unit) => unit.id).join(',') };
}

// Why an address's text for a function's order cannot be used, or null
// (as the page reads it: scripts/order-text.js).
export function orderProblem(text, order) {
  const read = readOrder(text, order.units);
  if (read.missing) {
    return `it leaves out ${read.missing.join(', ')}`;
  }
  // (Each said only for its own fault: only some have a statement to name.)
  const why = {
    unknown: () => 'is no call the page can make there',
    twice: () => 'is given twice',
    ends: () => 'ends the frame: it stays last, and on',
    inPlace: () => 'is no call the page makes: it stays where it is, and on',
    crosses: () =>
      `uses ${read.name}, which the statement on line ${read.by.line} sets: it stays on the same side of it`,
    passes: () => `passes the statement on line ${read.by.line}, a GL call the page does not make: no call passes it`,
  }[read.why];
  return read.part === undefined ? null : `${read.part} ${why()}`;
}
