// The exercises' file as a teacher writes it: the project's own passes,
// and each fault a teacher may make is refused, naming the exercise and
// what is wrong (web/pages/site/exercises.mjs, with the file's JSON
// Schema, exercises/exercises.schema.json, and the programs' sources).
//
//     node --test checks/web/exercises_file_test.mjs
import assert from 'node:assert/strict';
import { cpSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { after, describe, it } from 'node:test';
import { fileURLToPath } from 'node:url';

import { orderedFunctions } from '../../web/pages/live-order.mjs';
import { findLiveSites } from '../../web/pages/live-source.mjs';
import { readExercises } from '../../web/pages/site/exercises.mjs';

const project = fileURLToPath(new URL('../..', import.meta.url));
const programs = ['spinwire', 'gableshift'];
const sourceOf = (program) => readFileSync(join(project, program, `${program}.cpp`), 'utf8');
const sitesOf = Object.fromEntries(programs.map((program) => [program, findLiveSites(sourceOf(program))]));
const ordersOf = Object.fromEntries(programs.map((program) => [program, orderedFunctions(sourceOf(program))]));
const real = JSON.parse(readFileSync(join(project, 'exercises', 'exercises.json'), 'utf8'));

// A project of its own whose exercises' file is the real one changed.
const scratch = mkdtempSync(join(tmpdir(), 'exercises-file-'));
after(() => rmSync(scratch, { recursive: true }));
function readChanged(change) {
  const data = structuredClone(real);
  change(data.exercises[0], data);
  const folder = mkdtempSync(join(scratch, 'project-'));
  cpSync(join(project, 'exercises', 'exercises.schema.json'), join(folder, 'exercises', 'exercises.schema.json'));
  writeFileSync(join(folder, 'exercises', 'exercises.json'), JSON.stringify(data));
  return () => readExercises(folder, { programs, sitesOf, ordersOf });
}

describe("the exercises' file", () => {
  it('as the project has it, is read, every exercise', () => {
    assert.equal(readExercises(project, { programs, sitesOf, ordersOf }).length, real.exercises.length);
  });

  const faults = [
    [
      'a vertex measured with no stage',
      (e) => delete e.right[0].at,
      /"door-corner-at-origin"\/right\/0: must match exactly one schema/,
    ],
    ['a misspelt field', (e) => (e.rigth = e.right), /"door-corner-at-origin": must NOT have additional properties/],
    [
      'a comparison with nothing',
      (e) => delete e.right[0].is,
      /"door-corner-at-origin"\/right\/0: must match a schema in anyOf/,
    ],
    [
      'a stage the pipeline has not',
      (e) => (e.right[0].at = 'screen'),
      /right\/0\/at: must be equal to one of the allowed values/,
    ],
    ['no Portuguese', (e) => delete e['pt-BR'], /must have required property 'pt-BR'/],
    ['a hint left empty', (e) => (e.en.hints = []), /en\/hints: must NOT have fewer than 1 items/],
    [
      'a number as text',
      (e) => (e.answer['glTranslatef.x'] = '3.4641'),
      /glTranslatef\.x: a number is given as a number, not as text/,
    ],
    [
      'an order given as a number',
      (e, data) => (data.exercises.find((each) => each.name === 'roof-moves-with-the-body').answer.Desenha = 13),
      /"roof-moves-with-the-body": Desenha: the order of the calls is given as text, as the address writes it/,
    ],
    [
      'an order that leaves calls out',
      (e, data) => (data.exercises.find((each) => each.name === 'roof-moves-with-the-body').answer.Desenha = '1,2,3'),
      /Desenha=1,2,3: it leaves out 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14/,
    ],
    [
      'an order with a call the page cannot add',
      (e, data) =>
        (data.exercises.find((each) => each.name === 'whole-house-turned').answer.Desenha =
          '1,2,glFrustum(1;2;3;4;5;6),3,4,5,6,7,8,9,10,11,12,13,14'),
      /glFrustum\(1;2;3;4;5;6\) is no call the page can make there/,
    ],
    [
      'an order that moves the call that ends the frame',
      (e, data) =>
        (data.exercises.find((each) => each.name === 'whole-house-turned').answer.Desenha =
          '1,2,3,4,5,6,7,8,9,10,11,12,14,13'),
      /14 ends the frame: it stays last, and on/,
    ],
    [
      'an exercise on order that does not ask for the stack',
      (e, data) => {
        const exercise = data.exercises.find((each) => each.name === 'whole-house-turned');
        exercise.right = exercise.right.filter((condition) => !('stack' in condition));
      },
      /asks for the modelview stack to hold 1 matrix once the frame is drawn/,
    ],
    [
      'the calls switched off counted in another function',
      (e, data) =>
        (data.exercises
          .find((each) => each.name === 'door-upright-by-adding-a-call')
          .right.find((condition) => 'off' in condition).off = 'Inicializa'),
      /the functions whose calls gableshift's page orders are Desenha, AlteraTamanhoJanela/,
    ],
    [
      "a stack's depth given a tolerance",
      (e, data) => (data.exercises.find((each) => each.name === 'whole-house-turned').right.at(-1).within = 0.5),
      /a count is asked for exactly \(no within\)/,
    ],
    [
      'an order changed where the task lets only numbers change',
      (e) => (e.tried[0].try.Desenha = '1,2,3,4,5,6,7,8,9,10,11,13,12,14'),
      /changes Desenha, which the task does not let change/,
    ],
    ['a name in capitals', (e) => (e.name = 'Door'), /\/name: must match pattern/],
    ['two of one name', (e, data) => (data.exercises[1].name = e.name), /each exercise needs a name of its own/],
    [
      'a number the program lacks',
      (e) => (e.answer.glScalef = 2),
      /glScalef: gableshift's live source has no such number/,
    ],
    ['a vertex the program lacks', (e) => (e.right[0].vertex = '-4,1'), /gableshift draws no vertex -4,1/],
    [
      'an argument the program lacks',
      (e) => (e.right[0] = { argument: 'fovy', is: 1 }),
      /gableshift's live source has no number fovy/,
    ],
    // What a check must hold, and say.
    ['no numbers the task lets change', (e) => delete e.changes, /must have required property 'changes'/],
    ['no planes the picture may be cut at', (e) => delete e.mayCut, /must have required property 'mayCut'/],
    [
      'a number to change the program lacks',
      (e) => e.changes.push('glScalef.x'),
      /changes glScalef\.x: gableshift's live source has no such number/,
    ],
    [
      'an answer that changes what the task does not let change',
      (e) => (e.answer.limite = 20),
      /the answer changes limite, which the task does not let change/,
    ],
    [
      'an answer tried for changing another number that changes none',
      (e) => (e.tried.find((tried) => tried.is === 'changes').try = { 'glTranslatef.x': 1 }),
      /the changes answer \{"glTranslatef.x":1\} is tried for changing a number the task does not let change, and changes none/,
    ],
    ['a number asked for with no tolerance', (e) => delete e.right[0].within, /a number asked for needs its tolerance/],
    [
      'a tolerance the task does not say',
      (e) => (e['pt-BR'].task = e['pt-BR'].task.replace('0,1', 'um décimo')),
      /pt-BR: the task does not say the tolerance 0,1/,
    ],
    [
      "a window's pixels with no size",
      (e) => (e.right[0] = { vertex: '-4,0', at: 'window', is: [225, 225], within: 1 }),
      /a condition in the window's pixels needs the exercise's size/,
    ],
    [
      "a wrong answer known by the window's pixels with no size",
      (e) => (e.wrong[0].when = [{ scene: 'right', atLeast: 450 }]),
      /\{"scene":"right","atLeast":450\}: a condition in the window's pixels needs the exercise's size/,
    ],
    [
      'a size the task does not say',
      (e, data) => {
        const sized = data.exercises.find((each) => each.name === 'house-twice-as-large');
        sized.en.task = sized.en.task.replace('450 × 450', 'square');
      },
      /"house-twice-as-large": en: the task counts in pixels, and does not say the window's size, 450 × 450/,
    ],
    [
      'a plane that must cut and may not',
      (e, data) => (data.exercises.find((each) => each.name === 'near-plane-through-the-origin').mayCut = ['left']),
      /the near plane must cut, but mayCut does not let it/,
    ],
    [
      'a height of the volume where no model is about the origin',
      (e) => e.right.push({ volume: 'heightAtOrigin', is: 1, within: 0.1 }),
      /gableshift draws no model about the origin/,
    ],
    [
      'no answer just outside a tolerance',
      (e) => (e.tried = e.tried.filter((tried) => tried.is !== 'outside')),
      /tried has no answer just outside a tolerance/,
    ],
    [
      'no answer that changes another number',
      (e) => (e.tried = e.tried.filter((tried) => tried.is !== 'changes')),
      /tried has no answer that changes a number the task does not let change/,
    ],
    [
      'no right answer at another size',
      (e) => (e.tried = e.tried.filter((tried) => !tried.size)),
      /tried has no right answer at another window size/,
    ],
    [
      'a tolerance found only inside another number',
      (e, data) => {
        const lens = data.exercises.find((each) => each.name === 'wider-lens-same-size');
        lens.en.task = lens.en.task.replace(', within 1 unit', '');
      },
      /"wider-lens-same-size": en: the task does not say the tolerance 1 of \{"volume":"heightAtOrigin"/,
    ],
    [
      'a size where nothing counts in pixels',
      (e) => {
        e.size = [450, 450];
        e.en.task += ' In this 450 × 450 window.';
        e['pt-BR'].task += ' Nesta janela de 450 × 450.';
      },
      /size: no condition counts in the window's pixels/,
    ],
    [
      'a window size no button gives',
      (e) => (e.tried.find((tried) => tried.size).size = [500, 500]),
      /tried at 500 × 500: the size buttons give 450 × 450, 900 × 450, 450 × 900/,
    ],
    [
      'a number tried that the program lacks',
      (e) => (e.tried[0].try.glScalef = 2),
      /glScalef: gableshift's live source has no such number/,
    ],
    [
      'a plane the clipper has not',
      (e) => e.right.push({ scene: 'cut', is: ['middle'] }),
      /the clip planes are left, right, bottom, top, near, far/,
    ],
    [
      'a kind of answer the tests do not know',
      (e) => (e.tried[0].is = 'nearly'),
      /tried\/0\/is: must be equal to one of the allowed values/,
    ],
  ];
  for (const [fault, change, said] of faults) {
    it(`is refused, and says so, with ${fault}`, () => {
      assert.throws(readChanged(change), said);
    });
  }
});
