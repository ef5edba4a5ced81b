// What scripts/publish wrote (web.scripts.serve.fresh-copy runs it, as
// published at ADDRESS): the site, each language's notes as a PDF that
// opens with its chapters as bookmarks and links that lead somewhere, and a
// zip that another static server (Python's http.server) serves as it is,
// both programs running. And a chapter printed to PDF at A4 by Chromium:
// no control, no empty window, nothing past the page's edge.
//
//     node published_test.mjs PUBLISHED ADDRESS
import assert from 'node:assert/strict';
import { spawn, execFileSync } from 'node:child_process';
import { existsSync, mkdtempSync, readFileSync, readdirSync, rmSync } from 'node:fs';
import { createServer } from 'node:http';
import { createRequire } from 'node:module';
import { tmpdir } from 'node:os';
import { dirname, join } from 'node:path';
import { after, before, test } from 'node:test';
import { fileURLToPath } from 'node:url';

import { staticFiles } from '../../web/serve.mjs';

// The PDF reader, the parser and the browser's driver are among the
// packages the browser stage pins.
const here = dirname(fileURLToPath(import.meta.url));
const require = createRequire(join(here, '..', 'stages', 'browser', 'package.json'));
const { PDFDocument, PDFName, PDFArray, PDFDict, PDFRef } = require('pdf-lib');
const { parseDocument } = require('htmlparser2');
const { findAll, textContent, getAttributeValue } = require('domutils');
const puppeteer = require('puppeteer-core');
// (What page.evaluate is given runs in the page, where these are.)
/* global document, getComputedStyle */
// And the PNG reader among those that write the site.
const { PNG } = createRequire(join(here, '..', '..', 'web', 'pages', 'package.json'))('pngjs');

const [published, address] = process.argv.slice(2);
if (!published || !address) {
  console.error('usage: node published_test.mjs PUBLISHED ADDRESS');
  process.exit(2);
}
const languages = ['en', 'pt-BR'];
const zipName = 'viewing-transformations';

let browser;
before(async () => {
  browser = await puppeteer.launch({
    executablePath: ['/usr/bin/chromium', '/usr/bin/chromium-browser'].find((path) => existsSync(path)),
    headless: true,
    args: [
      '--use-angle=swiftshader',
      '--enable-unsafe-swiftshader',
      '--disable-background-networking',
      ...(process.getuid && process.getuid() === 0 ? ['--no-sandbox'] : []),
    ],
  });
});
after(async () => {
  await browser.close();
});

test('what is published is the site, with the notes as PDFs and all of it as a zip beside it', () => {
  for (const file of ['index.html', 'sw.js', 'en/index.html', 'pt-BR/print.html', 'programs/spinwire.wasm']) {
    assert.ok(existsSync(join(published, file)), `no ${file}`);
  }
  for (const file of ['notes-en.pdf', 'notes-pt-BR.pdf', `${zipName}.zip`]) {
    assert.ok(existsSync(join(published, file)), `no ${file} beside the site`);
  }
});

// The outline's entries, as [depth, title], depth first.
function outlineOf(document) {
  const outlines = document.catalog.lookup(PDFName.of('Outlines'), PDFDict);
  const entries = [];
  const walk = (first, depth) => {
    for (let item = first; item; item = item.lookup(PDFName.of('Next'))) {
      entries.push([depth, item.lookup(PDFName.of('Title')).decodeText()]);
      const child = item.lookup(PDFName.of('First'));
      if (child) {
        walk(child, depth + 1);
      }
    }
  };
  walk(outlines.lookup(PDFName.of('First')), 0);
  return entries;
}

// Every link of every page: { page, uri } or { page, dest } (a named
// destination), or { page, other } for a kind this reader does not know.
function linksOf(document) {
  const links = [];
  document.getPages().forEach((page, index) => {
    const annotations = page.node.lookup(PDFName.of('Annots'));
    if (!annotations) {
      return;
    }
    for (let i = 0; i < annotations.size(); i += 1) {
      const annotation = annotations.lookup(i, PDFDict);
      if (String(annotation.lookup(PDFName.of('Subtype'))) !== '/Link') {
        continue;
      }
      const action = annotation.lookup(PDFName.of('A'));
      const dest = annotation.lookup(PDFName.of('Dest'));
      if (action && String(action.lookup(PDFName.of('S'))) === '/URI') {
        links.push({ page: index, uri: action.lookup(PDFName.of('URI')).decodeText() });
      } else if (dest) {
        links.push({ page: index, dest: dest.decodeText ? dest.decodeText() : String(dest) });
      } else {
        links.push({ page: index, other: String(annotation) });
      }
    }
  });
  return links;
}

for (const language of languages) {
  test(`the ${language} PDF opens, on A4, with each chapter as a bookmark and links that lead somewhere`, async () => {
    const file = join(published, `notes-${language}.pdf`);
    const document = await PDFDocument.load(readFileSync(file));
    // (Each chapter from a new sheet: at least as many sheets as chapters,
    // which are the notes' files, NN-CHAPTER.md.)
    const files = readdirSync(join(here, '..', '..', 'docs', language)).filter((name) => /^\d\d-.*\.md$/.test(name));
    assert.ok(document.getPageCount() >= files.length, `${file}: ${document.getPageCount()} pages`);
    for (const page of document.getPages()) {
      const { width, height } = page.getSize();
      assert.ok(
        Math.abs(width - 595.28) < 1 && Math.abs(height - 841.89) < 1,
        `${file}: a page of ${width} x ${height}`
      );
    }

    // The chapters' titles, as the page they were printed from has them.
    const html = parseDocument(readFileSync(join(published, language, 'print.html'), 'utf8'));
    const chapters = findAll(
      (node) => node.name === 'section' && getAttributeValue(node, 'class') === 'chapter',
      html.children
    ).map((section) => textContent(findAll((node) => node.name === 'h1', section.children)[0]).trim());
    assert.equal(chapters.length, files.length, `${language}/print.html has ${chapters.length} of the chapters`);
    const outline = outlineOf(document);
    const marked = outline.filter(([depth]) => depth === 0).map(([, title]) => title.trim());
    for (const title of chapters) {
      assert.ok(marked.includes(title), `no bookmark for "${title}"; the bookmarks: ${marked.join(' | ')}`);
    }
    assert.ok(
      outline.some(([depth]) => depth === 1),
      'no section of a chapter is a bookmark under it'
    );

    // Links within the PDF lead to a destination it has, on one of its
    // pages; links out lead to the published site, never to the machine
    // that printed it.
    const links = linksOf(document);
    const named = document.catalog.lookup(PDFName.of('Dests'), PDFDict);
    const pages = new Set(document.getPages().map((page) => page.ref.toString()));
    const within = links.filter((link) => 'dest' in link);
    const out = links.filter((link) => 'uri' in link);
    assert.deepEqual(
      links.filter((link) => 'other' in link),
      [],
      'links of a kind neither within nor out'
    );
    assert.ok(within.length > 20, `only ${within.length} links within the PDF`);
    for (const { page, dest } of within) {
      const target = named.lookup(PDFName.of(dest));
      assert.ok(target, `a link on page ${page + 1} leads to "${dest}", which the PDF has not`);
      const array = target instanceof PDFArray ? target : target.lookup(PDFName.of('D'), PDFArray);
      const ref = array.get(0);
      assert.ok(ref instanceof PDFRef && pages.has(ref.toString()), `"${dest}" is on no page of the PDF`);
    }
    assert.ok(out.length > 0, 'no link to the published site');
    for (const { page, uri } of out) {
      assert.ok(uri.startsWith(address), `a link on page ${page + 1} leads to ${uri}, not to ${address}`);
    }
  });
}

// A static server, of the machine's own Python, on a free port, in a process
// group of its own; ended with it.
async function pythonServer(folder) {
  const port = await new Promise((done) => {
    const probe = createServer().listen(0, '127.0.0.1', () => {
      const { port: free } = probe.address();
      probe.close(() => done(free));
    });
  });
  const server = spawn('python3', ['-m', 'http.server', String(port), '--bind', '127.0.0.1', '--directory', folder], {
    stdio: 'ignore',
    detached: true,
  });
  const base = `http://127.0.0.1:${port}/`;
  // (Its group, only while Node has not reaped it: a number reaped may be
  // the system's to give to another process.)
  const stop = () => {
    if (server.exitCode === null && server.signalCode === null) {
      process.kill(-server.pid, 'SIGKILL');
    }
  };
  for (let tries = 0; tries < 100; tries += 1) {
    const up = await fetch(base).then(
      (response) => response.ok,
      () => false
    );
    if (up) {
      return { base, stop };
    }
    await new Promise((done) => setTimeout(done, 100));
  }
  stop();
  throw new Error("Python's http.server did not answer");
}

// A program's page, until its program runs, and what its window shows.
async function running(page, url) {
  await page.goto(url, { waitUntil: 'domcontentloaded' });
  await page.waitForFunction(() => ['running', 'failed', 'ended'].includes(document.body.dataset.state), {
    timeout: 60000,
  });
  const state = await page.evaluate(() => [
    document.body.dataset.state,
    document.getElementById('failure').textContent,
  ]);
  assert.equal(state[0], 'running', `${url}: ${state[1]}`);
  return PNG.sync.read(Buffer.from(await (await page.$('#canvas')).screenshot()));
}

// How many of a picture's pixels are of a colour, within a step or two.
function pixelsOf(picture, [red, green, blue]) {
  let count = 0;
  for (let at = 0; at < picture.data.length; at += 4) {
    const [r, g, b] = picture.data.subarray(at, at + 3);
    if (Math.abs(r - red) <= 2 && Math.abs(g - green) <= 2 && Math.abs(b - blue) <= 2) {
      count += 1;
    }
  }
  return count;
}

test("the zip, unzipped and served by Python's http.server, holds the site and the PDFs, and runs both programs", async () => {
  const folder = mkdtempSync(join(tmpdir(), 'published-zip-'));
  let server = null;
  try {
    execFileSync('python3', ['-m', 'zipfile', '-e', join(published, `${zipName}.zip`), folder]);
    const root = join(folder, zipName);
    for (const file of ['index.html', 'notes-en.pdf', 'notes-pt-BR.pdf', 'programs/gableshift.wasm']) {
      assert.ok(existsSync(join(root, file)), `the zip has no ${zipName}/${file}`);
    }
    server = await pythonServer(root);
    const page = await browser.newPage();
    await page.setViewport({ width: 1200, height: 1000 });
    // The teapot's black lines; the house's blue body.
    for (const [program, colour, least] of [
      ['spinwire', [0, 0, 0], 2000],
      ['gableshift', [0, 0, 255], 5000],
    ]) {
      const picture = await running(page, `${server.base}pt-BR/programs/${program}.html`);
      const seen = pixelsOf(picture, colour);
      assert.ok(seen >= least, `${program}'s window shows ${seen} pixels of ${colour}, not ${least} or more`);
    }
    await page.close();
  } finally {
    if (server) {
      server.stop();
    }
    rmSync(folder, { recursive: true, force: true });
  }
});

// A chapter as Chromium prints it to PDF at A4: the page laid out as the
// print style has it, at the width of A4 within its margins.
test('a chapter printed at A4 has no control, no empty window, and nothing past the edge of the page', async () => {
  const server = createServer(staticFiles(published));
  await new Promise((done) => server.listen(0, '127.0.0.1', done));
  const base = `http://127.0.0.1:${server.address().port}/`;
  const page = await browser.newPage();
  try {
    // 210 mm less the print style's margins of 15 mm on each side.
    const width = Math.floor(((210 - 30) / 25.4) * 96);
    await page.setViewport({ width, height: 1100 });
    await page.emulateMediaType('print');
    // (With programs in them, and with the widest maths and tables.)
    for (const [chapter, withWindows] of [
      ['en/spinwire-a-camera-looking-at-a-rotating-teapot.html', true],
      ['pt-BR/experiments.html', true],
      ['en/projection.html', false],
      ['pt-BR/memory-order-column-major-matrices.html', false],
    ]) {
      await page.goto(base + chapter, { waitUntil: 'load' });
      await page.evaluate(() => document.fonts.ready);
      const seen = await page.evaluate(() => {
        const shown = (element) =>
          element.getClientRects().length > 0 && getComputedStyle(element).visibility !== 'hidden';
        const controls = [...document.querySelectorAll('button, input, select, textarea, canvas, iframe, nav, summary')]
          .filter(shown)
          .map((element) => element.outerHTML.slice(0, 80));
        const edge = document.documentElement.clientWidth;
        const past = [...document.querySelectorAll('body *')]
          .filter((element) => shown(element) && element.getBoundingClientRect().right > edge + 0.5)
          .map((element) => `${element.tagName.toLowerCase()}.${element.className}`);
        const windows = [...document.querySelectorAll('.program-frame')].map((figure) => {
          const picture = figure.querySelector('img.in-print');
          return picture && shown(picture) && picture.complete && picture.naturalWidth > 0;
        });
        return { controls, past, windows, wide: document.documentElement.scrollWidth - edge };
      });
      assert.deepEqual(seen.controls, [], `${chapter}: controls or navigation printed`);
      assert.deepEqual(seen.past, [], `${chapter}: printed past the edge of the page`);
      assert.ok(seen.wide <= 0, `${chapter}: the page is ${seen.wide} px wider than A4`);
      assert.equal(seen.windows.length > 0, withWindows, `${chapter}: ${seen.windows.length} programs' windows`);
      assert.ok(
        seen.windows.every(Boolean),
        `${chapter}: a window printed with no picture of its first frame (${seen.windows})`
      );
    }
    // And Chromium's own print to PDF of one of them, which opens on A4.
    await page.goto(base + 'en/spinwire-a-camera-looking-at-a-rotating-teapot.html', { waitUntil: 'load' });
    const pdf = await PDFDocument.load(await page.pdf({ format: 'A4', preferCSSPageSize: true }));
    assert.ok(pdf.getPageCount() >= 2, `the chapter printed on ${pdf.getPageCount()} page`);
    const { width: paperWidth } = pdf.getPage(0).getSize();
    assert.ok(Math.abs(paperWidth - 595.28) < 1, `printed ${paperWidth} pt wide, not A4's 595`);
  } finally {
    await page.close();
    server.close();
  }
});
