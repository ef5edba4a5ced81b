// A program's source as its page shows it beside the window: highlighted as
// C++, with every number given to a transformation, projection or viewing
// call made an input, and every other argument of such a call followed by
// the value it has as the program runs.
//
// The places found here are the ones web/toolkit/live-arguments.h passes
// to the page: a call is known by the line of its closing parenthesis, an
// argument by its position. A named constant set to a number is an input
// too, where it stands, when each of its uses is a whole argument of such
// a call: its value then goes to each of those arguments. A constant that
// also feeds other sums (gableshift's limite) is left as it is, since
// changing its uses alone would not be changing it.
import { readFileSync } from 'node:fs';

import hljs from 'highlight.js/lib/core';
import cpp from 'highlight.js/lib/languages/cpp';

import { keyOf } from './scripts/live-key.js';
import { formatNumber } from './scripts/numbers.js';
import { escapeHtml } from './scripts/phrases.js';

hljs.registerLanguage('cpp', cpp);

// The calls, from the one table of them (web/toolkit/live-calls.json, which
// the browser build's wrappers are written from too): of each, the names
// of the parameters a reader may change, as their manuals give them, and
// their types. Of glutTimerFunc, only the delay is a number to try.
const table = JSON.parse(readFileSync(new URL('../toolkit/live-calls.json', import.meta.url), 'utf8')).calls;
// (Every call of the table: those the page follows, and makes in a reader's
// order, live-order.mjs.)
export const tableCalls = new Set(table.map((call) => call.name));
export const liveCalls = Object.fromEntries(
  table
    .filter((call) => call.live > 0)
    .map((call) => [call.name, call.parameters.slice(0, call.live).map(([name]) => name)])
);
const liveTypes = Object.fromEntries(
  table.map((call) => [call.name, call.parameters.slice(0, call.live).map(([, type]) => type)])
);
const integral = (call, position) => /^(unsigned )?(int|GLint|GLuint|GLsizei)$/.test(liveTypes[call][position]);

// The calls after which the page shows the current matrix: those that
// choose, set or keep it.
export const matrixCalls = table.filter((call) => call.matrix).map((call) => call.name);

// The calls that draw, whose vertices the page follows through the
// pipeline: a vertex of the source, or a point of the teapot.
export const drawCalls = table.filter((call) => call.draws).map((call) => call.name);

const number = /^[-+]?(\d+\.?\d*|\.\d+)([eE][-+]?\d+)?[fF]?$/;

// The source with its comments and the insides of its quotes made blanks,
// each character where it was: what is left is code to look for calls in.
export function codeOnly(source) {
  return source.replace(/\/\/[^\n]*|\/\*[\s\S]*?\*\/|"(?:\\.|[^"\\\n])*"|'(?:\\.|[^'\\\n])*'/g, (text) =>
    text.replace(/[^\n]/g, ' ')
  );
}

// The functions the source defines, each { name, start, end }: a body's
// braces after a name and its parameters, outside any other function
// (within a namespace or not), and not a statement's (if, for, ...).
export function functionsOf(code) {
  const found = [];
  const braces = []; // for each brace open: the function it opens, or null
  let inside = null;
  for (let i = 0; i < code.length; i += 1) {
    if (code[i] === '{') {
      const head = /([A-Za-z_]\w*)\s*\([^()]*\)\s*(const\s*)?$/.exec(code.slice(Math.max(0, i - 400), i));
      const opens = !inside && head && !/^(if|for|while|switch|catch)$/.test(head[1]);
      braces.push(opens ? { name: head[1], start: i } : null);
      inside = inside || braces[braces.length - 1];
    } else if (code[i] === '}') {
      const closed = braces.pop();
      if (closed) {
        found.push({ ...closed, end: i });
        inside = null;
      }
    }
  }
  return found;
}

export function lineAt(source, offset) {
  return source.slice(0, offset).split('\n').length;
}

// Each argument of the call whose opening parenthesis is at open, as the
// offsets of its text without the spaces around it, and the offset of the
// closing parenthesis.
function argumentsAt(code, open) {
  const found = [];
  let depth = 0;
  let start = open + 1;
  for (let i = open + 1; i < code.length; i += 1) {
    const c = code[i];
    if (c === '(') {
      depth += 1;
    } else if (c === ')' && depth > 0) {
      depth -= 1;
    } else if (c === ',' || c === ')') {
      if (depth === 0) {
        const text = code.slice(start, i);
        const lead = text.length - text.trimStart().length;
        found.push({ start: start + lead, end: start + text.trimEnd().length });
        start = i + 1;
        if (c === ')') {
          return { found, close: i };
        }
      }
    }
  }
  throw new Error(`a call at offset ${open} has no closing parenthesis`);
}

// The page's own step for a number: about a hundredth of it, in a round
// power of ten, so that 45 steps by 1, 500 by 10 and 0.5 by 0.1.
function stepFor(value) {
  if (value === 0) {
    return 1;
  }
  const power = Math.floor(Math.log10(Math.abs(value))) - 1;
  return 10 ** Math.min(1, Math.max(-1, power));
}

// sites: the inputs ({ name, label, original, step, keys, integer, and
// scales for a named constant, whose number scales its arguments}), the
// values shown ({ key, label }), the matrix calls ({ call, line, lines:
// how many lines the call takes, up to that of its closing parenthesis})
// and the drawing calls ({ call, line, lines, object: a vertex's object
// coordinates, or null for the teapot's});
// places: where in the source each goes.
export function findLiveSites(source) {
  const code = codeOnly(source);
  const calls = [];
  const names = [...new Set([...Object.keys(liveCalls), ...matrixCalls, ...drawCalls])];
  const callPattern = new RegExp(`\\b(${names.join('|')})\\s*\\(`, 'g');
  for (const match of code.matchAll(callPattern)) {
    const open = match.index + match[0].length - 1;
    const { found, close } = argumentsAt(code, open);
    const line = lineAt(source, close);
    const parameters = liveCalls[match[1]] || [];
    const texts = found.map(({ start, end }) => source.slice(start, end));
    calls.push({ call: match[1], line, at: match.index, args: found.slice(0, parameters.length), texts });
  }
  const functions = functionsOf(code);
  const functionAt = (offset) => functions.find(({ start, end }) => start < offset && offset < end)?.name ?? null;
  const lines = calls.map((call) => call.line);
  const twice = lines.find((line, i) => lines.indexOf(line) !== i);
  if (twice !== undefined) {
    throw new Error(`two calls end on line ${twice}: the program tells them apart by that line alone`);
  }

  const counts = {};
  for (const { call } of calls) {
    counts[call] = (counts[call] || 0) + 1;
  }
  const seenOf = {};
  const inputs = [];
  const values = [];
  const places = [];
  const uses = {}; // a name's uses as a whole argument: their keys
  const matrices = []; // the calls after which the matrix is shown
  const draws = []; // the calls whose vertices can be followed
  for (const { call, line, at, args, texts } of calls) {
    const lines = line - lineAt(source, at) + 1;
    if (matrixCalls.includes(call)) {
      matrices.push({ call, line, lines, function: functionAt(at) });
      places.push({ kind: 'call', start: at, end: at + call.length, matrix: matrices.length - 1 });
    }
    if (drawCalls.includes(call)) {
      // A vertex given by numbers is that vertex; the teapot's point is
      // the reader's (the notes' is above its middle).
      const object =
        call === 'glVertex2f' && texts.every((text) => number.test(text))
          ? [...texts.map((text) => parseFloat(text)), 0]
          : null;
      if (call !== 'glVertex2f' || object) {
        draws.push({ call, line, lines, object, function: functionAt(at) });
        places.push({ kind: 'draw', start: at, end: at + call.length, draw: draws.length - 1 });
      }
    }
    seenOf[call] = (seenOf[call] || 0) + 1;
    const nth = counts[call] > 1 ? `.${seenOf[call]}` : '';
    args.forEach(({ start, end }, position) => {
      const parameter = liveCalls[call][position];
      const key = keyOf(line, position);
      const text = source.slice(start, end);
      const label = `${call} ${parameter}`;
      if (number.test(text)) {
        const original = parseFloat(text);
        inputs.push({
          name: `${call}${nth}.${parameter}`,
          label,
          original,
          text,
          step: stepFor(original),
          keys: [key],
          integer: integral(call, position),
        });
        places.push({ kind: 'input', start, end, input: inputs.length - 1 });
      } else {
        const name = /^-?([A-Za-z_]\w*)$/.exec(text);
        if (name) {
          (uses[name[1]] = uses[name[1]] || []).push(key);
        }
        values.push({ key, label, line, argument: text, single: liveTypes[call][position] === 'GLfloat' });
        places.push({ kind: 'value', at: end, value: values.length - 1 });
      }
    });
  }

  // The named constants that are numbers, where every use of each is an
  // argument of such a call (limite as gluOrtho2D's right, say), or a
  // factor of another named value that is such an argument (altura, which
  // is limite * h / largura). A new number for the constant then scales
  // each of those arguments by as much as it scales the constant: at the
  // calls, the arguments the program would have computed with it.
  const occurrences = (name) => [...code.matchAll(new RegExp(`\\b${name}\\b`, 'g'))].length;
  const definition = /\bconst\s+(?:[A-Za-z_]\w*\s+)+([A-Za-z_]\w*)\s*=\s*([^;{}]+);/g;
  const constant = /^[-+]?[\d.]+(?:[eE][-+]?\d+)?[fF]?$/;
  const definitions = [...code.matchAll(definition)].map((match) => ({
    match,
    name: match[1],
    value: match[2].trim(),
  }));
  for (const { match, name, value } of definitions) {
    if (!constant.test(value) || !number.test(value)) {
      continue;
    }
    // The values that are this constant times or over other names and
    // numbers, with it once, and not under a division.
    const scaled = definitions.filter((other) => {
      const factors = other.value.split(/\s*([*/])\s*/);
      const at = factors.indexOf(name);
      return (
        factors.length > 1 &&
        factors.every((factor, i) => (i % 2 === 1 ? /^[*/]$/.test(factor) : /^[\w.]+$/.test(factor))) &&
        at >= 0 &&
        at === factors.lastIndexOf(name) &&
        (at === 0 || factors[at - 1] === '*')
      );
    });
    const everyUseIsAnArgument = (each) => (uses[each] || []).length === occurrences(each) - 1;
    const direct = uses[name] || [];
    if (
      direct.length + scaled.length !== occurrences(name) - 1 ||
      !scaled.every((other) => everyUseIsAnArgument(other.name))
    ) {
      continue;
    }
    const keys = direct.concat(...scaled.map((other) => uses[other.name]));
    // A 0 scales nothing; and an argument fed by two constants would have
    // two factors: neither is offered.
    const taken = inputs.some((input) => input.keys.some((key) => keys.includes(key)));
    if (keys.length === 0 || parseFloat(value) === 0 || taken) {
      continue;
    }
    const start = match.index + match[0].lastIndexOf(value);
    const original = parseFloat(value);
    inputs.push({
      name,
      label: name,
      original,
      text: value,
      step: stepFor(original),
      keys,
      integer: calls.some(({ call, line, args }) =>
        args.some((_, position) => integral(call, position) && keys.includes(keyOf(line, position)))
      ),
      scales: true,
    });
    places.push({ kind: 'input', start, end: start + value.length, input: inputs.length - 1 });
  }
  places.sort((a, b) => (a.start ?? a.at) - (b.start ?? b.at));
  return { inputs, values, matrices, draws, places };
}

// The source as HTML, highlighted, with each place's input or value in it.
// words: the page's words for an input's reset and a value's label; say:
// phrases.js's, which fills them.
export function liveSourceHtml(source, { inputs, values, matrices, draws, places }, words, say) {
  const highlighted = hljs.highlight(source, { language: 'cpp', ignoreIllegals: true }).value;
  let html = '';
  let offset = 0; // in the source
  let skipUntil = -1;
  let closeAt = -1; // where a call's button ends
  let next = 0;
  const placeAt = () => {
    while (next < places.length && (places[next].start ?? places[next].at) === offset) {
      const place = places[next];
      next += 1;
      if (place.kind === 'input') {
        const input = inputs[place.input];
        const id = `live-${place.input}`;
        // (say gives HTML: its values escaped, quotes too.)
        const reset = say(words.liveResetOne, { name: input.label });
        html +=
          `<input class="live" id="${id}" type="text" inputmode="decimal" role="spinbutton" spellcheck="false" autocomplete="off"` +
          ` aria-label="${escapeHtml(input.label)}" aria-valuenow="${input.original}"` +
          ` data-input="${place.input}" data-name="${escapeHtml(input.name)}" value="${escapeHtml(input.text)}" size="${input.text.length}">` +
          `<button type="button" class="reset" data-input="${place.input}" aria-label="${reset}" title="${reset}" hidden>↺</button>`;
        skipUntil = place.end;
      } else if (place.kind === 'call') {
        const { call, line, lines } = matrices[place.matrix];
        const label = say(words.liveShowMatrix, { call, line });
        html += `<button type="button" class="call" data-call="${call}" data-line="${line}" data-lines="${lines}" aria-expanded="false" aria-controls="live-matrix" title="${label}" aria-label="${label}">`;
        closeAt = place.end;
      } else if (place.kind === 'draw') {
        const { call, line, lines, object } = draws[place.draw];
        const label = object
          ? say(words.liveFollowVertex, {
              call,
              object: object
                .slice(0, 2)
                .map((each) => formatNumber(each, { single: false, decimal: words.liveDecimal }))
                .join(words.liveListSeparator),
              line,
            })
          : say(words.liveFollowPoint, { call, line });
        html += `<button type="button" class="call vertex" data-call="${call}" data-line="${line}" data-lines="${lines}" aria-expanded="false" aria-controls="live-vertex" title="${label}" aria-label="${label}">`;
        closeAt = place.end;
      } else {
        const value = values[place.value];
        // (Not a live region: it changes with every frame.)
        html += `<output class="now" data-value="${place.value}" aria-live="off" aria-label="${say(words.liveValueNow, {
          name: value.label,
          line: value.line,
        })}"></output>`;
      }
    }
  };
  for (let i = 0; i < highlighted.length;) {
    if (highlighted[i] === '<') {
      const end = highlighted.indexOf('>', i) + 1;
      html += highlighted.slice(i, end);
      i = end;
      continue;
    }
    let character = highlighted[i];
    if (character === '&') {
      character = highlighted.slice(i, highlighted.indexOf(';', i) + 1);
    }
    placeAt();
    if (offset >= skipUntil) {
      html += character;
    }
    offset += 1;
    i += character.length;
    // A call's name is one token, in one of the highlighter's spans: its
    // button closes right after its last letter, inside that span.
    if (offset === closeAt) {
      html += '</button>';
      closeAt = -1;
    }
  }
  placeAt();
  if (offset !== source.length || next !== places.length) {
    throw new Error(`the highlighted source was followed to ${offset} of ${source.length} characters`);
  }
  return html;
}
