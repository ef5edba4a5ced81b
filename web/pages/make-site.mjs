// Writes the course's site into one folder, at build time, from the notes
// of each language (docs/LANGUAGE/: README.md, the opening and contents,
// and a file for each chapter), the experiments (experiments/), and the
// programs the browser build compiles (web/CMakeLists.txt runs it):
//
//     node make-site.mjs SITE PROJECT
//
//   index.html              the languages, the reader's preferred one first
//   LANGUAGE/index.html     the notes' opening and their contents
//   LANGUAGE/CHAPTER.html   a chapter of the notes, from its file
//                           (NN-CHAPTER.md), with each program running at
//                           the head of its own chapter and each experiment
//                           in its section
//   LANGUAGE/EXPERIMENT.html  one experiment's section on a page of its own
//   LANGUAGE/programs/PROGRAM.html
//                           one program (or an experiment's, by the
//                           experiment's name), as a course site may link to it
//   programs/               the programs' JavaScript and WebAssembly (the
//                           build writes them there)
//   assets/, pictures/, experiments/, spinwire/, gableshift/
//                           the pages' scripts and style, the notes'
//                           pictures, the experiments' changes and pictures,
//                           and the programs' sources that the notes link to
//
// Each job is a module of site/: the notes read (notes.mjs, with the
// Markdown as markdown.mjs sets it), the exercises read and checked
// (exercises.mjs), the notes' pages (notes-pages.mjs), a program's page
// (program-page.mjs), each page's frame a template (templates/, filled by
// template.mjs). This reads what they need, and writes what they make.
import { cpSync, mkdirSync, readFileSync, readdirSync, rmSync, writeFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';

import { build } from 'esbuild';

import { orderedFunctions } from './live-order.mjs';
import { findLiveSites } from './live-source.mjs';
import { say } from './scripts/phrases.js';
import { exerciseSection, readExercises } from './site/exercises.mjs';
import { notesPages } from './site/notes-pages.mjs';
import { iconPng, iconSizes, manifestOf } from './site/installable.mjs';
import { readCourseNotes } from './site/notes.mjs';
import { programPages } from './site/program-page.mjs';

const here = dirname(fileURLToPath(import.meta.url));
const require = createRequire(import.meta.url);
const [site, project] = process.argv.slice(2);
if (!site || !project) {
  console.error('usage: node make-site.mjs SITE PROJECT');
  process.exit(2);
}

const languages = ['en', 'pt-BR'];
const words = Object.fromEntries(
  languages.map((language) => [language, JSON.parse(readFileSync(join(here, 'words', `${language}.json`), 'utf8'))])
);
// The experiments, in the notes' order, each with the program it changes.
const experiments = JSON.parse(readFileSync(join(project, 'experiments', 'experiments.json'), 'utf8'));
const programs = ['spinwire', 'gableshift'];
const sourceOf = (program) => readFileSync(join(project, program, `${program}.cpp`), 'utf8');
const sitesOf = Object.fromEntries(programs.map((program) => [program, findLiveSites(sourceOf(program))]));
const ordersOf = Object.fromEntries(programs.map((program) => [program, orderedFunctions(sourceOf(program))]));
const exercises = readExercises(project, { programs, sitesOf, ordersOf });
const pageStyle = readFileSync(join(here, 'page.css'), 'utf8').trim();

// (assets/ is the writer's alone, and written anew each time: no script
// of an earlier build is left in it. programs/ is the build's.)
rmSync(join(site, 'assets'), { recursive: true, force: true });

function write(name, content) {
  const path = join(site, name);
  mkdirSync(dirname(path), { recursive: true });
  writeFileSync(path, content);
}

const notes = readCourseNotes(project, languages);
const course = { project, languages, programs, experiments, exercises, words, notes, write };
// The pages' scripts. A program's page runs program-page.js, a module that
// imports what it needs; the view from outside and an exercise are
// imported when first needed. esbuild joins each of the three with what it
// imports, by the imports (what they share is one module of its own, so
// that it runs once), and makes them small, without comments and with
// short local names: a reader's phone fetches a few files, not a dozen,
// each a round trip on a slow link. The notes' pages' classic script is
// made small the same way. (The scripts as written are web/pages/scripts/.)
const bundled = await build({
  entryPoints: ['program-page.js', 'outside-view.js', 'exercises.js'].map((file) => join(here, 'scripts', file)),
  bundle: true,
  splitting: true,
  format: 'esm',
  minify: true,
  legalComments: 'none',
  target: ['es2020'],
  outdir: join(site, 'assets'),
  entryNames: '[name]',
  chunkNames: '[name]-[hash]',
  metafile: true,
  logLevel: 'warning',
});
// (The notes' script is one classic script, with the one module it
// imports joined into it: a page read from a file on disk runs no module.)
await build({
  entryPoints: [join(here, 'scripts', 'notes-page.js')],
  bundle: true,
  format: 'iife',
  minify: true,
  legalComments: 'none',
  target: ['es2020'],
  outfile: join(site, 'assets', 'notes-page.js'),
  logLevel: 'warning',
});
// What program-page.js runs from its start, for each program's page to
// ask for at once.
const startModules = [
  'program-page.js',
  ...Object.entries(bundled.metafile.outputs)
    .find(([path]) => path.endsWith('assets/program-page.js'))[1]
    .imports.filter((imported) => imported.kind === 'import-statement')
    .map((imported) => imported.path.split('/').pop()),
];

const pages = notesPages(course);
const { liveSection, programPage } = programPages(course, pages, pageStyle, startModules);

// --- all of it --------------------------------------------------------------------------

for (const language of languages) {
  const { readme, contents } = notes[language];
  const chapters = pages.chapterPages(language);
  const experimentList = pages.experimentPages(language, chapters);
  pages.indexPage(language, readme.tokens.slice(0, contents.index), chapters, experimentList);
  pages.printPage(language, readme.tokens.slice(0, contents.index), chapters, experimentList);
  for (const program of programs) {
    write(
      `${language}/programs/${program}.html`,
      programPage(
        language,
        program,
        words[language].description[program],
        liveSection(language, program),
        exerciseSection(course, language, program, chapters)
      )
    );
  }
  for (const { name, program } of experiments) {
    const found = experimentList.find((experiment) => experiment.name === name);
    if (!found) {
      throw new Error(`the notes in ${language} have no section for the experiment ${name}`);
    }
    const description = say(words[language].description.changed, {
      program,
      title: found.title.replace(/^\d+\. /, ''),
      base: words[language].description[program],
    });
    write(`${language}/programs/${name}.html`, programPage(language, name, description));
  }
}
write('index.html', pages.languageChooser());
for (const language of languages) {
  write(`${language}/manifest.webmanifest`, manifestOf(language, words[language]));
}
for (const size of iconSizes) {
  write(`assets/icon-${size}.png`, iconPng(project, size));
}

// The style of the notes' pages: the pages' own, and Temml's for MathML
// set in Latin Modern Math, served with the site (fonts/, cut from the
// font by fonts/make-math-font.mjs), so that the maths comes out the same
// whatever fonts the reader's system has. A browser fetches a font only
// for a page that shows text in it: the pages with no maths never do.
const temmlFolder = dirname(require.resolve('temml'));
const temmlStyle = readFileSync(join(temmlFolder, 'Temml-Latin-Modern.css'), 'utf8').replace(
  "url('./latinmodernmath.woff2')",
  "url('latinmodern-math.woff2') format('woff2')"
);
if (!temmlStyle.includes('latinmodern-math.woff2')) {
  throw new Error("Temml's stylesheet no longer names its maths font as this script expects");
}
write('assets/latinmodern-math.woff2', readFileSync(join(here, 'fonts', 'latinmodern-math.woff2')));
write('assets/GUST-FONT-LICENSE.txt', readFileSync(join(here, 'fonts', 'GUST-FONT-LICENSE.txt')));
write('assets/Temml.woff2', readFileSync(join(temmlFolder, 'Temml.woff2')));
const notesStyle = readFileSync(join(here, 'notes.css'), 'utf8').trim();
write(
  'assets/site.css',
  `${pageStyle}\n\n${notesStyle}\n\n/* Temml's style for MathML (temml/dist/Temml-Latin-Modern.css) */\n${temmlStyle}`
);
cpSync(join(project, 'docs', 'pictures'), join(site, 'pictures'), { recursive: true });
for (const { name } of experiments) {
  for (const file of readdirSync(join(project, 'experiments', name))) {
    write(`experiments/${name}/${file}`, readFileSync(join(project, 'experiments', name, file)));
  }
}
for (const program of programs) {
  write(`${program}/${program}.cpp`, readFileSync(join(project, program, `${program}.cpp`)));
}
