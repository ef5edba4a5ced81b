// The exercises are written as the notes of their language are: a point's
// coordinates, the decimal mark, the trigonometric functions and the
// names of gluPerspective's planes. Code in a text (a call with its
// arguments, an assignment) keeps C's form, as the notes' code does.
//
//     node exercise_words_test.mjs [EXERCISES.json]
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { test } from 'node:test';
import { fileURLToPath } from 'node:url';

const here = dirname(fileURLToPath(import.meta.url));
const path = process.argv[2] || join(here, '../../exercises/exercises.json');
const { exercises } = JSON.parse(readFileSync(path, 'utf8'));

// Every text a learner reads, in a language, with where it is.
function textsOf(language) {
  const texts = [];
  for (const exercise of exercises) {
    const words = exercise[language];
    for (const key of ['title', 'task', 'answer']) {
      texts.push({ where: `${exercise.name} ${key}`, text: words[key] });
    }
    words.hints.forEach((hint, index) => texts.push({ where: `${exercise.name} hint ${index + 1}`, text: hint }));
    exercise.wrong.forEach((wrong, index) =>
      texts.push({ where: `${exercise.name} wrong answer ${index + 1}`, text: wrong[language] })
    );
  }
  return texts;
}

// The text with its code taken out: GL's calls with their arguments,
// gluLookAt(0.0, 30.0, ...), and assignments, limite = 20.0. (A function
// of maths, tan(fovy / 2), is prose.)
function prose(text) {
  let plain = text;
  for (let call = plain.search(/\bgl\w*\(/); call >= 0; call = plain.search(/\bgl\w*\(/)) {
    // To its closing parenthesis, over any in its arguments.
    let end = plain.indexOf('(', call);
    for (let depth = 0; end < plain.length; ++end) {
      depth += plain[end] === '(' ? 1 : plain[end] === ')' ? -1 : 0;
      if (depth === 0) {
        break;
      }
    }
    plain = plain.slice(0, call) + 'CODE' + plain.slice(end + 1);
  }
  return plain.replace(/\b[A-Za-z_]\w* = [-−]?[\d.]+f?/g, 'CODE');
}

const number = '[-−]?\\d+(?:[.,]\\d+)?';
// A point written with a comma between its coordinates, (−4, 0).
const commaPoint = new RegExp(`(?<![\\w])\\(${number}, ${number}(?:, ${number})*\\)`);
// A point written with semicolons, (−4; 0).
const semicolonPoint = new RegExp(`\\(${number}; ${number}`);

const rules = {
  en: [
    { says: 'a decimal comma', finds: /\d,\d/ },
    { says: 'a point with semicolons, as Portuguese writes it', finds: semicolonPoint },
    { says: 'Portuguese trigonometry (sen, tg, cotg, arctg)', finds: /\b(sen|tg|cotg|arctg)\b/ },
    { says: '"atan" where the notes write arctan', finds: /\batan\b/ },
    { says: 'zNear or zFar, where the notes say the near and far planes', finds: /\bz(Near|Far)\b/ },
  ],
  'pt-BR': [
    { says: 'a decimal point in prose', finds: /\d\.\d/ },
    { says: 'a point with commas between its coordinates', finds: commaPoint },
    { says: 'English trigonometry (sin, tan, cot, atan, arctan)', finds: /\b(sin|tan|cot|atan|arctan)\b/ },
    { says: 'zNear or zFar, where the notes say plano próximo and plano distante', finds: /\bz(Near|Far)\b/ },
    { says: '"linha de visada", where the notes say linha de visão', finds: /linha de visada/ },
  ],
};

for (const [language, languageRules] of Object.entries(rules)) {
  test(`the exercises in ${language} write as the notes in ${language} do`, () => {
    const found = [];
    for (const { where, text } of textsOf(language)) {
      const plain = prose(text);
      for (const rule of languageRules) {
        const match = plain.match(rule.finds);
        if (match) {
          found.push(`${where}: ${rule.says}, "${match[0]}", in "${text}"`);
        }
      }
    }
    assert.deepEqual(found, [], `${found.length} texts break the notes' conventions:\n${found.join('\n')}`);
  });
}

test('the rules find what they are for, and not code', () => {
  const broken = {
    en: ['the corner (−3,4641; −2)', 'fovy = 2 atan(1 / 4.2)', 'tg 15°', 'zNear is 0.5'],
    'pt-BR': ['o canto (−4, 0)', 'fovy = 2 atan(1 / 4,2)', 'cot 15°', 'a 0.5 do olho', 'a linha de visada'],
  };
  for (const [language, texts] of Object.entries(broken)) {
    for (const text of texts) {
      const plain = prose(text);
      assert.ok(
        rules[language].some((rule) => rule.finds.test(plain)),
        `no ${language} rule finds what is wrong in "${text}"`
      );
    }
  }
  const code = {
    en: ['glTranslatef(3.4641f, 2.0f, 0.0f)'],
    'pt-BR': [
      'glTranslatef(3.4641f, 2.0f, 0.0f)',
      'gluPerspective(45.0, static_cast<GLdouble>(fAspect), 0.5, 500.0)',
      'limite = 20.0',
    ],
  };
  for (const [language, texts] of Object.entries(code)) {
    for (const text of texts) {
      const plain = prose(text);
      const rule = rules[language].find((each) => each.finds.test(plain));
      assert.equal(rule, undefined, `code "${text}" is taken for ${rule && rule.says}`);
    }
  }
});
