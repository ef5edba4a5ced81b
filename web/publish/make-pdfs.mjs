// The notes of each language as one PDF, printed by headless Chromium from
// the site's own page of them whole (LANGUAGE/print.html), with the site's
// print style: A4, the chapters and their sections as bookmarks, and the
// links between chapters kept as links within the PDF.
//
//     node make-pdfs.mjs SITE FOLDER [ADDRESS]
//
// writes FOLDER/notes-LANGUAGE.pdf for each language. A link to the rest of
// the site (a program's page, a source file) leads to ADDRESS, where the
// site is published (https://OWNER.github.io/REPOSITORY/, say); with no
// ADDRESS it is left as text, since a PDF read elsewhere has no site beside
// it.
import { existsSync, mkdirSync, writeFileSync } from 'node:fs';
import { createServer } from 'node:http';
import { join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';

import { PDFDocument, PDFHexString, PDFName } from 'pdf-lib';
import puppeteer from 'puppeteer-core';

// (What page.evaluate is given runs in the page, where these are.)
/* global document, window */

import { staticFiles } from '../serve.mjs';

export const languages = ['en', 'pt-BR'];
const chromiums = ['/usr/bin/chromium', '/usr/bin/chromium-browser', '/usr/bin/google-chrome'];

// Chromium's bookmarks are the headings, in their order, but each title
// is its heading's lines as laid out, run together with no space where a
// line broke ("a rotatingteapot"): each is given its heading's own text.
async function withTitles(pdf, headings) {
  const document = await PDFDocument.load(pdf);
  const outlines = document.catalog.lookup(PDFName.of('Outlines'));
  const items = [];
  const walk = (first) => {
    for (let item = first; item; item = item.lookup(PDFName.of('Next'))) {
      items.push(item);
      walk(item.lookup(PDFName.of('First')));
    }
  };
  walk(outlines && outlines.lookup(PDFName.of('First')));
  if (items.length !== headings.length) {
    throw new Error(`the PDF has ${items.length} bookmarks for the page's ${headings.length} headings`);
  }
  items.forEach((item, i) => item.set(PDFName.of('Title'), PDFHexString.fromText(headings[i])));
  return document.save();
}

export async function makePdfs(site, folder, address = '') {
  const chromium = process.env.CHROMIUM || chromiums.find((path) => existsSync(path));
  if (!chromium) {
    throw new Error(`no Chromium to print the notes with (looked for ${chromiums.join(', ')}; or set CHROMIUM)`);
  }
  if (address && !/^https?:\/\/[^/]+(\/.*)?\/$/.test(address)) {
    throw new Error(`the address must be the site's, ending in /: ${address}`);
  }
  mkdirSync(folder, { recursive: true });
  const server = createServer(staticFiles(resolve(site)));
  await new Promise((done) => server.listen(0, '127.0.0.1', done));
  const base = `http://127.0.0.1:${server.address().port}/`;
  const browser = await puppeteer.launch({
    executablePath: chromium,
    headless: true,
    args: [
      '--disable-background-networking',
      '--no-first-run',
      // Root in a container has no user namespace to sandbox into.
      ...(process.getuid && process.getuid() === 0 ? ['--no-sandbox'] : []),
    ],
  });
  const made = [];
  try {
    for (const language of languages) {
      const page = await browser.newPage();
      // (The browser that prints keeps nothing of the site offline; and the
      // headings are read as they are laid out on paper.)
      await page.evaluateOnNewDocument(() => {
        delete Navigator.prototype.serviceWorker;
      });
      await page.emulateMediaType('print');
      const at = `${base}${language}/print.html`;
      await page.goto(at, { waitUntil: 'load' });
      await page.evaluate(() => document.fonts.ready);
      // Every link out of the page, to the published site, or to nothing.
      await page.evaluate(
        (local, published) => {
          for (const link of document.querySelectorAll('a[href]')) {
            const href = link.getAttribute('href');
            if (href.startsWith('#')) {
              continue;
            }
            const target = new URL(href, window.location.href);
            if (target.origin !== new URL(local).origin) {
              continue;
            }
            if (published) {
              link.href = new URL(target.pathname.slice(1) + target.search + target.hash, published).href;
            } else {
              link.removeAttribute('href');
            }
          }
        },
        base,
        address
      );
      const file = join(folder, `notes-${language}.pdf`);
      // The headings, whose titles the bookmarks are.
      const headings = await page.evaluate(() =>
        [...document.querySelectorAll('h1, h2, h3, h4, h5, h6')]
          .filter((heading) => heading.getClientRects().length > 0)
          .map((heading) => heading.textContent.replace(/\s+/g, ' ').trim())
      );
      const printed = await page.pdf({
        format: 'A4',
        preferCSSPageSize: true,
        printBackground: true,
        outline: true,
        tagged: true,
        displayHeaderFooter: true,
        headerTemplate: '<span></span>',
        footerTemplate:
          '<div style="width: 100%; font-size: 8pt; text-align: center; color: #555;"><span class="pageNumber"></span></div>',
        timeout: 120000,
      });
      await page.close();
      writeFileSync(file, await withTitles(printed, headings));
      made.push(file);
    }
  } finally {
    await browser.close();
    server.close();
  }
  return made;
}

const [site, folder, address] = process.argv.slice(2);
if (process.argv[1] && resolve(process.argv[1]) === fileURLToPath(import.meta.url)) {
  if (!site || !folder) {
    console.error('usage: node make-pdfs.mjs SITE FOLDER [ADDRESS]');
    process.exit(2);
  }
  for (const file of await makePdfs(site, folder, address)) {
    console.log(`Wrote ${file}`);
  }
}
