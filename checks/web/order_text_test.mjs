// The order of a function's calls as the address writes it
// (web/pages/scripts/order-text.js), read and written in Node: what the
// page and the site's builder both take, and what each refuses; and the
// functions the builder finds to order in the programs' own sources
// (web/pages/live-order.mjs).
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { describe, test } from 'node:test';

import { orderedFunctions, orderOf, orderProblem } from '../../web/pages/live-order.mjs';
import { commonRun, readOrder, writeOrder } from '../../web/pages/scripts/order-text.js';

const sourceOf = (program) => readFileSync(new URL(`../../${program}/${program}.cpp`, import.meta.url), 'utf8');

// Gableshift's Desenha: thirteen statements, then glFlush, which ends the
// frame.
const units = Array.from({ length: 14 }, (_, i) => ({ id: i + 1, fixed: i === 13 }));
const all = (...middle) =>
  ['1', '2', '3', '4', ...middle, '5', '6', '7', '8', '9', '10', '11', '12', '13', '14'].join(',');

describe('an order the address gives', () => {
  const read = [
    ["the program's own", all(), 14],
    ['a unit switched off', all().replace(',12,', ',~12,'), 14],
    ['a call added', all('glRotatef(30;0;0;1)'), 15],
    ['a call added, with spaces and a float suffix', all('glTranslatef( 0 ; -7.25f ; 0 )'), 15],
    ['a call with no arguments, written with a space', all('glLoadIdentity( )'), 15],
    ['a mode by name', all('glMatrixMode(GL_PROJECTION)'), 15],
  ];
  for (const [what, text, count] of read) {
    test(`is read: ${what}`, () => {
      const { items } = readOrder(text, units);
      assert.ok(items, `${text} was refused: ${JSON.stringify(readOrder(text, units))}`);
      assert.equal(items.length, count);
    });
  }

  test('is written back as it was read', () => {
    const text = all('~glRotatef(-30;0;0;1)', 'glMatrixMode(GL_MODELVIEW)', 'glScalef(1;0.5;1)').replace(',3,', ',~3,');
    assert.equal(writeOrder(readOrder(text, units).items), text);
    assert.deepEqual(readOrder(all('glScalef(1;0.5f;1)'), units).items[4], {
      add: 'glScalef',
      args: [1, 0.5, 1],
      off: false,
    });
  });

  const refused = [
    ['a unit it has not', all().replace(',13,', ',99,'), { part: '99', why: 'unknown' }],
    ['a unit twice', all().replace(',2,', ',1,'), { part: '1', why: 'twice' }],
    ['units left out', '1,2,3', { missing: [4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14] }],
    ['a call no page can add', all('glFrustum(1;2;3;4;5;6)'), { part: 'glFrustum(1;2;3;4;5;6)', why: 'unknown' }],
    ['a name of Object', all('constructor()'), { part: 'constructor()', why: 'unknown' }],
    ['too few numbers', all('glRotatef(30;0;1)'), { part: 'glRotatef(30;0;1)', why: 'unknown' }],
    ['not a number', all('glRotatef(a;0;0;1)'), { part: 'glRotatef(a;0;0;1)', why: 'unknown' }],
    ['an infinite number', all('glRotatef(1e999;0;0;1)'), { part: 'glRotatef(1e999;0;0;1)', why: 'unknown' }],
    [
      'a mode GL has but the page does not add',
      all('glMatrixMode(GL_TEXTURE)'),
      { part: 'glMatrixMode(GL_TEXTURE)', why: 'unknown' },
    ],
    ['the call that ends the frame moved', '1,2,3,4,5,6,7,8,9,10,11,12,14,13', { part: '14', why: 'ends' }],
    ['the call that ends the frame switched off', '1,2,3,4,5,6,7,8,9,10,11,12,13,~14', { part: '~14', why: 'ends' }],
    ['nothing at all', '', { part: '', why: 'unknown' }],
    // (The comma separates the calls: a decimal comma, as Portuguese
    // writes one, breaks the call it is in.)
    ['a decimal comma', all('glScalef(1;0,5;1)'), { part: 'glScalef(1;0', why: 'unknown' }],
  ];
  for (const [what, text, said] of refused) {
    test(`is refused, and says why: ${what}`, () => {
      assert.deepEqual(readOrder(text, units), said, `for ${text}`);
    });
  }
});

describe('the fewest edits from one list to another', () => {
  test('keep the longest common run, and take out before they put in', () => {
    assert.deepEqual(commonRun(['a', 'b', 'c'], ['b', 'a', 'c']), [
      { kind: 'out', i: 0 },
      { kind: 'same', i: 1, j: 0 },
      { kind: 'in', j: 1 },
      { kind: 'same', i: 2, j: 2 },
    ]);
    assert.deepEqual(commonRun([], ['x']), [{ kind: 'in', j: 0 }]);
    assert.deepEqual(commonRun(['x'], []), [{ kind: 'out', i: 0 }]);
  });
});

describe("the functions the programs' pages order", () => {
  test('are the display callback and the function that sets the projection at a reshape', () => {
    const named = (program) => orderedFunctions(sourceOf(program)).map((each) => `${each.callback} ${each.function}`);
    assert.deepEqual(named('spinwire'), ['display Desenha', 'reshape EspecificaParametrosVisualizacao']);
    assert.deepEqual(named('gableshift'), ['display Desenha', 'reshape AlteraTamanhoJanela']);
  });

  // gableshift's reshape: what the page does not make stays in place, with
  // the names it sets; the if that chooses the bounds is one unit.
  const reshape = orderedFunctions(sourceOf('gableshift')).find((each) => each.callback === 'reshape');
  test("keep in place the statements that are not the page's to make", () => {
    assert.deepEqual(
      reshape.units.map((unit) => [unit.line, unit.last, unit.inPlace, unit.sets.join()]),
      [
        [94, 96, true, 'h'],
        [97, 97, true, ''],
        [99, 99, false, ''],
        [100, 100, false, ''],
        [107, 107, true, 'limite'],
        [108, 108, true, 'largura'],
        [109, 115, false, ''],
      ]
    );
  });

  const read = [
    ["glMatrixMode after the bounds' if", '1,2,4,5,6,7,3'],
    ['glLoadIdentity switched off', '1,2,3,~4,5,6,7'],
    ['a push added after the if', '1,2,3,4,5,6,7,glPushMatrix()'],
  ];
  for (const [what, text] of read) {
    test(`is an order of the reshape's: ${what}`, () => {
      assert.ok(readOrder(text, reshape.units).items, JSON.stringify(readOrder(text, reshape.units)));
    });
  }
  const refused = [
    ['a statement in place switched off', '~1,2,3,4,5,6,7', { part: '~1', why: 'inPlace' }],
    ['two statements in place swapped', '2,1,3,4,5,6,7', { part: '1', why: 'inPlace' }],
    ['the if put before the bounds it uses', '1,2,3,4,7,5,6', { part: '7', why: 'crosses', name: 'limite' }],
    ['the if put before largura', '1,2,3,4,5,7,6', { part: '7', why: 'crosses', name: 'largura' }],
    ["the projection's mode put before glViewport", '1,3,2,4,5,6,7', { part: '3', why: 'passes' }],
  ];
  for (const [what, text, said] of refused) {
    test(`is no order of the reshape's: ${what}`, () => {
      const { by, ...why } = readOrder(text, reshape.units);
      assert.deepEqual(why, said, `for ${text}`);
      if (said.why === 'crosses') {
        assert.ok(by && by.sets.includes(said.name), `the statement said to set ${said.name}: ${JSON.stringify(by)}`);
      }
      if (said.why === 'passes') {
        assert.equal(by && by.line, 97, `the GL call passed: ${JSON.stringify(by)}`);
      }
    });
  }

  test('is said by the builder with the statement that sets the name', () => {
    assert.equal(
      orderProblem('1,2,3,4,7,5,6', reshape),
      '7 uses limite, which the statement on line 107 sets: it stays on the same side of it'
    );
  });

  test("read from a changed source: the reshape's order, and one refused where a statement in place moves", () => {
    const source = sourceOf('gableshift');
    const mode = '    glMatrixMode(GL_PROJECTION);\n';
    const moved = source.replace(mode, '').replace('    }\n}\n\nvoid Teclado', `    }\n${mode}}\n\nvoid Teclado`);
    assert.deepEqual(orderOf(source, moved), [['AlteraTamanhoJanela', '1,2,4,5,6,7,3']]);
    // (The page could make that order of the calls, but not of what it
    // does not make: the builder refuses to offer it.)
    const declared = '    const int largura = (w > 0) ? w : 1;\n';
    const early = source
      .replace(declared, '')
      .replace('    glViewport(0, 0, w, h);', `${declared}    glViewport(0, 0, w, h);`);
    const [[name, order]] = orderOf(source, early);
    assert.equal(`${name}=${order}`, 'AlteraTamanhoJanela=1,6,2,3,4,5,7');
    assert.match(orderProblem(order, reshape), /^2 is no call the page makes/);
  });
});

// A display callback of a program of one's own, as a teacher might write
// one: what the page can order in it, and what makes it one the page does
// not order.
describe("what a display callback's statements let the page order", () => {
  const program = (body) =>
    `void Desenha()\n{\n${body}\n}\n\nvoid Casa()\n{\n}\n\nint main()\n{\n    glutDisplayFunc(Desenha);\n}\n`;
  const units = (body) => orderedFunctions(program(body)).find((each) => each.callback === 'display')?.units;

  test('a GL call the page does not make stays in place, and no call passes it', () => {
    const found = units('    glClearColor(1.0f, 0.0f, 0.0f, 1.0f);\n    glClear(GL_COLOR_BUFFER_BIT);\n    glFlush();');
    assert.deepEqual(
      found.map((unit) => [unit.call, unit.inPlace, unit.barrier]),
      [
        ['glClearColor', true, true],
        ['glClear', false, false],
        ['glFlush', false, false],
      ]
    );
    assert.equal(readOrder('2,1,3', found).why, 'passes');
    assert.equal(readOrder('1,~2,3', found).items.length, 3);
  });

  test('a variable set with +=, ++ or a declaration in braces is seen as set', () => {
    for (const statement of ['a += 5.0f;', 'a++;', '--a;', 'float a{5.0f};', 'const float a(5.0f);']) {
      const found = units(`    ${statement}\n    glTranslatef(a, 0.0f, 0.0f);\n    glFlush();`);
      assert.deepEqual(found[0].sets, ['a'], statement);
      assert.equal(readOrder('2,1,3', found).why, 'crosses', statement);
    }
  });

  const unordered = [
    ["a call of the program's own, whose calls are on its own lines", '    Casa();\n    glFlush();'],
    [
      'a statement that makes a call and sets a variable',
      '    if (a > 0) {\n        a = 1;\n        glTranslatef(a, 0.0f, 0.0f);\n    }\n    glFlush();',
    ],
    ['a loop', '    for (int i = 0; i < 2; ++i) {\n        glTranslatef(1.0f, 0.0f, 0.0f);\n    }\n    glFlush();'],
  ];
  for (const [what, body] of unordered) {
    test(`is none the page orders, with ${what}`, () => {
      assert.equal(units(body), undefined);
    });
  }
});
