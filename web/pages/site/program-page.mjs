// A program's page: its window, with the controls a window manager would
// give it, the words it says as it loads, runs and ends, and, for the two
// programs, their own source live beside the window (live-source.mjs finds
// the places), the view from outside and an exercise panel. The page's
// scripts are web/pages/scripts/, as they are.
import { readFileSync, readdirSync } from 'node:fs';
import { join } from 'node:path';
import { fileURLToPath } from 'node:url';

import { addableCalls, orderedFunctions, withUnits } from '../live-order.mjs';
import { findLiveSites, liveSourceHtml } from '../live-source.mjs';
import { escapeHtml, say, sayWithCode } from '../scripts/phrases.js';
import { asScriptJson, fill } from './template.mjs';

// The words the pages' scripts say (words.NAME in scripts/*.js), which
// each program's page carries: read from the scripts themselves.
const scriptsFolder = fileURLToPath(new URL('../scripts/', import.meta.url));
const pageScripts = readdirSync(scriptsFolder).filter((file) => file.endsWith('.js'));
const scriptWordKeys = [
  ...new Set(
    pageScripts.flatMap((file) =>
      [...readFileSync(join(scriptsFolder, file), 'utf8').matchAll(/\bwords\.(\w+)/g)].map((match) => match[1])
    )
  ),
].sort();
// course: as notesPages has it; pages: notesPages' head and languageLink;
// pageStyle: the page's own style, which it carries; startModules: the
// files of assets/ that the page's script runs from its start.
// The window's sizes a program's page has buttons for, in pixels: the
// program's own first, then as wide again, then as tall again.
export const windowSizes = [
  [450, 450],
  [900, 450],
  [450, 900],
];

export function programPages(course, { head, languageLink, pictureOf }, pageStyle, startModules) {
  const { project, languages, words } = course;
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
    const orders = orderedFunctions(source);
    const display = orders.find((order) => order.callback === 'display');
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
      orders: orders.map((order) => ({
        function: order.function,
        callback: order.callback,
        first: order.first,
        last: order.last,
        units: order.units.map(
          ({ id, line, first, last, text, call, drawing, block, fixed, inPlace, barrier, sets, uses }) => ({
            id,
            line,
            first,
            last,
            text,
            call,
            drawing,
            block,
            fixed,
            inPlace,
            barrier,
            sets,
            uses,
          })
        ),
      })),
      lineCount: source.split('\n').length,
    };
    // Each unit's handle: the way to move it, switch it off, or add after
    // it. (Named by the page's script, as it names it after each edit.)
    const handle = () =>
      '<button type="button" class="handle" aria-expanded="false" aria-controls="live-order-tools">⠿</button>';
    return {
      html: fill('live-source', {
        heading: sayWithCode(w.liveHeading, { file: `${program}.cpp` }),
        intro: w.liveIntro,
        resetAll: w.liveResetAll,
        matrixNone: w.liveMatrixNone,
        anotherPoint: w.liveAnotherPoint,
        stage: w.liveStage,
        source: withUnits(liveSourceHtml(source, sites, w, say), orders, handle),
        orderIntro: orders.length ? orderIntro(w, orders) : '',
        orderTools: orderTools(w),
        steps: display ? stepsPanel(w) : '',
        orderDiff: w.orderDiff,
      }),
      script: `<script type="application/json" id="live-sites">${asScriptJson(forScript)}</script>\n`,
    };
  }

  // What the reader may order: the display callback, and the reshape's
  // projection and camera, each by its name.
  function orderIntro(w, orders) {
    const named = (callback) => orders.find((each) => each.callback === callback)?.function;
    const functions =
      orders.length > 1
        ? sayWithCode(w.orderBoth, { display: named('display'), reshape: named('reshape') })
        : `<code>${escapeHtml(orders[0].function)}</code>`;
    // (As HTML: the names are set as code.)
    return w.orderIntro.replace('{functions}', () => functions);
  }

  // A unit's tools, which its handle opens: one element, moved to the handle.
  function orderTools(w) {
    const choices = Object.keys(addableCalls)
      .map((call) => `<option value="${call}">${call}</option>`)
      .join('');
    return (
      `<span class="order-tools" id="live-order-tools" role="group" aria-label="${escapeHtml(w.orderTools)}" hidden>` +
      `<button type="button" data-tool="up">${w.orderUp}</button>` +
      `<button type="button" data-tool="down">${w.orderDown}</button>` +
      `<button type="button" data-tool="off">${w.orderOff}</button>` +
      `<button type="button" data-tool="back">${w.orderPutBack}</button>` +
      `<label>${w.orderAddLabel} <select id="live-order-add-call">${choices}</select></label>` +
      `<button type="button" data-tool="add">${w.orderAdd}</button>` +
      `</span>`
    );
  }

  // Stepping through a frame: its button, and its controls, which stand
  // above the next call in the source while the reader steps.
  function stepsPanel(w) {
    return (
      `<p><button type="button" id="live-step-start">${w.stepStart}</button></p>\n` +
      `<p class="visually-hidden" id="live-step-said" role="status" aria-live="polite"></p>\n` +
      `<div class="live-steps" id="live-steps" role="group" aria-label="${escapeHtml(w.stepGroup)}" hidden>` +
      `<p class="step-buttons"><button type="button" id="live-step-back">${w.stepBack}</button>` +
      `<button type="button" id="live-step-forward">${w.stepForward}</button>` +
      `<button type="button" id="live-step-end">${w.stepEnd}</button></p>` +
      `<p id="live-step-status"></p>` +
      `<figure class="step-picture"><canvas id="live-step-picture" width="1" height="1" role="img" aria-label="${escapeHtml(w.stepPicture)}"></canvas><figcaption id="live-step-caption">${w.stepPicture}</figcaption></figure>` +
      `<p class="step-hint">${w.stepHint}</p>` +
      `<div id="live-step-matrices"></div>` +
      `</div>`
    );
  }

  // The scene from outside (outside-view.js, loaded when it is opened).
  function outsideSection(w) {
    return (
      fill('outside-view', {
        heading: w.outsideHeading,
        hint: w.outsideHint,
        label: escapeHtml(w.outsideLabel),
        loading: w.outsideLoading,
        reset: w.outsideReset,
      }) + '\n'
    );
  }

  // Browsers run no module, and no WebAssembly, from a file on disk: there
  // the page says so, and how to serve it, by this classic script of its
  // own, as program-page.js says any other failure (what the window and
  // its controls were, data-while-running, gives way to it).
  function fromDiskScript(message) {
    return fill('from-disk', { message: asScriptJson(message) });
  }

  function programPage(language, program, description, live = null, exercise = null) {
    const w = words[language];
    const sizes = windowSizes
      .map(
        ([width, height]) =>
          `<button type="button" data-width="${width}" data-height="${height}">${say(w.sizeButton, { width, height })}</button>`
      )
      .join('\n  ');
    const scriptWords = Object.fromEntries(scriptWordKeys.map((key) => [key, w[key]]));
    // The program's files are asked for at once, while the page is read, and
    // the page's style comes with it: its first paint waits for nothing else.
    // And every module the page's script imports, at once, rather than
    // each only once the one that imports it has come: on a slow link, a
    // round trip less for each step of the imports.
    const modules = startModules.map((file) => `<link rel="modulepreload" href="../../assets/${file}">\n`).join('');
    const extra = `<link rel="preload" href="../../programs/${program}.wasm" as="fetch" crossorigin>
<link rel="preload" href="../../programs/${program}.js" as="fetch" crossorigin>
${modules}`;
    const page = `${language}/programs/${program}.html`;
    return (
      fill('program', {
        head: head(language, program, { style: `<style>\n${pageStyle}\n</style>`, extra, root: '../../' }),
        bodyClass: live ? ' class="has-live-source"' : '',
        siteTitle: w.siteTitle,
        languageLink: languageLink(language, `programs/${program}.html`, '../../'),
        program,
        exercise: exercise ? exercise.html : '',
        escapeKeyTitle: escapeHtml(w.escapeKeyTitle),
        escapeKey: w.escapeKey,
        picture: `../../${pictureOf(program)}`,
        pictureWords: escapeHtml(description.replace(/<[^>]+>/g, '')),
        loading: say(w.loading, { program }),
        description,
        outputHeading: w.outputHeading,
        startAgain: w.startAgain,
        windowSize: w.windowSize,
        sizes,
        sizeNow: say(w.sizeNow, { width: 450, height: 450 }),
        hint: w.hint,
        outside: live ? outsideSection(w) : '',
        noScript: w.noScript,
        live: live ? live.html : '',
        words: asScriptJson(scriptWords),
        scripts: (live ? live.script : '') + (exercise ? exercise.script : ''),
        fromDisk: fromDiskScript(say(w.fromDisk, { page })),
        page,
      }) + '\n'
    );
  }

  return { liveSection, programPage };
}
