// Writes the browser build's pages into the folder of the site: one for
// each program and experiment, which runs it; one for each experiment's
// lesson, which runs the program beside its changed copy under the notes'
// words for the change; and the index. The build runs it
// (web/CMakeLists.txt) once the list of experiments is known:
//
//     node make-pages.mjs SITE PROJECT NOTES_URL EXPERIMENT=PROGRAM...
//
// Each page carries its style sheet, so that its first paint waits for no
// other file, and the words it shows, from words/LANGUAGE.json.
import { mkdirSync, readFileSync, writeFileSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';

const here = dirname(fileURLToPath(import.meta.url));
const [site, project, notesUrl, ...experimentArguments] = process.argv.slice(2);
if (!site || !project || !notesUrl) {
  console.error('usage: node make-pages.mjs SITE PROJECT NOTES_URL EXPERIMENT=PROGRAM...');
  process.exit(2);
}

const words = JSON.parse(readFileSync(join(here, 'words', 'en.json'), 'utf8'));
const style = readFileSync(join(here, 'page.css'), 'utf8').trim();
const notes = readFileSync(join(project, 'docs', 'notes.en.md'), 'utf8');

function escapeHtml(text) {
  return String(text).replace(/&/g, '&amp;').replace(/</g, '&lt;').replace(/>/g, '&gt;').replace(/"/g, '&quot;');
}

// A phrase of the words (HTML of our own) with its {names} filled in with
// text.
function say(phrase, values = {}, wrap = (html) => html) {
  return phrase.replace(/\{(\w+)\}/g, (whole, name) => (name in values ? wrap(escapeHtml(values[name])) : whole));
}

// The same, with each name filled in as code: a program's name.
function sayWithCode(phrase, values) {
  return say(phrase, values, (html) => `<code>${html}</code>`);
}

function head(title, extra = '') {
  return `<!doctype html>
<html lang="${words.lang}">
<head>
<meta charset="utf-8">
<meta name="viewport" content="width=device-width, initial-scale=1">
<title>${escapeHtml(title)}</title>
<link rel="icon" href="data:,">
<style>
${style}
</style>
${extra}</head>`;
}

function write(name, html) {
  const path = join(site, name);
  mkdirSync(dirname(path), { recursive: true });
  writeFileSync(path, html);
}

// --- a program's page ---------------------------------------------------------

// The words the page's script needs, as data in the page.
const scriptWords = Object.fromEntries(
  ['loadingOf', 'loadingSoFar', 'ended', 'sizeNow', 'fromDisk', 'noWebGL', 'noReason', 'noWebGLAtAll', 'downloadFailed',
    'answered', 'networkFailed', 'aborted'].map((key) => [key, words[key]]));

function programPage(program, description) {
  const sizes = [[450, 450], [900, 450], [450, 900]]
    .map(([width, height]) =>
      `<button type="button" data-width="${width}" data-height="${height}">${say(words.sizeButton, { width, height })}</button>`)
    .join('\n  ');
  // The program's files are asked for at once, while the page is read.
  const preload = `<link rel="preload" href="${program}.wasm" as="fetch" crossorigin>
<link rel="preload" href="${program}.js" as="fetch" crossorigin>
`;
  return `${head(program, preload)}
<body data-state="loading">
<header class="outside-lesson"><nav><a href="index.html">${words.allPages}</a></nav></header>
<main>
<h1 class="outside-lesson"><code>${program}</code></h1>
<div class="program" id="program">
<p class="status failed" id="failure" role="alert" hidden></p>
<div class="window" id="window">
  <div class="title-bar"><span class="title" id="title">${program}</span><button type="button" id="escape" title="${escapeHtml(words.escapeKeyTitle)}" disabled>${words.escapeKey}</button></div>
  <div class="client" id="client"><canvas id="canvas" width="450" height="450" tabindex="0" role="application" aria-label="${program}" aria-describedby="description"></canvas></div>
  <div class="strip"><div class="grip" id="grip"></div></div>
</div>
<p class="status" id="status" role="status">${say(words.loading, { program })} <progress id="progress"></progress> <span id="progress-text" aria-hidden="true"></span></p>
<p class="description" id="description">${description}</p>
<section class="output" id="output-section" aria-labelledby="output-heading" hidden>
  <h2 id="output-heading">${words.outputHeading}</h2>
  <pre id="output" tabindex="0"></pre>
</section>
<div class="ended" id="ended" hidden>
  <p id="ended-text"></p>
  <button type="button" id="again" aria-describedby="ended-text">${words.startAgain}</button>
</div>
<p class="sizes" id="sizes">${words.windowSize}
  ${sizes}
  <output id="size">${say(words.sizeNow, { width: 450, height: 450 })}</output>
</p>
<p class="hint" id="hint">${words.hint}</p>
<p class="visually-hidden" id="announce" role="status"></p>
<noscript><p>${words.noScript}</p></noscript>
</div>
</main>
<script type="application/json" id="words">${JSON.stringify(scriptWords).replace(/</g, '\\u003c')}</script>
<script src="program-page.js" data-program="${program}"></script>
</body>
</html>
`;
}

// --- an experiment's lesson -----------------------------------------------------

// The notes' section on one experiment: the "### N. Title" that links its
// change file, up to the picture that ends it; its title; and its anchor,
// as GitHub makes it.
function notesExperiment(name) {
  const link = `(../lessons/${name}.change)`;
  const sections = notes.split(/\n(?=### )/);
  const found = sections.filter((section) => section.includes(link));
  if (found.length !== 1) {
    throw new Error(`docs/notes.en.md: ${found.length} sections link ../lessons/${name}.change; there must be one`);
  }
  const [headingLine, ...rest] = found[0].split('\n');
  const heading = headingLine.replace(/^### /, '');
  let text = rest.join('\n');
  const picture = text.indexOf('\n![');
  if (picture !== -1) {
    text = text.slice(0, picture);
  }
  text = text.replace(/\(\.\.\/lessons\//g, '(lessons/').replace(/\n## [\s\S]*$/, '');
  const anchor = heading.toLowerCase().replace(/[^a-z0-9 -]/g, '').replace(/ /g, '-');
  return { title: heading.replace(/^\d+\. /, ''), text: `**${heading}.**\n${text}`, anchor };
}

function lessonPage(name, program, lesson) {
  const changed = `try-${name}`;
  const frame = (id, src, phrase) => `<figure>
    <figcaption>${sayWithCode(phrase, { program, changed })}</figcaption>
    <iframe id="${id}" src="${src}.html" title="${say(phrase, { program, changed })}"></iframe>
  </figure>`;
  return `${head(`${lesson.title} · ${program}`)}
<body class="lesson-page">
<header><nav><a href="index.html">${words.allPages}</a></nav></header>
<main>
<h1>${escapeHtml(lesson.title)}</h1>
<p>${words.lessonIntro}</p>
<div class="side-by-side">
  ${frame('original', program, words.frameOriginal)}
  ${frame('changed', changed, words.frameChanged)}
</div>
<section class="explanation" aria-labelledby="explanation-heading">
  <h2 id="explanation-heading">${words.lessonText}</h2>
  <div id="explanation"></div>
  <p><a href="${escapeHtml(`${notesUrl}#${lesson.anchor}`)}">${words.lessonInNotes}</a>${words.lessonInNotesAfter}</p>
</section>
</main>
<script type="text/markdown" id="readme-text">
${lesson.text.replace(/<\//g, '<\\/')}
</script>
<script src="lesson-page.js"></script>
</body>
</html>
`;
}

// --- the index ------------------------------------------------------------------

function indexPage(lessons) {
  const items = lessons
    .map(({ name, program, lesson }) =>
      `  <li><a href="${name}.html">${escapeHtml(lesson.title)}</a> (<code>${program}</code>)</li>`)
    .join('\n');
  return `${head(words.siteTitle)}
<body>
<main>
<h1>${words.siteTitle}</h1>
<p>${say(words.indexIntro, { notes: notesUrl })}</p>
<h2>${words.programs}</h2>
<ul>
  <li><a href="spinwire.html"><code>spinwire</code></a>: ${words.spinwireSummary}</li>
  <li><a href="gableshift.html"><code>gableshift</code></a>: ${words.gableshiftSummary}</li>
</ul>
<h2>${words.experiments}</h2>
<p>${words.experimentsIntro}</p>
<ol>
${items}
</ol>
</main>
</body>
</html>
`;
}

// --- all of them ------------------------------------------------------------------

for (const program of ['spinwire', 'gableshift']) {
  write(`${program}.html`, programPage(program, words.description[program]));
}
const lessons = experimentArguments.map((argument) => {
  const [name, program] = argument.split('=');
  return { name, program, lesson: notesExperiment(name) };
});
for (const { name, program, lesson } of lessons) {
  const description = say(words.description.changed, { program, title: lesson.title, base: words.description[program] });
  write(`try-${name}.html`, programPage(`try-${name}`, description));
  write(`${name}.html`, lessonPage(name, program, lesson));
}
write('index.html', indexPage(lessons));
for (const file of ['program-page.js', 'lesson-page.js']) {
  write(file, readFileSync(join(here, file)));
}
