// The notes' pages of each language: each chapter, with each program
// running at the head of its own chapter and each experiment in its
// section; each experiment's section on a page of its own; the opening and
// contents; and the site's first page, which offers the languages.
import { execFileSync } from 'node:child_process';
import { existsSync, mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join } from 'node:path';

import { orderedFunctions, orderOf, orderProblem } from '../live-order.mjs';
import { findLiveSites } from '../live-source.mjs';
import { escapeHtml, say, sayWithCode } from '../scripts/phrases.js';
import { exerciseList } from './exercises.mjs';
import { htmlBlock, raised, render } from './markdown.mjs';
import { asScriptJson, fill } from './template.mjs';

// course: { project, languages, programs, experiments, exercises, words,
// notes, write }, as make-site.mjs reads them.
export function notesPages(course) {
  const { project, languages, programs, experiments, words, notes, write } = course;

  // --- what runs inside the notes --------------------------------------------------

  // A program's page, in the language's programs/, inside the notes; and,
  // for a page printed, the picture of what its window first shows (the
  // program's picture, or the experiment's; an experiment that changes
  // what is printed and not what is drawn has the picture of the program
  // it changes), with the words for it there.
  function pictureOf(program) {
    const changed = experiments.find(({ name }) => name === program);
    return changed && existsSync(join(project, 'experiments', program, `${program}.png`))
      ? `experiments/${program}/${program}.png`
      : `pictures/${changed ? changed.program : program}.png`;
  }

  function frame(program, caption, printed = caption) {
    const picture = `../${pictureOf(program)}`;
    const text = (html) => escapeHtml(html.replace(/<[^>]+>/g, ''));
    return `<figure class="program-frame">
<figcaption><span class="on-screen">${caption}</span><span class="in-print">${printed}</span></figcaption>
<iframe src="programs/${program}.html" title="${text(caption)}" loading="lazy"></iframe>
<img class="in-print" src="${picture}" alt="${text(printed)}">
</figure>`;
  }

  function programFrame(language, program) {
    const w = words[language];
    return `<div class="frames">
${frame(program, sayWithCode(w.runsHere, { program }), sayWithCode(w.printedWindow, { program }))}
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
  // that page ({ address, order: false }), or null.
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
      // Or one that moves, takes out or adds calls of the functions the
      // page orders, and nothing else: the program, live, in that order.
      const orders = orderOf(source, changed);
      if (!orders) {
        return null;
      }
      const functions = orderedFunctions(source);
      for (const [function_, order] of orders) {
        const problem = orderProblem(
          order,
          functions.find((each) => each.function === function_)
        );
        if (problem) {
          throw new Error(
            `${name}: its change read as an order of ${function_}, ${order}, is none the page can make: ${problem}`
          );
        }
      }
      const query = orders.map(([function_, order]) => `${function_}=${order}`).join('&');
      return { address: `programs/${program}.html?${query}`, order: true };
    }
    const query = after
      .filter((input, i) => input.original !== before[i].original)
      .map((input) => `${input.name}=${input.original}`);
    return query.length ? { address: `programs/${program}.html?${query.join('&')}`, order: false } : null;
  }

  function experimentFrames(language, experiment) {
    const { name, program } = experiment;
    const w = words[language];
    const live = liveAddressOf(experiment);
    const tryLive = live
      ? `<p class="try-live"><a href="${escapeHtml(live.address)}">${sayWithCode(live.order ? w.tryLiveOrder : w.tryLive, { program })}</a></p>\n`
      : '';
    return `<div class="frames side-by-side">
${frame(program, sayWithCode(w.frameOriginal, { program }))}
${frame(name, sayWithCode(w.frameChanged, { program, changed: name }))}
</div>
<p class="frames-hint">${w.framesHint}</p>\n${tryLive}`;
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

  // --- the pages ---------------------------------------------------------------------

  // root: the way from the page to the site's root.
  function head(
    language,
    title,
    { style = '<link rel="stylesheet" href="../assets/site.css">', extra = '', root = '../' } = {}
  ) {
    const manifest = `${root}${language}/manifest.webmanifest`;
    return fill('head', { language, title: escapeHtml(title), style, extra, manifest });
  }

  // The line at a page's foot that says whether the course is kept
  // offline, with the words that say it, in each of the page's languages.
  function offlineLine(pageLanguages) {
    const said = Object.fromEntries(
      pageLanguages.map((language) => [
        language,
        Object.fromEntries(
          Object.entries(words[language]).filter(([key]) => key.startsWith('offline') || key === 'liveDecimal')
        ),
      ])
    );
    return fill('offline', { words: asScriptJson(said) });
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

  // A page of the notes: the site's name, the way back to the contents,
  // and the other language, over the page's own.
  function notesPage(language, title, page, body) {
    return (
      fill('notes-page', {
        head: head(language, title),
        siteTitle: words[language].siteTitle,
        languageLink: languageLink(language, page),
        body,
        offline: offlineLine([language]),
      }) + '\n'
    );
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
      const exercisesHere = exerciseList(course, language, chapter);
      const contents = chapter.parts
        .slice(1)
        .map((part) => `<li><a href="#${part.anchor}">${escapeHtml(part.text)}</a></li>`)
        .concat(exercisesHere ? [`<li><a href="#exercises">${w.exercisesHeading}</a></li>`] : [])
        .join('\n');
      const tokens = chapter.parts.flatMap((part) => part.tokens);
      const title = render(tokens.slice(0, 3));
      const inChapter = contents
        ? `<nav class="in-chapter" aria-labelledby="in-chapter"><h2 id="in-chapter">${w.inThisChapter}</h2>\n<ul>\n${contents}\n</ul></nav>\n`
        : '';
      const body = fill('chapter', {
        chapterOf: say(w.chapterOf, { n: chapter.number, count: chapters.length }),
        allNotes: w.allNotes,
        title,
        inChapter,
        text: render(tokens.slice(3)),
        exercises: exercisesHere,
        previousWord: w.previous,
        nextWord: w.next,
        previous: previous
          ? `<a rel="prev" href="${previous.page}">${w.previous}: ${escapeHtml(previous.text)}</a>`
          : '<span></span>',
        next: next ? `<a rel="next" href="${next.page}">${w.next}: ${escapeHtml(next.text)}</a>` : '<span></span>',
      });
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
        (program) =>
          `<li><a href="programs/${program}.html"><code>${program}</code></a>: ${w[`${program}Summary`]}</li>`
      )
      .join('\n');
    const experimentItems = experimentList
      .map(({ page, title }) => `<li><a href="${page}">${escapeHtml(title)}</a></li>`)
      .join('\n');
    const body = fill('contents', {
      opening: render(opening),
      contentsTitle: w.contents,
      contents,
      programsTitle: w.programsTitle,
      programsIntro: w.programsIntro,
      programs: programList,
      experimentsTitle: w.experimentsTitle,
      experiments: experimentItems,
    });
    write(`${language}/index.html`, notesPage(language, w.siteTitle, 'index.html', body));
  }

  // --- the languages ----------------------------------------------------------------------

  function languageChooser() {
    const choices = languages
      .map((language) => {
        const w = words[language];
        return `<li lang="${language}" data-language="${language}"><a href="${language}/index.html" hreflang="${language}">${escapeHtml(w.languageName)}</a>: ${w.siteTitle}, ${w.siteSubtitle}</li>`;
      })
      .join('\n');
    return (
      fill('languages', {
        head: head('en', `${words.en.siteTitle} · ${words['pt-BR'].siteTitle}`, {
          style: '<link rel="stylesheet" href="assets/site.css">',
          root: '',
        }),
        titleEn: words.en.siteTitle,
        titlePt: words['pt-BR'].siteTitle,
        chooseEn: words.en.chooseLanguage,
        choosePt: words['pt-BR'].chooseLanguage,
        choices,
        offline: offlineLine(languages),
      }) + '\n'
    );
  }

  // The notes whole, on one page, as they are printed (LANGUAGE/print.html,
  // which the notes' PDF is made from): the opening, then each chapter,
  // each on pages of its own, with its programs as the pictures of their
  // first frames. Every anchor is its chapter's (CHAPTER--ANCHOR), and a
  // link to a chapter, a section or an experiment leads there within the
  // page; any other link is left to lead to the site.
  function printPage(language, opening, chapters, experimentList) {
    const w = words[language];
    const named = (page) => page.replace(/\.html$/, '');
    const within = new Map(chapters.map((chapter) => [chapter.page, `#${named(chapter.page)}`]));
    for (const { page, name } of experimentList) {
      const chapter = chapters.find((each) => each.parts.some((part) => part.experiment === name));
      const part = chapter.parts.find((each) => each.experiment === name);
      within.set(page, `#${named(chapter.page)}--${part.anchor}`);
    }
    const led = (html, here) =>
      html
        .replace(/ (id|aria-labelledby)="([^"]+)"/g, (whole, name, id) => ` ${name}="${here}--${id}"`)
        .replace(/ href="([^"#]*)(#[^"]*)?"/g, (whole, page, anchor = '') => {
          if (page === '') {
            return ` href="#${here}--${anchor.slice(1)}"`;
          }
          if (!within.has(page)) {
            return whole;
          }
          return ` href="${anchor ? `#${named(page)}--${anchor.slice(1)}` : within.get(page)}"`;
        })
        // (Every chapter's exercises, one after another on one page, are
        // not each a region of the page named alike.)
        .replace(/<section class="exercises" [^>]*>([\s\S]*?)<\/section>/g, '<div class="exercises">$1</div>')
        // (The programs do not run on paper: their pictures stand for them.)
        .replace(/<iframe [^>]*><\/iframe>\n?/g, '')
        .replace(/<p class="(frames-hint|try-live)">[\s\S]*?<\/p>\n?/g, '');
    const contents = chapters
      .map((chapter) => `<li><a href="#${named(chapter.page)}">${escapeHtml(chapter.text)}</a></li>`)
      .join('\n');
    const parts = chapters.map((chapter) => {
      const tokens = chapter.parts.flatMap((part) => part.tokens);
      const exercisesHere = exerciseList(course, language, chapter);
      const here = named(chapter.page);
      return `<section class="chapter" id="${here}">
<p class="chapter-of">${say(w.chapterOf, { n: chapter.number, count: chapters.length })}</p>
${led(render(tokens) + exercisesHere, here)}
</section>`;
    });
    const body = `<main class="print">
${led(render(opening), 'opening')}
<nav aria-labelledby="print-contents"><h2 id="print-contents">${w.contents}</h2>
<ol class="contents">
${contents}
</ol></nav>
${parts.join('\n')}
</main>`;
    write(`${language}/print.html`, notesPage(language, w.siteTitle, 'print.html', body));
  }

  return { chapterPages, experimentPages, indexPage, printPage, languageChooser, head, languageLink, pictureOf };
}
