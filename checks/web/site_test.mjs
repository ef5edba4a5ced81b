// The site as the build wrote it, read from its files with an HTML parser:
// what no browser engine can change, checked once, with no browser. Every
// page's language is its folder's; every link, anchor, picture and frame
// leads to what is there; no Markdown or TeX is left as text; each
// language has the same pages; and the index offers both languages. How
// each engine lays the pages out and runs their programs is the web tests'
// (checks/web/*_test.cpp, over page_fixture.h).
//
//     node site_test.mjs SITE
import assert from 'node:assert/strict';
import { readFileSync, readdirSync, realpathSync } from 'node:fs';
import { createRequire } from 'node:module';
import { dirname, join, posix, relative, sep } from 'node:path';
import { test } from 'node:test';
import { fileURLToPath } from 'node:url';

import { orderProblem } from '../../web/pages/live-order.mjs';
import { fileFor } from '../../web/serve.mjs';
import { mathsCharacters } from '../../web/pages/fonts/maths-characters.mjs';

// The parser is among the packages the browser stage pins.
const here = dirname(fileURLToPath(import.meta.url));
const require = createRequire(join(here, '..', 'stages', 'browser', 'package.json'));
const { parseDocument } = require('htmlparser2');
const { existsOne, findAll, getAttributeValue, textContent } = require('domutils');

const site = process.argv[2];
if (!site) {
  console.error('usage: node site_test.mjs SITE');
  process.exit(2);
}
// The folder by its real path, as the server takes it.
const root = realpathSync(site);
const languages = ['en', 'pt-BR'];

// Every page, by its path in the site ("en/projection.html"), parsed.
function pagesIn(folder, prefix = '') {
  return readdirSync(folder, { withFileTypes: true }).flatMap((entry) => {
    const path = prefix + entry.name;
    if (entry.isDirectory()) {
      return pagesIn(join(folder, entry.name), `${path}/`);
    }
    return entry.name.endsWith('.html') ? [path] : [];
  });
}
const pages = new Map(
  pagesIn(root).map((path) => [path, parseDocument(readFileSync(join(root, path), 'utf8'), { decodeEntities: true })])
);

const elements = (document, name) => findAll((node) => node.name === name, document.children);
const has = (document, test) => existsOne(test, document.children);

// A program's page (its window and canvas), as against a page of the notes.
const isProgramPage = (document) => has(document, (node) => node.name === 'canvas');

test('the site has the index and each language its contents, chapters and programs', () => {
  assert.ok(pages.has('index.html'), 'no index.html');
  for (const language of languages) {
    for (const page of ['index.html', 'programs/spinwire.html', 'programs/gableshift.html']) {
      assert.ok(pages.has(`${language}/${page}`), `no ${language}/${page}`);
    }
  }
  assert.ok(pages.size > 40, `only ${pages.size} pages`);
});

test("every page's language is its folder's", () => {
  const wrong = [];
  for (const [path, document] of pages) {
    const folder = path.includes('/') ? path.split('/')[0] : null;
    if (!languages.includes(folder) && path !== 'index.html') {
      continue;
    }
    const expected = folder ?? 'en';
    const html = elements(document, 'html')[0];
    const lang = html && getAttributeValue(html, 'lang');
    if (lang !== expected) {
      wrong.push(
        `${path}: lang="${lang}", in ${folder ? `the folder ${folder}` : 'the site'}, whose language is ${expected}`
      );
    }
  }
  assert.deepEqual(wrong, []);
});

test('each language has the same pages', () => {
  const named = (language) =>
    [...pages.keys()]
      .filter((path) => path.startsWith(`${language}/`))
      .map((path) => path.slice(language.length + 1))
      .sort();
  assert.deepEqual(named('pt-BR'), named('en'), 'the two languages do not have the same pages');
});

test("each language's program pages offer the same live source, and its experiments the same live tries", () => {
  const live = (path) =>
    /<script type="application\/json" id="live-sites">(.*?)<\/script>/s.exec(readFileSync(join(root, path), 'utf8'));
  for (const program of ['spinwire', 'gableshift']) {
    const [en, pt] = languages.map((language) => live(`${language}/programs/${program}.html`));
    assert.ok(en, `${program}'s page has no live source`);
    assert.equal(pt && pt[1], en[1], `${program}'s live source is not the same in both languages`);
  }
  // Exactly the experiments whose change is numbers given to calls, or
  // the display callback's calls moved, taken out or added, offer to try
  // it live, with those numbers or that order.
  const expected = {
    'wide-lens.html': 'programs/spinwire.html?gluPerspective.fovy=90',
    'near-plane.html': 'programs/spinwire.html?gluPerspective.zNear=160',
    'turn-first.html': 'programs/gableshift.html?Desenha=1,2,3,4,glRotatef(30;0;0;1),5,6,7,8,9,10,11,12,13,14',
    'door-about-its-centre.html':
      'programs/gableshift.html?Desenha=1,2,3,4,5,6,7,glTranslatef(0;-7.25;0),8,glTranslatef(0;7.25;0),9,10,11,12,13,14',
    'push-without-pop.html': 'programs/gableshift.html?Desenha=1,2,3,4,5,6,7,8,9,10,11,~12,13,14',
    'projection-selected.html': 'programs/gableshift.html?Desenha=~1,2,3,4,5,6,7,8,9,10,11,12,13,14',
  };
  for (const language of languages) {
    const offered = {};
    for (const [path, document] of pages) {
      if (!path.startsWith(`${language}/`) || path.startsWith(`${language}/programs/`)) {
        continue;
      }
      for (const paragraph of findAll(
        (node) => node.name === 'p' && getAttributeValue(node, 'class') === 'try-live',
        document.children
      )) {
        const link = findAll((node) => node.name === 'a', [paragraph])[0];
        offered[path.slice(language.length + 1)] = link && getAttributeValue(link, 'href');
      }
    }
    // (The chapters that show several experiments offer each: their
    // pages are each experiment's own, above.)
    delete offered['experiments.html'];
    delete offered['common-mistakes.html'];
    assert.deepEqual(offered, expected, `the experiments that offer to try them live, in ${language}`);
  }
});

test('each language lists the same exercises at the end of the same chapters', () => {
  const listed = (language) => {
    const found = {};
    for (const [path, document] of pages) {
      if (!path.startsWith(`${language}/`) || path.startsWith(`${language}/programs/`)) {
        continue;
      }
      const section = findAll((node) => getAttributeValue(node, 'class') === 'exercises', document.children)[0];
      if (section) {
        found[path.slice(language.length + 1)] = findAll((node) => node.name === 'a', [section]).map((link) =>
          getAttributeValue(link, 'href')
        );
      }
    }
    return found;
  };
  const english = listed('en');
  assert.ok(Object.keys(english).length > 0, 'no chapter lists an exercise');
  assert.deepEqual(listed('pt-BR'), english, "the chapters' exercises, in pt-BR as against en");
});

test('the index offers both languages, each in its own words', () => {
  const index = pages.get('index.html');
  for (const language of languages) {
    const choice = findAll(
      (node) => node.name === 'li' && getAttributeValue(node, 'data-language') === language,
      index.children
    )[0];
    assert.ok(choice, `the index offers no ${language}`);
    assert.equal(getAttributeValue(choice, 'lang'), language, `the ${language} choice is not marked as ${language}`);
    const link = findAll((node) => node.name === 'a', [choice])[0];
    assert.equal(link && getAttributeValue(link, 'href'), `${language}/index.html`);
  }
});

test('every page of a language leads to the same page in the other', () => {
  const problems = [];
  for (const [path, document] of pages) {
    const language = path.split('/')[0];
    if (!languages.includes(language)) {
      continue;
    }
    const other = languages.find((each) => each !== language);
    const expected = posix.relative(posix.dirname(path), `${other}/${path.slice(language.length + 1)}`);
    const link = findAll(
      (node) => node.name === 'a' && getAttributeValue(node, 'hreflang') === other,
      document.children
    )[0];
    const href = link && getAttributeValue(link, 'href');
    if (href !== expected) {
      problems.push(`${path}: the other language's link is ${href}, not ${expected}`);
    }
  }
  assert.deepEqual(problems, []);
});

// Where an address on a page leads in the site: a path of the site and an
// anchor, or null for an address outside the site.
// The names of the arguments a program's page offers, live.
function liveNames(file) {
  const found = /<script type="application\/json" id="live-sites">(.*?)<\/script>/s.exec(readFileSync(file, 'utf8'));
  return new Set(found ? JSON.parse(found[1]).inputs.map((input) => input.name) : []);
}

// The units of the function of that name whose calls a program's page
// lets a reader order, or null.
function liveOrderOf(file, name) {
  const found = /<script type="application\/json" id="live-sites">(.*?)<\/script>/s.exec(readFileSync(file, 'utf8'));
  return (found && JSON.parse(found[1]).orders.find((order) => order.function === name)) || null;
}

// The exercises a program's page has, by name.
function exercisesOf(file) {
  const found = /<script type="application\/json" id="exercises">(.*?)<\/script>/s.exec(readFileSync(file, 'utf8'));
  return found ? JSON.parse(found[1]) : [];
}

function target(page, address) {
  if (/^[a-z][\w+.-]*:/i.test(address) || address.startsWith('//')) {
    return null;
  }
  const [pathAndQuery, anchor = ''] = address.split('#');
  const [path, query = ''] = pathAndQuery.split('?');
  const resolved = path === '' ? page : posix.normalize(posix.join(posix.dirname(page), decodeURIComponent(path)));
  return { path: resolved, anchor: decodeURIComponent(anchor), query };
}

// The file a static host sends for a path of the site (the server's own
// lookup), or null.
async function fileOf(path) {
  try {
    const found = await fileFor(root, `/${path}`);
    return found.redirect ? fileOf(`${path}/`) : found.file;
  } catch {
    return null;
  }
}

function ids(file) {
  const path = relative(root, file).split(sep).join('/');
  const document = pages.get(path) ?? parseDocument(readFileSync(file, 'utf8'));
  return new Set(
    findAll((node) => getAttributeValue(node, 'id') !== undefined, document.children).map((node) =>
      getAttributeValue(node, 'id')
    )
  );
}

test('every link, anchor, picture, script, style and frame leads to what is there', async () => {
  const problems = [];
  const attributes = { a: 'href', link: 'href', img: 'src', iframe: 'src', script: 'src' };
  for (const [page, document] of pages) {
    const addressed = findAll(
      (node) => attributes[node.name] && getAttributeValue(node, attributes[node.name]) !== undefined,
      document.children
    );
    for (const element of addressed) {
      const address = getAttributeValue(element, attributes[element.name]);
      if (address.startsWith('data:')) {
        continue;
      }
      const where = target(page, address);
      if (where === null) {
        continue;
      }
      const file = await fileOf(where.path);
      if (file === null) {
        problems.push(`${page}: <${element.name}> leads to ${address}, and the site has no ${where.path}`);
        continue;
      }
      if (where.anchor && file.endsWith('.html') && !ids(file).has(where.anchor)) {
        problems.push(`${page}: ${address} leads to no anchor #${where.anchor} in ${where.path}`);
      }
      // A link to a program with arguments names only arguments that its
      // live source has, or the vertex to follow.
      if (where.query) {
        const names = liveNames(file);
        for (const [name, value] of new URLSearchParams(where.query)) {
          if (name === 'exercise') {
            if (!exercisesOf(file).some((exercise) => exercise.name === value)) {
              problems.push(`${page}: ${address} opens the exercise ${value}, which ${where.path} has not`);
            }
          } else if (liveOrderOf(file, name)) {
            const problem = orderProblem(value, liveOrderOf(file, name));
            if (problem) {
              problems.push(`${page}: ${address} gives an order of ${name}'s calls the page cannot use: ${problem}`);
            }
          } else if (name !== 'vertex' && !names.has(name)) {
            problems.push(`${page}: ${address} gives ${name}, which ${where.path}'s live source has not`);
          }
        }
      }
      if (element.name === 'img') {
        const bytes = readFileSync(file);
        const png = bytes.subarray(0, 8).equals(Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]));
        const gif = bytes.subarray(0, 4).toString('latin1') === 'GIF8';
        const size = png
          ? [bytes.readUInt32BE(16), bytes.readUInt32BE(20)]
          : gif
            ? [bytes.readUInt16LE(6), bytes.readUInt16LE(8)]
            : [0, 0];
        if (!(png || gif) || size[0] === 0 || size[1] === 0) {
          problems.push(`${page}: the picture ${address} is no PNG or GIF with a size`);
        }
        if (!getAttributeValue(element, 'alt')) {
          problems.push(`${page}: the picture ${address} has no words for who cannot see it (alt)`);
        }
      }
      if (element.name === 'iframe') {
        const framed = pages.get(where.path);
        if (!framed || !isProgramPage(framed)) {
          problems.push(`${page}: a frame shows ${address}, which is not a program's page`);
        }
      }
    }
  }
  assert.deepEqual(problems, []);
});

// Markdown or TeX that the site's writer left as text, in the words a
// reader reads: outside code, maths, scripts and styles.
const leftovers = [/\*\*/, /`/, /\$/, /\\[A-Za-z]+/, /\]\(/, /^#{1,6} /m, /^\s*[-*] \S/m, /```/];

test('no Markdown or TeX is left unset in the words of a page', () => {
  const problems = [];
  for (const [page, document] of pages) {
    const body = elements(document, 'body')[0];
    const words = [];
    const read = (nodes) => {
      for (const node of nodes) {
        if (node.type === 'text') {
          words.push(node.data);
        } else if (node.children && !['pre', 'code', 'math', 'script', 'style'].includes(node.name)) {
          read(node.children);
        }
      }
    };
    read(body ? body.children : []);
    const text = words.join('');
    for (const pattern of leftovers) {
      const found = pattern.exec(text);
      if (found) {
        problems.push(`${page}: ${pattern} in "…${text.slice(Math.max(0, found.index - 40), found.index + 40)}…"`);
      }
    }
  }
  assert.deepEqual(problems, []);
});

test('each page has a title, and each program page runs its own program', () => {
  const problems = [];
  for (const [page, document] of pages) {
    const title = textContent(elements(document, 'title')).trim();
    if (!title) {
      problems.push(`${page}: no title`);
    }
    if (isProgramPage(document)) {
      const script = elements(document, 'script').find((node) => getAttributeValue(node, 'data-program'));
      const name = page
        .split('/')
        .pop()
        .replace(/\.html$/, '');
      if (!script || getAttributeValue(script, 'data-program') !== name) {
        problems.push(`${page}: runs ${script && getAttributeValue(script, 'data-program')}, not ${name}`);
      }
    }
  }
  assert.deepEqual(problems, []);
});

test("the maths font has every character the site's maths is drawn with", () => {
  const fontkit = require('fontkit');
  const font = fontkit.create(readFileSync(join(root, 'assets', 'latinmodern-math.woff2')));
  assert.ok(font.directory.tables.MATH, 'assets/latinmodern-math.woff2 has no MATH table, to stretch fences with');
  const missing = new Map();
  for (const path of pagesIn(root)) {
    for (const character of mathsCharacters(readFileSync(join(root, path), 'utf8'))) {
      if (!font.hasGlyphForCodePoint(character.codePointAt(0)) && !missing.has(character)) {
        missing.set(character, path);
      }
    }
  }
  const named = [...missing].map(
    ([character, path]) => `${character} (U+${character.codePointAt(0).toString(16).toUpperCase()}, in ${path})`
  );
  assert.deepEqual(
    named,
    [],
    'the maths use characters its font lacks; cut it again: node web/pages/fonts/make-math-font.mjs SITE'
  );
});

// --- kept offline, and installable -------------------------------------------------

// What the site's service worker keeps, as its sw.js lists it.
function keptList() {
  const text = readFileSync(join(root, 'sw.js'), 'utf8');
  const line = text.split('\n').find((each) => each.startsWith('const course = '));
  assert.ok(line, 'sw.js names no course');
  return JSON.parse(line.slice('const course = '.length, line.lastIndexOf(';')));
}

// Every file of the folder, by its path in the site.
function filesIn(folder, prefix = '') {
  return readdirSync(folder, { withFileTypes: true }).flatMap((entry) =>
    entry.isDirectory() ? filesIn(join(folder, entry.name), `${prefix}${entry.name}/`) : [prefix + entry.name]
  );
}

test('the service worker keeps every file of the site, each as it is, and every page is marked with its version', async () => {
  const { createHash } = await import('node:crypto');
  const { version, files } = keptList();
  assert.match(version, /^[0-9a-f]{16}$/);
  const listed = new Map(files.map((file) => [file.path, file]));
  const all = filesIn(root).filter((path) => path !== 'sw.js' && !/\.(zip|pdf)$/.test(path));
  assert.deepEqual(
    all.filter((path) => !listed.has(path)),
    [],
    'files of the site the worker does not keep'
  );
  assert.deepEqual(
    [...listed.keys()].filter((path) => !all.includes(path)),
    [],
    'files the worker keeps that the site has not'
  );
  for (const [path, file] of listed) {
    const bytes = readFileSync(join(root, path));
    assert.equal(file.bytes, bytes.length, `${path}: listed as ${file.bytes} bytes, is ${bytes.length}`);
    if (path.endsWith('.html')) {
      const marks = elements(pages.get(path), 'meta').filter(
        (meta) => getAttributeValue(meta, 'name') === 'course-version'
      );
      assert.equal(marks.length, 1, `${path}: ${marks.length} marks of the version`);
      assert.equal(getAttributeValue(marks[0], 'content'), version, `${path}: marked as another version`);
    } else {
      const digest = createHash('sha256').update(bytes).digest('hex').slice(0, 16);
      assert.equal(file.digest, digest, `${path}: its digest is not the listed one`);
    }
  }
});

test('writing the offline copy again gives the same version, and a changed file another', async () => {
  const { cpSync, mkdtempSync, rmSync, writeFileSync } = await import('node:fs');
  const { tmpdir } = await import('node:os');
  const { makeOfflineCopy } = await import('../../web/pages/offline-copy.mjs');
  const copy = mkdtempSync(join(tmpdir(), 'offline-copy-'));
  try {
    cpSync(root, copy, { recursive: true });
    const { version } = keptList();
    assert.equal(makeOfflineCopy(copy).version, version, 'the same files, written again, are another version');
    const script = join(copy, 'assets', 'notes-page.js');
    writeFileSync(script, `${readFileSync(script, 'utf8')}\n`);
    assert.notEqual(makeOfflineCopy(copy).version, version, 'a script changed by one byte is the same version');
  } finally {
    rmSync(copy, { recursive: true, force: true });
  }
});

test("each language's manifest names the course in that language, starts at its opening, and has its icons", () => {
  const words = Object.fromEntries(
    languages.map((language) => [
      language,
      JSON.parse(readFileSync(join(here, '..', '..', 'web', 'pages', 'words', `${language}.json`), 'utf8')),
    ])
  );
  for (const language of languages) {
    const path = `${language}/manifest.webmanifest`;
    const manifest = JSON.parse(readFileSync(join(root, path), 'utf8'));
    const at = new URL(`https://host/${path}`);
    assert.equal(manifest.name, words[language].siteTitle, `${path}: name`);
    assert.ok(manifest.short_name && manifest.short_name.length <= 15, `${path}: short_name "${manifest.short_name}"`);
    assert.equal(manifest.lang, language);
    assert.equal(manifest.display, 'standalone');
    const start = new URL(manifest.start_url, at);
    const scope = new URL(manifest.scope, at);
    assert.equal(start.pathname, `/${language}/index.html`, `${path}: start_url`);
    assert.ok(start.href.startsWith(scope.href), `${path}: the start page is outside the scope`);
    const sizes = manifest.icons.map((icon) => {
      const file = decodeURIComponent(new URL(icon.src, at).pathname.slice(1));
      const png = readFileSync(join(root, file));
      assert.equal(png.subarray(1, 4).toString('latin1'), 'PNG', `${file} is not a PNG`);
      const size = `${png.readUInt32BE(16)}x${png.readUInt32BE(20)}`;
      assert.equal(icon.sizes, size, `${file} is ${size}, listed as ${icon.sizes}`);
      assert.equal(icon.type, 'image/png');
      return png.readUInt32BE(16);
    });
    assert.ok(sizes.includes(192) && sizes.includes(512), `${path}: icons of ${sizes.join(', ')} px`);
    // Every page of the language, and the index, names it.
    for (const [page, document] of pages) {
      if (page.startsWith(`${language}/`)) {
        const links = elements(document, 'link').filter((link) => getAttributeValue(link, 'rel') === 'manifest');
        assert.equal(links.length, 1, `${page}: ${links.length} manifests`);
        const named = new URL(getAttributeValue(links[0], 'href'), `https://host/${page}`).pathname;
        assert.equal(named, `/${path}`, `${page} names ${named}`);
      }
    }
  }
});
