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
// The Markdown is read by markdown-it, and the maths ($…$, $$…$$) set as
// MathML by Temml, so that every engine shows it and screen readers read
// it, with no font to load. A section has the same anchor in every
// language (its English heading's, as GitHub makes anchors in the English
// file), so that the language switch keeps the reader where they are; a
// link to a section of another language's file, written with the anchor
// GitHub makes in that file, is led to the same section on the site.
import { execFileSync } from 'node:child_process';
import { cpSync, mkdirSync, mkdtempSync, readFileSync, readdirSync, rmSync, writeFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import { tmpdir } from 'node:os';
import { dirname, join, posix } from 'node:path';
import { fileURLToPath } from 'node:url';

import { tex } from '@mdit/plugin-tex';
import MarkdownIt from 'markdown-it';
import temml from 'temml';

import { findLiveSites, liveSourceHtml } from './live-source.mjs';
import { escapeHtml, say } from './scripts/phrases.js';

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
// The exercises (exercises/exercises.json), each answered in its program's
// live source and checked by running it; checked here for what a teacher
// adding one may get wrong.
const exercises = JSON.parse(readFileSync(join(project, 'exercises', 'exercises.json'), 'utf8'));
{
  const sitesOf = Object.fromEntries(
    programs.map((program) => [program, findLiveSites(readFileSync(join(project, program, `${program}.cpp`), 'utf8'))])
  );
  const inputNames = Object.fromEntries(
    programs.map((program) => [program, sitesOf[program].inputs.map(({ name }) => name)])
  );
  // What each measure takes, and what it can be asked (exercises.js).
  const measures = {
    vertex: { detail: 'at', values: ['window', 'eye', 'clip', 'ndc'] },
    camera: { values: ['position', 'direction', 'rotation'] },
    argument: {},
    volume: { values: ['near', 'far'] },
    scene: { values: ['bottom', 'top', 'left', 'right', 'cut'] },
  };
  const comparisons = ['is', 'has', 'atLeast', 'atMost'];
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
    const where = `exercises/exercises.json, "${exercise.name}"`;
    const fault = (what) => {
      throw new Error(`${where}: ${what}`);
    };
    if (!/^[a-z0-9-]+$/.test(exercise.name || '') || names.has(exercise.name)) {
      fault('each exercise needs a name of its own, in lower case with hyphens');
    }
    names.add(exercise.name);
    if (!programs.includes(exercise.program)) fault(`no program "${exercise.program}"`);
    for (const language of languages) {
      const own = exercise[language] || {};
      if (!own.title || !own.task || !own.answer || !(own.hints || []).length) {
        fault(`the ${language} text needs a title, a task, hints and an answer`);
      }
      for (const wrong of exercise.wrong || []) {
        if (!wrong[language]) fault(`a wrong answer has no explanation in ${language}`);
      }
    }
    if (!(exercise.wrong || []).length) fault('it needs at least one foreseen wrong answer, with its explanation');
    for (const numbers of [exercise.start, exercise.answer, ...(exercise.wrong || []).map((wrong) => wrong.try)]) {
      for (const [name, value] of Object.entries(numbers || {})) {
        if (!inputNames[exercise.program].includes(name) || typeof value !== 'number') {
          fault(
            `${name}: ${exercise.program}'s live source has no such number (it has ${inputNames[exercise.program].join(', ')})`
          );
        }
      }
    }
    for (const condition of [...exercise.right, ...(exercise.wrong || []).flatMap((wrong) => wrong.when)]) {
      const said = JSON.stringify(condition);
      const kinds = Object.keys(measures).filter((measure) => measure in condition);
      if (kinds.length !== 1) {
        fault(`${said} should measure one of ${Object.keys(measures).join(', ')}`);
      }
      const { detail = kinds[0], values } = measures[kinds[0]];
      if (values && !values.includes(condition[detail])) {
        fault(`${said}: "${detail}" should be one of ${values.join(', ')}`);
      }
      if (!comparisons.some((comparison) => comparison in condition)) {
        fault(`${said} compares with nothing: give it one of ${comparisons.join(', ')}`);
      }
      if (kinds[0] === 'vertex' && !vertexNamed(exercise.program, condition.vertex)) {
        fault(`${said}: ${exercise.program} draws no vertex ${condition.vertex}`);
      }
      if (kinds[0] === 'argument' && !inputNames[exercise.program].includes(condition.argument)) {
        fault(`${said}: ${exercise.program}'s live source has no number ${condition.argument}`);
      }
    }
    if (exercise.size && !(exercise.size.length === 2 && exercise.size.every((side) => side > 0))) {
      fault("its size should be the window's width and height, in pixels");
    }
  }
}
const pageStyle = readFileSync(join(here, 'page.css'), 'utf8').trim();

// (The words' phrases are filled in as the program's page fills them:
// scripts/phrases.js, which both import.)

function sayWithCode(phrase, values) {
  return say(phrase, values, (html) => `<code>${html}</code>`);
}

function write(name, content) {
  const path = join(site, name);
  mkdirSync(dirname(path), { recursive: true });
  writeFileSync(path, content);
}

// --- the notes, read -----------------------------------------------------------

const markdown = new MarkdownIt({ html: false, linkify: false, typographer: false });
// Maths within a line may break after a relation or an operator, as TeX
// breaks it, so that a long formula wraps on a phone rather than running
// off the page. Each formula has a box of its own, since not every engine
// lets a <math> scroll: a display equation's box scrolls when it is wider
// than the column, and so does a formula within a line that cannot break
// enough (notes-page.js).
markdown.use(tex, {
  delimiters: 'dollars',
  render: (content, displayMode) => {
    const math = temml.renderToString(content, { displayMode, wrap: 'tex', throwOnError: true });
    return displayMode ? `<div class="equation">${math}</div>` : `<span class="formula">${math}</span>`;
  },
});

// Code blocks and tables may be wider than a phone: they scroll, and the
// keyboard must reach what scrolls.
const fence = markdown.renderer.rules.fence;
markdown.renderer.rules.fence = (tokens, index, options, env, self) =>
  fence(tokens, index, options, env, self).replace(/^<pre>/, '<pre tabindex="0">');
markdown.renderer.rules.table_open = () => '<div class="scrolls" tabindex="0"><table>\n';
markdown.renderer.rules.table_close = () => '</table></div>\n';

// GitHub's anchor for a heading: lower case, without punctuation, spaces
// as hyphens, and -1, -2 after a repeated one, in the file it is in.
function anchorsFor(headings) {
  const seen = new Map();
  return headings.map((text) => {
    const base = text
      .toLowerCase()
      .replace(/[^\p{L}\p{N} _-]/gu, '')
      .replace(/ /g, '-');
    const times = seen.get(base) || 0;
    seen.set(base, times + 1);
    return times === 0 ? base : `${base}-${times}`;
  });
}

function plainText(inlineToken) {
  return inlineToken.children
    .filter((child) => child.type === 'text' || child.type === 'code_inline')
    .map((child) => child.content)
    .join('');
}

// A chapter's page, from its file's name: 07-projection.md is projection.html.
const pageOf = (file) => `${file.replace(/^\d+-/, '').replace(/\.md$/, '')}.html`;

// A language's notes: README.md, whose "##" list gives the chapters in
// their order, and a file for each, parsed, with its headings.
function readNotes(language) {
  const folder = join(project, 'docs', language);
  const parse = (file) => {
    const path = join(folder, file);
    const tokens = markdown.parse(readFileSync(path, 'utf8'), {});
    const headings = [];
    tokens.forEach((token, index) => {
      if (token.type === 'heading_open') {
        headings.push({ index, level: Number(token.tag.slice(1)), text: plainText(tokens[index + 1]) });
      }
    });
    return { file, path, tokens, headings, ownAnchors: anchorsFor(headings.map((heading) => heading.text)) };
  };
  const readme = parse('README.md');
  const contents = readme.headings.find((heading) => heading.level === 2);
  if (!contents) {
    throw new Error(`${readme.path}: no "##" heading before the list of chapters`);
  }
  const files = readme.tokens
    .slice(contents.index)
    .flatMap((token) => (token.children || []).filter((child) => child.type === 'link_open'))
    .map((link) => link.attrGet('href'));
  const onDisk = readdirSync(folder)
    .filter((file) => file.endsWith('.md') && file !== 'README.md')
    .sort();
  if (JSON.stringify(files) !== JSON.stringify(onDisk)) {
    throw new Error(`${readme.path}: its contents list ${files.join(', ')}, but the folder holds ${onDisk.join(', ')}`);
  }
  return { language, readme, contents, chapters: files.map(parse) };
}

const notes = Object.fromEntries(languages.map((language) => [language, readNotes(language)]));
const english = notes.en;

// Every language's headings take the English ones' anchors, one for one,
// file by file.
for (const language of languages) {
  const { chapters, readme } = notes[language];
  for (const [i, chapter] of chapters.entries()) {
    const ours = english.chapters[i];
    if (
      chapter.file !== ours.file ||
      chapter.headings.length !== ours.headings.length ||
      chapter.headings.some((heading, h) => heading.level !== ours.headings[h].level)
    ) {
      throw new Error(`${chapter.path}: its headings do not match ${ours.path}'s, one for one`);
    }
    chapter.page = pageOf(chapter.file);
    chapter.headings.forEach((heading, h) => {
      heading.anchor = ours.ownAnchors[h];
      heading.english = ours.headings[h].text;
      chapter.tokens[heading.index].attrSet('id', heading.anchor);
    });
  }
  readme.headings.forEach((heading, h) => {
    heading.anchor = english.readme.ownAnchors[h];
  });
}

// Where a link of the notes leads, from a page of the site in the
// language's folder: a chapter's file to its page, and its anchor (as
// GitHub makes it in that file) to the section's anchor on the site; the
// project's files that the site holds to their copies beside the pages'
// folders.
function siteLink(href, language, where) {
  if (/^(https?:|mailto:)/.test(href)) {
    return href;
  }
  // A program's source with a query is that program running, live, with
  // the query's arguments and vertex (a link that, read on GitHub, opens
  // the source itself).
  const live = /^\.\.\/\.\.\/(spinwire|gableshift)\/\1\.cpp\?([\w.,=&%-]+)$/.exec(href);
  if (live) {
    return `programs/${live[1]}.html?${live[2]}`;
  }
  const [path, encodedAnchor] = href.split('#');
  // (markdown-it writes the link's letters beyond ASCII escaped.)
  const anchor = encodedAnchor && decodeURIComponent(encodedAnchor);
  const chapterLink = /^(?:\.\.\/([\w-]+)\/)?([\w-]+\.md)?$/.exec(path);
  if (chapterLink && languages.includes(chapterLink[1] || language)) {
    const linked = notes[chapterLink[1] || language];
    const file = chapterLink[2] || where.file;
    const folder = chapterLink[1] ? `../${chapterLink[1]}/` : '';
    if (file === 'README.md') {
      return `${folder}index.html${anchor ? `#${anchor}` : ''}`;
    }
    const chapter = linked.chapters.find((each) => each.file === file);
    if (!chapter) {
      throw new Error(`${where.path}: the notes link to ${href}, and there is no ${file}`);
    }
    if (!anchor) {
      return `${folder}${chapter.page}`;
    }
    const h = chapter.ownAnchors.indexOf(anchor);
    if (h === -1) {
      throw new Error(`${where.path}: the notes link to ${href}, and ${file} has no section with that anchor`);
    }
    return `${folder}${chapter.page}#${chapter.headings[h].anchor}`;
  }
  const inProject = posix.normalize(posix.join('docs', language, path));
  if (
    /^docs\/pictures\/[\w.-]+$/.test(inProject) ||
    /^experiments\/[\w-]+\/[\w-]+\.(change|png)$/.test(inProject) ||
    /^(spinwire\/spinwire|gableshift\/gableshift)\.cpp$/.test(inProject)
  ) {
    return `../${inProject.replace(/^docs\//, '')}${anchor ? `#${anchor}` : ''}`;
  }
  throw new Error(`${where.path}: the notes link to ${href}, which the site does not hold`);
}

for (const language of languages) {
  for (const where of [notes[language].readme, ...notes[language].chapters]) {
    for (const token of where.tokens) {
      for (const child of token.children || []) {
        if (child.type === 'link_open') {
          child.attrSet('href', siteLink(child.attrGet('href'), language, where));
        } else if (child.type === 'image') {
          child.attrSet('src', siteLink(child.attrGet('src'), language, where));
        }
      }
    }
  }
}

// --- what runs inside the notes --------------------------------------------------

// A program's page, in the language's programs/, inside the notes.
function frame(program, caption) {
  return `<figure class="program-frame">
<figcaption>${caption}</figcaption>
<iframe src="programs/${program}.html" title="${escapeHtml(caption.replace(/<[^>]+>/g, ''))}" loading="lazy"></iframe>
</figure>`;
}

function programFrame(language, program) {
  return `<div class="frames">
${frame(program, sayWithCode(words[language].runsHere, { program }))}
</div>
<p class="frames-hint">${words[language].programHint}</p>\n`;
}

// An experiment's program, changed: made by the one reader of a change,
// experiments/apply-change.cmake, as the experiments' build makes it.
const cmake = process.env.CMAKE_COMMAND || 'cmake';
const changedSources = new Map();
function changedSource(name) {
  if (!changedSources.has(name)) {
    const copy = join(mkdtempSync(join(tmpdir(), 'make-site-')), `${name}.cpp`);
    execFileSync(cmake, [
      `-DCHANGE=${join(project, 'experiments', name, `${name}.change`)}`,
      `-DSOURCE_DIR=${project}`,
      `-DOUTPUT=${copy}`,
      '-P',
      join(project, 'experiments', 'apply-change.cmake'),
    ]);
    changedSources.set(name, readFileSync(copy, 'utf8'));
    rmSync(dirname(copy), { recursive: true });
  }
  return changedSources.get(name);
}

// An experiment whose change gives the program's calls other numbers and
// nothing else is the program, live, with those numbers: the address of
// that page, or null.
function liveAddressOf({ name, program }) {
  const source = readFileSync(join(project, program, `${program}.cpp`), 'utf8');
  const changed = changedSource(name);
  const sitesBefore = findLiveSites(source);
  const sitesAfter = findLiveSites(changed);
  const before = sitesBefore.inputs;
  const after = sitesAfter.inputs;
  const sameCalls = (a, b) => a.name === b.name && a.keys.join() === b.keys.join();
  // The same calls with the same fields, and, the fields' numbers left
  // out, the same source to the letter.
  const withoutNumbers = (text, { places }) =>
    places
      .filter((place) => place.kind === 'input')
      .reverse()
      .reduce((rest, place) => rest.slice(0, place.start) + '#' + rest.slice(place.end), text);
  if (
    before.length !== after.length ||
    !before.every((input, i) => sameCalls(input, after[i])) ||
    withoutNumbers(source, sitesBefore) !== withoutNumbers(changed, sitesAfter)
  ) {
    return null;
  }
  const query = after
    .filter((input, i) => input.original !== before[i].original)
    .map((input) => `${input.name}=${input.original}`);
  return query.length ? `programs/${program}.html?${query.join('&')}` : null;
}

function experimentFrames(language, experiment) {
  const { name, program } = experiment;
  const w = words[language];
  const live = liveAddressOf(experiment);
  const tryLive = live
    ? `<p class="try-live"><a href="${escapeHtml(live)}">${sayWithCode(w.tryLive, { program })}</a></p>\n`
    : '';
  return `<div class="frames side-by-side">
${frame(program, sayWithCode(w.frameOriginal, { program }))}
${frame(name, sayWithCode(w.frameChanged, { program, changed: name }))}
</div>
<p class="frames-hint">${w.framesHint}</p>\n${tryLive}`;
}

const Token = markdown.core.State.prototype.Token;

function htmlBlock(content) {
  const token = new Token('html_block', '', 0);
  token.content = content;
  return token;
}

// The tokens with each heading raised by some levels: an experiment's ##
// is its own page's <h1>.
function raised(tokens, by) {
  return tokens.map((token) => {
    if (token.type !== 'heading_open' && token.type !== 'heading_close') {
      return token;
    }
    const copy = Object.assign(new Token(token.type, '', token.nesting), token);
    copy.tag = `h${Number(token.tag.slice(1)) - by}`;
    return copy;
  });
}

// A chapter's sections, each with its tokens, and the programs and
// experiments put in: a program at the head of the chapter named for it,
// an experiment just before the paragraph that says what it should show.
function sectionsOf(language, chapter) {
  const { tokens, headings } = chapter;
  const sections = headings.map((heading, i) => ({
    ...heading,
    tokens: tokens.slice(heading.index, i + 1 < headings.length ? headings[i + 1].index : tokens.length),
  }));
  for (const section of sections) {
    const program = programs.find((name) => section.level === 1 && section.english.startsWith(`${name}:`));
    if (program) {
      section.tokens.splice(3, 0, htmlBlock(programFrame(language, program)));
    }
    const links = section.tokens.flatMap((token) =>
      (token.children || []).filter((child) => child.type === 'link_open').map((child) => child.attrGet('href'))
    );
    const experiment = experiments.find(({ name }) => links.includes(`../experiments/${name}/${name}.change`));
    if (experiment && section.level === 2) {
      const at = section.tokens.findIndex(
        (token, i) =>
          token.type === 'paragraph_open' &&
          section.tokens[i + 1].content.startsWith(`**${words[language].predictionLabel}**`)
      );
      if (at === -1) {
        throw new Error(`${chapter.path}: "${section.text}" says nowhere what you should see`);
      }
      section.tokens.splice(at, 0, htmlBlock(experimentFrames(language, experiment)));
      section.experiment = experiment.name;
    }
  }
  return sections;
}

// A table's corner cell, empty, is no header: a screen reader would read
// nothing for it. The stop or comma after a formula goes with it, onto
// the formula's own line when it is set apart on a phone.
function render(tokens) {
  return markdown.renderer
    .render(tokens, markdown.options, {})
    .replace(/<th([^>]*)><\/th>/g, '<td$1></td>')
    .replace(/<\/math><\/span>([.,;:]+)/g, '</math>$1</span>');
}

// --- the pages ---------------------------------------------------------------------

function head(language, title, { style = '<link rel="stylesheet" href="../assets/site.css">', extra = '' } = {}) {
  return `<!doctype html>
<html lang="${language}">
<head>
<meta charset="utf-8">
<meta name="viewport" content="width=device-width, initial-scale=1">
<title>${escapeHtml(title)}</title>
<link rel="icon" href="data:,">
${style}
${extra}</head>`;
}

function otherLanguage(language) {
  return languages.find((other) => other !== language);
}

// The same page in the other language, PAGE in its folder (the notes'
// script keeps the reader's section too); from a program's page, in the
// language's programs/, one folder further down.
function languageLink(language, page, depth = '../') {
  const other = otherLanguage(language);
  return `<a class="language" href="${depth}${other}/${page}" hreflang="${other}" lang="${other}" data-keeps-section>${escapeHtml(words[other].languageName)}<span class="visually-hidden"> (${escapeHtml(words[language].otherLanguageLabel)})</span></a>`;
}

// The site's name, the way back to the contents, and the other language.
function header(language, page) {
  return `<header class="site">
<a class="site-title" href="index.html">${words[language].siteTitle}</a>
${languageLink(language, page)}
</header>`;
}

function notesPage(language, title, page, body) {
  return `${head(language, title)}
<body class="notes">
${header(language, page)}
${body}
<script src="../assets/notes-page.js"></script>
</body>
</html>
`;
}

function chapterPages(language) {
  const w = words[language];
  const chapters = notes[language].chapters.map((chapter, n) => {
    const [title, ...parts] = sectionsOf(language, chapter);
    return { ...title, file: chapter.file, page: chapter.page, number: n + 1, parts: [title, ...parts] };
  });
  for (const [n, chapter] of chapters.entries()) {
    const previous = chapters[n - 1];
    const next = chapters[n + 1];
    const exercisesHere = exerciseList(language, chapter);
    const contents = chapter.parts
      .slice(1)
      .map((part) => `<li><a href="#${part.anchor}">${escapeHtml(part.text)}</a></li>`)
      .concat(exercisesHere ? [`<li><a href="#exercises">${w.exercisesHeading}</a></li>`] : [])
      .join('\n');
    const pager = `<nav class="pager" aria-label="${w.previous} / ${w.next}">
${previous ? `<a rel="prev" href="${previous.page}">${w.previous}: ${escapeHtml(previous.text)}</a>` : '<span></span>'}
${next ? `<a rel="next" href="${next.page}">${w.next}: ${escapeHtml(next.text)}</a>` : '<span></span>'}
</nav>`;
    const tokens = chapter.parts.flatMap((part) => part.tokens);
    const title = render(tokens.slice(0, 3));
    const inChapter = contents
      ? `<nav class="in-chapter" aria-labelledby="in-chapter"><h2 id="in-chapter">${w.inThisChapter}</h2>\n<ul>\n${contents}\n</ul></nav>\n`
      : '';
    const body = `<main>
<p class="chapter-of">${say(w.chapterOf, { n: chapter.number, count: chapters.length })} · <a href="index.html">${w.allNotes}</a></p>
${title}${inChapter}${render(tokens.slice(3))}${exercisesHere}</main>
${pager}`;
    write(`${language}/${chapter.page}`, notesPage(language, `${chapter.text} · ${w.siteTitle}`, chapter.page, body));
  }
  return chapters;
}

function experimentPages(language, chapters) {
  const w = words[language];
  const pages = [];
  for (const chapter of chapters) {
    for (const part of chapter.parts) {
      if (!part.experiment) {
        continue;
      }
      const page = `${part.experiment}.html`;
      // The two programs are what this page is for: both load at once,
      // where a chapter's wait until the reader comes near them.
      const body = `<main>
${render(raised(part.tokens, 1)).replace(/ loading="lazy"/g, '')}
<p><a href="${chapter.page}#${part.anchor}">${say(w.experimentIn, { chapter: chapter.text })}</a></p>
</main>`;
      write(`${language}/${page}`, notesPage(language, `${part.text} · ${w.siteTitle}`, page, body));
      pages.push({ page, title: part.text, name: part.experiment });
    }
  }
  return pages;
}

function indexPage(language, opening, chapters, experimentList) {
  const w = words[language];
  const contents = chapters
    .map((chapter) => {
      const parts = chapter.parts
        .slice(1)
        .map((part) => `<li><a href="${chapter.page}#${part.anchor}">${escapeHtml(part.text)}</a></li>`)
        .join('\n');
      return `<li><a href="${chapter.page}">${escapeHtml(chapter.text)}</a>${parts ? `\n<ul>\n${parts}\n</ul>` : ''}</li>`;
    })
    .join('\n');
  const programList = programs
    .map(
      (program) => `<li><a href="programs/${program}.html"><code>${program}</code></a>: ${w[`${program}Summary`]}</li>`
    )
    .join('\n');
  const experimentItems = experimentList
    .map(({ page, title }) => `<li><a href="${page}">${escapeHtml(title)}</a></li>`)
    .join('\n');
  const body = `<main>
${render(opening)}
<nav aria-labelledby="contents"><h2 id="contents">${w.contents}</h2>
<ol class="contents">
${contents}
</ol></nav>
<h2 id="programs">${w.programsTitle}</h2>
<p>${w.programsIntro}</p>
<ul>
${programList}
</ul>
<h2 id="experiments">${w.experimentsTitle}</h2>
<ul>
${experimentItems}
</ul>
</main>`;
  write(`${language}/index.html`, notesPage(language, w.siteTitle, 'index.html', body));
}

// --- a program's page ----------------------------------------------------------------

// The words the pages' scripts say (words.NAME in scripts/*.js), which
// each program's page carries: read from the scripts themselves.
const scriptsFolder = join(here, 'scripts');
const pageScripts = readdirSync(scriptsFolder).filter((file) => file.endsWith('.js'));
const scriptWordKeys = [
  ...new Set(
    pageScripts.flatMap((file) =>
      [...readFileSync(join(scriptsFolder, file), 'utf8').matchAll(/\bwords\.(\w+)/g)].map((match) => match[1])
    )
  ),
].sort();
for (const language of languages) {
  const missing = scriptWordKeys.filter((key) => !(key in words[language]));
  if (missing.length) {
    throw new Error(`web/pages/words/${language}.json has no ${missing.join(', ')}, which the pages' scripts say`);
  }
}

// A program's own source, live beside its window (live-source.mjs), and
// the places in it that the page's script needs.
function liveSection(language, program) {
  const w = words[language];
  const source = readFileSync(join(project, program, `${program}.cpp`), 'utf8');
  const sites = findLiveSites(source);
  const forScript = {
    inputs: sites.inputs.map(({ name, label, original, text, step, keys, integer, scales }) => ({
      name,
      label,
      original,
      text,
      step,
      keys,
      integer,
      scales: Boolean(scales),
    })),
    values: sites.values.map(({ key, single }) => ({ key, single })),
    matrices: sites.matrices.map(({ call, line, function: inFunction }) => ({ call, line, function: inFunction })),
    draws: sites.draws.map(({ line, object, function: inFunction }) => ({ line, object, function: inFunction })),
  };
  return {
    html: `<details class="live-source" id="live-source" open>
<summary><h2 id="live-heading">${sayWithCode(w.liveHeading, { file: `${program}.cpp` })}</h2></summary>
<p class="live-intro">${w.liveIntro}</p>
<p><button type="button" id="live-reset-all">${w.liveResetAll}</button></p>
<p class="status failed" id="live-problem" role="status" hidden></p>
<div class="live-matrix" id="live-matrix">
<p id="live-matrix-caption">${w.liveMatrixNone}</p>
<table id="live-matrix-table" aria-labelledby="live-matrix-caption" hidden><tbody>
${'<tr>' + '<td></td>'.repeat(4) + '</tr>\n'}${'<tr>' + '<td></td>'.repeat(4) + '</tr>\n'}${'<tr>' + '<td></td>'.repeat(4) + '</tr>\n'}${'<tr>' + '<td></td>'.repeat(4) + '</tr>'}
</tbody></table>
</div>
<div class="live-vertex" id="live-vertex" hidden>
<p id="live-vertex-caption"></p>
<p class="live-point" id="live-point" hidden>${w.liveAnotherPoint}
<label>x <input type="text" inputmode="decimal" id="live-point-x" value="0" size="5"></label>
<label>y <input type="text" inputmode="decimal" id="live-point-y" value="30" size="5"></label>
<label>z <input type="text" inputmode="decimal" id="live-point-z" value="0" size="5"></label></p>
<table id="live-vertex-table" aria-labelledby="live-vertex-caption">
<thead><tr><th scope="col">${w.liveStage}</th><th scope="col">x</th><th scope="col">y</th><th scope="col">z</th><th scope="col">w</th></tr></thead>
<tbody></tbody>
</table>
<p id="live-vertex-clip"></p>
</div>
<pre class="live-code"><code class="hljs language-cpp">${liveSourceHtml(source, sites, w, say)}</code></pre>
</details>`,
    script: `<script type="application/json" id="live-sites">${JSON.stringify(forScript).replace(/</g, '\\u003c')}</script>\n`,
  };
}

// An exercise's address, from the program's page: the exercise, and the
// numbers to start with (or the answer's, over them).
function exerciseQuery(exercise, numbers = exercise.start) {
  const pairs = Object.entries(numbers || {}).map(
    ([name, value]) => `${encodeURIComponent(name)}=${encodeURIComponent(String(value))}`
  );
  return [`exercise=${exercise.name}`, ...pairs].join('&');
}

// The exercise panel of a program's page, filled by exercises.js with
// the one the address names.
function exerciseSection(language, program, chapters) {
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
        size: exercise.size || [450, 450],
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
    html: `<section class="exercise" id="exercise" aria-labelledby="exercise-title" hidden>
<h2 id="exercise-title"></h2>
<p id="exercise-task"></p>
<div id="exercise-controls" hidden>
<p><button type="button" id="exercise-check">${w.exerciseCheck}</button> <button type="button" id="exercise-hint">${w.exerciseHint}</button> <button type="button" id="exercise-show-answer">${w.exerciseShowAnswer}</button></p>
<ol class="exercise-hints" id="exercise-hints" hidden></ol>
<div class="exercise-answer" id="exercise-answer" hidden><p id="exercise-answer-text"></p><p><a id="exercise-answer-link">${w.exerciseAnswerLink}</a></p></div>
<p><a id="exercise-chapter"></a></p>
</div>
<p class="exercise-result" id="exercise-result" role="status"></p>
</section>
`,
    script: `<script type="application/json" id="exercises">${JSON.stringify(own).replace(/</g, '\\u003c')}</script>\n`,
  };
}

// A chapter's exercises, as links to the program's page with each.
function exerciseList(language, chapter) {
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

// The scene from outside (outside-view.js, loaded when it is opened).
function outsideSection(w) {
  return `<details class="outside" id="outside">
<summary><h2>${w.outsideHeading}</h2></summary>
<p class="outside-hint" id="outside-hint">${w.outsideHint}</p>
<canvas id="outside-canvas" tabindex="0" role="img" aria-label="${escapeHtml(w.outsideLabel)}" aria-describedby="outside-description outside-hint" hidden></canvas>
<p id="outside-description">${w.outsideLoading}</p>
<p><button type="button" id="outside-reset">${w.outsideReset}</button></p>
</details>
`;
}

// Browsers run no module, and no WebAssembly, from a file on disk: there
// the page says so, and how to serve it, by this classic script of its
// own, as program-page.js says any other failure (what the window and
// its controls were, data-while-running, gives way to it).
function fromDiskScript(message) {
  return `<script>
if (location.protocol === 'file:') {
  document.querySelectorAll('[data-while-running]').forEach(function (part) { part.hidden = true; });
  var failure = document.getElementById('failure');
  failure.innerHTML = ${JSON.stringify(message).replace(/</g, '\\u003c')};
  failure.hidden = false;
  document.body.dataset.state = 'failed';
}
</script>`;
}

function programPage(language, program, description, live = null, exercise = null) {
  const w = words[language];
  const sizes = [
    [450, 450],
    [900, 450],
    [450, 900],
  ]
    .map(
      ([width, height]) =>
        `<button type="button" data-width="${width}" data-height="${height}">${say(w.sizeButton, { width, height })}</button>`
    )
    .join('\n  ');
  const scriptWords = Object.fromEntries(scriptWordKeys.map((key) => [key, w[key]]));
  // The program's files are asked for at once, while the page is read, and
  // the page's style comes with it: its first paint waits for nothing else.
  const extra = `<link rel="preload" href="../../programs/${program}.wasm" as="fetch" crossorigin>
<link rel="preload" href="../../programs/${program}.js" as="fetch" crossorigin>
`;
  return `${head(language, program, { style: `<style>\n${pageStyle}\n</style>`, extra })}
<body data-state="loading"${live ? ' class="has-live-source"' : ''}>
<header class="site outside-notes">
<a class="site-title" href="../index.html">${w.siteTitle}</a>
${languageLink(language, `programs/${program}.html`, '../../')}
</header>
<main>
<h1 class="outside-notes"><code>${program}</code></h1>
<div class="beside">
<div class="program" id="program">
${exercise ? exercise.html : ''}<p class="status failed" id="failure" role="alert" hidden></p>
<div class="window" id="window" data-while-running>
  <div class="title-bar"><span class="title" id="title">${program}</span><button type="button" id="escape" title="${escapeHtml(w.escapeKeyTitle)}" disabled>${w.escapeKey}</button></div>
  <div class="client" id="client"><canvas id="canvas" width="450" height="450" tabindex="0" role="application" aria-label="${program}" aria-describedby="description"></canvas></div>
  <div class="strip"><div class="grip" id="grip"></div></div>
</div>
<p class="status" id="status" role="status" data-while-running>${say(w.loading, { program })} <progress id="progress"></progress> <span id="progress-text" aria-hidden="true"></span></p>
<p class="description" id="description" data-while-running>${description}</p>
<section class="output" id="output-section" aria-labelledby="output-heading" hidden>
  <h2 id="output-heading">${w.outputHeading}</h2>
  <pre id="output" tabindex="0"></pre>
</section>
<div class="ended" id="ended" hidden>
  <p id="ended-text"></p>
  <button type="button" id="again" aria-describedby="ended-text">${w.startAgain}</button>
</div>
<p class="sizes" id="sizes" data-while-running>${w.windowSize}
  ${sizes}
  <output id="size">${say(w.sizeNow, { width: 450, height: 450 })}</output>
</p>
<p class="hint" id="hint" data-while-running>${w.hint}</p>
${live ? outsideSection(w) : ''}<p class="visually-hidden" id="announce" role="status"></p>
<noscript><p>${w.noScript}</p></noscript>
</div>
${live ? live.html : ''}
</div>
</main>
<script type="application/json" id="words">${JSON.stringify(scriptWords).replace(/</g, '\\u003c')}</script>
${live ? live.script : ''}${exercise ? exercise.script : ''}${fromDiskScript(say(w.fromDisk, { page: `${language}/programs/${program}.html` }))}
<script type="module" src="../../assets/program-page.js" data-program="${program}" data-files="../../programs/" data-page="${language}/programs/${program}.html"></script>
</body>
</html>
`;
}

// --- the languages ----------------------------------------------------------------------

function languageChooser() {
  const choices = languages
    .map((language) => {
      const w = words[language];
      return `<li lang="${language}" data-language="${language}"><a href="${language}/index.html" hreflang="${language}">${escapeHtml(w.languageName)}</a>: ${w.siteTitle}, ${w.siteSubtitle}</li>`;
    })
    .join('\n');
  return `${head('en', `${words.en.siteTitle} · ${words['pt-BR'].siteTitle}`, { style: '<link rel="stylesheet" href="assets/site.css">' })}
<body class="notes">
<main>
<h1>${words.en.siteTitle} <span lang="pt-BR">· ${words['pt-BR'].siteTitle}</span></h1>
<p>${words.en.chooseLanguage} · <span lang="pt-BR">${words['pt-BR'].chooseLanguage}</span></p>
<ul class="languages" id="languages">
${choices}
</ul>
</main>
<script src="assets/notes-page.js"></script>
</body>
</html>
`;
}

// --- all of it --------------------------------------------------------------------------

for (const language of languages) {
  const { readme, contents } = notes[language];
  const chapters = chapterPages(language);
  const experimentList = experimentPages(language, chapters);
  indexPage(language, readme.tokens.slice(0, contents.index), chapters, experimentList);
  for (const program of programs) {
    write(
      `${language}/programs/${program}.html`,
      programPage(
        language,
        program,
        words[language].description[program],
        liveSection(language, program),
        exerciseSection(language, program, chapters)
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
write('index.html', languageChooser());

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
// The pages' scripts, as they are: each program's page runs program-page.js,
// a module that imports what it needs of the others.
for (const file of pageScripts) {
  write(`assets/${file}`, readFileSync(join(scriptsFolder, file)));
}
cpSync(join(project, 'docs', 'pictures'), join(site, 'pictures'), { recursive: true });
for (const { name } of experiments) {
  for (const file of readdirSync(join(project, 'experiments', name))) {
    write(`experiments/${name}/${file}`, readFileSync(join(project, 'experiments', name, file)));
  }
}
for (const program of programs) {
  write(`${program}/${program}.cpp`, readFileSync(join(project, program, `${program}.cpp`)));
}
