// The exercises (exercises/exercises.json), each answered in its program's
// live source and checked by running it. The file's form is a JSON Schema,
// exercises/exercises.schema.json, which the file names (so that a
// teacher's editor checks an entry as it is typed) and which is checked
// here with ajv; what a schema cannot know (that a number, a vertex or a
// chapter is one the course has) is checked here too, each fault named
// with its exercise.
import { readFileSync } from 'node:fs';
import { join } from 'node:path';

import Ajv2020 from 'ajv/dist/2020.js';

import { orderAsNumber, orderProblem } from '../live-order.mjs';
import { escapeHtml } from '../scripts/phrases.js';
import { clipPlanes } from '../scripts/pipeline.js';
import { windowSizes } from './program-page.mjs';
import { asScriptJson, fill } from './template.mjs';

// The exercises, checked against the schema and against the programs'
// live sources (sitesOf: each program's, as live-source.mjs finds them).
export function readExercises(project, { programs, sitesOf, ordersOf }) {
  const file = join(project, 'exercises', 'exercises.json');
  const data = JSON.parse(readFileSync(file, 'utf8'));
  const schema = JSON.parse(readFileSync(join(project, 'exercises', 'exercises.schema.json'), 'utf8'));
  const validate = new Ajv2020({ allErrors: true }).compile(schema);
  if (!validate(data)) {
    const said = validate.errors.map((error) => {
      const at = /^\/exercises\/(\d+)(.*)$/.exec(error.instancePath);
      const name = at && data.exercises[Number(at[1])]?.name;
      return `  ${name ? `"${name}"${at[2]}` : error.instancePath || '(the file)'}: ${error.message}`;
    });
    throw new Error(`exercises/exercises.json is not as exercises.schema.json has it:\n${said.join('\n')}`);
  }
  const exercises = data.exercises;
  // What a reader may change in each program: its numbers, and the order
  // of each function's calls the page orders, by the function's name
  // (ordersOf: each program's, as live-order.mjs finds them).
  const changeable = Object.fromEntries(
    programs.map((program) => [program, [...sitesOf[program].inputs, ...ordersOf[program].map(orderAsNumber)]])
  );
  const orderNamed = (program, name) => ordersOf[program].find((order) => order.function === name);
  const inputNames = Object.fromEntries(
    programs.map((program) => [program, changeable[program].map(({ name }) => name)])
  );
  // A vertex as the page's address names it: x,y (with @n for the nth of
  // the same) for a glVertex2f the source has, x,y,z for the teapot's.
  const vertexNamed = (program, name) => {
    const [coordinates, nth = '1'] = name.split('@');
    const numbers = coordinates.split(',').map(Number);
    const draws = sitesOf[program].draws;
    if (numbers.length === 3 && !name.includes('@')) {
      return numbers.every(Number.isFinite) && draws.some((draw) => !draw.object);
    }
    const same = draws.filter((draw) => draw.object && draw.object[0] === numbers[0] && draw.object[1] === numbers[1]);
    return numbers.length === 2 && Number(nth) >= 1 && Number(nth) <= same.length;
  };
  const names = new Set();
  for (const exercise of exercises) {
    const fault = (what) => {
      throw new Error(`exercises/exercises.json, "${exercise.name}": ${what}`);
    };
    if (names.has(exercise.name)) {
      fault('each exercise needs a name of its own');
    }
    names.add(exercise.name);
    for (const numbers of [
      exercise.start,
      exercise.answer,
      ...exercise.wrong.map((wrong) => wrong.try),
      ...exercise.tried.map((tried) => tried.try),
    ]) {
      for (const [name, value] of Object.entries(numbers || {})) {
        if (!inputNames[exercise.program].includes(name)) {
          fault(
            `${name}: ${exercise.program}'s live source has no such number (it has ${inputNames[exercise.program].join(', ')})`
          );
        }
        const order = orderNamed(exercise.program, name);
        const isOrder = Boolean(order);
        if (isOrder !== (typeof value === 'string')) {
          fault(
            `${name}: ${isOrder ? 'the order of the calls is given as text, as the address writes it' : 'a number is given as a number, not as text'}`
          );
        }
        const problem = isOrder && orderProblem(value, order);
        if (problem) {
          fault(`${name}=${value}: ${problem}`);
        }
      }
    }
    for (const condition of [...exercise.right, ...exercise.wrong.flatMap((wrong) => wrong.when)]) {
      const said = JSON.stringify(condition);
      if ('vertex' in condition && !vertexNamed(exercise.program, condition.vertex)) {
        fault(`${said}: ${exercise.program} draws no vertex ${condition.vertex}`);
      }
      if (condition.volume === 'heightAtOrigin' && !vertexNamed(exercise.program, '0,0,0')) {
        fault(`${said}: ${exercise.program} draws no model about the origin to measure the volume at`);
      }
      for (const kind of ['off', 'added']) {
        if (kind in condition && !orderNamed(exercise.program, condition[kind])) {
          fault(
            `${said}: the functions whose calls ${exercise.program}'s page orders are ${ordersOf[exercise.program].map((order) => order.function).join(', ')}`
          );
        }
      }
      if ('argument' in condition && !inputNames[exercise.program].includes(condition.argument)) {
        fault(`${said}: ${exercise.program}'s live source has no number ${condition.argument}`);
      }
      if (countsInPixels(condition) && !exercise.size) {
        fault(`${said}: a condition in the window's pixels needs the exercise's size`);
      }
      if (
        condition.scene === 'cut' &&
        'is' in condition &&
        !condition.is.every((plane) => clipPlanes.includes(plane))
      ) {
        fault(`${said}: the clip planes are ${clipPlanes.join(', ')}`);
      }
    }
    if (exercise.size && ![...exercise.right, ...exercise.wrong.flatMap((wrong) => wrong.when)].some(countsInPixels)) {
      fault("size: no condition counts in the window's pixels, and the exercise holds at any size");
    }
    // An exercise that lets the calls be ordered asks that every push keep
    // its pop: an answer that leaves one draws right at first, and fills
    // the stack a frame at a time.
    const ordersCalls =
      Array.isArray(exercise.changes) && exercise.changes.some((name) => orderNamed(exercise.program, name));
    if (ordersCalls && !exercise.right.some((condition) => condition.stack === 'modelview' && condition.is === 1)) {
      fault(
        'an exercise that lets the calls be ordered asks for the modelview stack to hold 1 matrix once the frame is drawn'
      );
    }
    holdsWhatItAsks(exercise, changeable[exercise.program], fault);
  }
  return exercises;
}

// Whether a condition is measured in the window's pixels, which only a
// window of one size has.
function countsInPixels(condition) {
  return (
    (condition.at === 'window' && 'vertex' in condition) ||
    (['bottom', 'top', 'left', 'right'].includes(condition.scene) && condition.at !== 'ndc')
  );
}

// What an exercise asks must be said, and held: its tolerances and its
// window's size in its task, in each language; its answer and every answer
// its tests try changing only what the task lets change (but those tried
// for changing another); a plane it asks to cut one it lets cut; and the
// tests' answers of each kind that catch a check that does not hold it.
function holdsWhatItAsks(exercise, inputs, fault) {
  const start = exercise.start || {};
  const original = Object.fromEntries(inputs.map((input) => [input.name, input.original]));
  const changed = (numbers) =>
    Object.keys(numbers).filter((name) => numbers[name] !== (name in start ? start[name] : original[name]));
  const allowed = (name) => exercise.changes === 'any' || exercise.changes.includes(name);
  if (exercise.changes !== 'any') {
    for (const name of exercise.changes) {
      if (!(name in original)) {
        fault(
          `changes ${name}: ${exercise.program}'s live source has no such number (it has ${Object.keys(original).join(', ')})`
        );
      }
    }
  }
  const tries = [
    ['the answer', exercise.answer, false],
    ...exercise.wrong.map((wrong) => [`the wrong answer ${JSON.stringify(wrong.try)}`, wrong.try, false]),
    ...exercise.tried.map((tried) => [
      `the ${tried.is} answer ${JSON.stringify(tried.try)}`,
      tried.try,
      tried.is === 'changes',
    ]),
  ];
  for (const [what, numbers, changesAnother] of tries) {
    const others = changed(numbers).filter((name) => !allowed(name));
    if (changesAnother && !others.length) {
      fault(`${what} is tried for changing a number the task does not let change, and changes none`);
    }
    if (!changesAnother && others.length) {
      fault(`${what} changes ${others.join(', ')}, which the task does not let change (changes)`);
    }
  }
  if (!changed(exercise.answer).length) {
    fault('the answer changes no number');
  }
  for (const condition of exercise.right) {
    // (A stack's depth, and the calls switched off, are counts: what is
    // asked, or not.)
    const counted = 'stack' in condition || 'off' in condition || 'added' in condition;
    if (counted && 'within' in condition) {
      fault(`${JSON.stringify(condition)}: a count is asked for exactly (no within)`);
    }
    if (!counted && (typeof condition.is === 'number' || (Array.isArray(condition.is) && condition.scene !== 'cut'))) {
      if (!('within' in condition)) {
        fault(`${JSON.stringify(condition)}: a number asked for needs its tolerance (within)`);
      }
    }
    if ('has' in condition && !exercise.mayCut.includes(condition.has)) {
      fault(`${JSON.stringify(condition)}: the ${condition.has} plane must cut, but mayCut does not let it`);
    }
  }
  for (const language of ['en', 'pt-BR']) {
    const task = exercise[language].task;
    const decimal = language === 'en' ? '.' : ',';
    for (const condition of exercise.right) {
      const within = 'within' in condition && String(condition.within).replace('.', decimal);
      // (The number itself, not a part of another: 1 is not in 0.01.)
      const said = within && new RegExp(`(^|[^\\d.,])${within.replace('.', '\\.')}(?![\\d]|[.,]\\d)`);
      if (within && !said.test(task)) {
        fault(`${language}: the task does not say the tolerance ${within} of ${JSON.stringify(condition)}`);
      }
    }
    if (exercise.size && !task.includes(`${exercise.size[0]} × ${exercise.size[1]}`)) {
      fault(`${language}: the task counts in pixels, and does not say the window's size, ${exercise.size.join(' × ')}`);
    }
  }
  const kinds = new Set(exercise.tried.map((tried) => tried.is));
  if (!kinds.has('outside')) {
    fault('tried has no answer just outside a tolerance ("outside")');
  }
  if (exercise.changes !== 'any' && !kinds.has('changes')) {
    fault('tried has no answer that changes a number the task does not let change ("changes")');
  }
  const resized = exercise.tried.some((tried) => tried.size && tried.is === 'right');
  if (!exercise.size && !resized) {
    fault('tried has no right answer at another window size, which an exercise of any size must take');
  }
  if (exercise.size && exercise.tried.some((tried) => tried.size)) {
    fault("tried gives a window size, but the exercise's is fixed (size)");
  }
  for (const tried of exercise.tried.filter((each) => each.size)) {
    if (!windowSizes.some(([width, height]) => width === tried.size[0] && height === tried.size[1])) {
      fault(
        `tried at ${tried.size.join(' × ')}: the size buttons give ${windowSizes.map((size) => size.join(' × ')).join(', ')}`
      );
    }
  }
}

// An exercise's address, from the program's page: the exercise, and the
// numbers to start with (or the answer's, over them).
export function exerciseQuery(exercise, numbers = exercise.start) {
  const pairs = Object.entries(numbers || {}).map(
    ([name, value]) => `${encodeURIComponent(name)}=${encodeURIComponent(String(value))}`
  );
  return [`exercise=${exercise.name}`, ...pairs].join('&');
}

// The exercise panel of a program's page, filled by exercises.js with
// the one the address names.
export function exerciseSection({ words, exercises }, language, program, chapters) {
  const w = words[language];
  const own = exercises
    .filter((exercise) => exercise.program === program)
    .map((exercise) => {
      const chapter = chapters.find((each) => each.file === exercise.chapter);
      if (!chapter) {
        throw new Error(`exercises/exercises.json, "${exercise.name}": the notes have no chapter ${exercise.chapter}`);
      }
      return {
        name: exercise.name,
        size: exercise.size || null,
        changes: exercise.changes,
        start: exercise.start || {},
        mayCut: exercise.mayCut,
        title: exercise[language].title,
        task: exercise[language].task,
        hints: exercise[language].hints,
        answerText: exercise[language].answer,
        answerQuery: exerciseQuery(exercise, { ...exercise.start, ...exercise.answer }),
        chapterPage: chapter.page,
        chapterTitle: chapter.text,
        right: exercise.right,
        wrong: exercise.wrong.map(({ when, [language]: says }) => ({ when, says })),
      };
    });
  return {
    html:
      fill('exercise', {
        check: w.exerciseCheck,
        asks: w.exerciseAsks,
        hint: w.exerciseHint,
        showAnswer: w.exerciseShowAnswer,
        answerLink: w.exerciseAnswerLink,
      }) + '\n',
    script: `<script type="application/json" id="exercises">${asScriptJson(own)}</script>\n`,
  };
}

// A chapter's exercises, as links to the program's page with each.
export function exerciseList({ words, exercises }, language, chapter) {
  const w = words[language];
  const own = exercises.filter((exercise) => exercise.chapter === chapter.file);
  if (!own.length) {
    return '';
  }
  const items = own
    .map(
      (exercise) =>
        `<li><a href="programs/${exercise.program}.html?${escapeHtml(exerciseQuery(exercise))}">${escapeHtml(exercise[language].title)}</a> (<code>${exercise.program}</code>): ${escapeHtml(exercise[language].task)}</li>`
    )
    .join('\n');
  return `<section class="exercises" aria-labelledby="exercises">
<h2 id="exercises">${w.exercisesHeading}</h2>
<p>${w.exercisesIntro}</p>
<ol>
${items}
</ol>
</section>
`;
}
