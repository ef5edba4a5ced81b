// Makes the site a course that a browser can keep for use offline, once
// everything else is in the folder (the pages, and the programs the build
// links): it names this version of the site, marks every page with that
// name, and writes the service worker (scripts/offline-worker.js) with the
// list of the files it keeps, each with its size and its digest.
//
//     node offline-copy.mjs SITE
//
// The version is a digest of every file, so that any change to any of them
// is a new version, and a browser that kept the old one fetches the new one
// whole. A page's own mark of the version is left out of its digest, and
// written over on each run: running this again on the same files gives the
// same version.
import { createHash } from 'node:crypto';
import { readFileSync, readdirSync, statSync, writeFileSync } from 'node:fs';
import { join, relative, resolve, sep } from 'node:path';
import { fileURLToPath } from 'node:url';

const worker = 'sw.js';
// What a reader never needs offline: what a teacher downloads beside the
// site, and the worker itself, which the browser keeps on its own.
const notKept = (path) => path === worker || /\.(zip|pdf)$/.test(path);
// The mark in each page's head, as the head's template writes it empty.
const mark = /(<meta name="course-version" content=")[0-9a-f]*(">)/;

export function filesOf(site) {
  const found = [];
  const walk = (folder) => {
    for (const name of readdirSync(folder).sort()) {
      const path = join(folder, name);
      if (statSync(path).isDirectory()) {
        walk(path);
      } else {
        found.push(relative(site, path).split(sep).join('/'));
      }
    }
  };
  walk(site);
  return found.filter((path) => !notKept(path));
}

const digestOf = (bytes) => createHash('sha256').update(bytes).digest('hex').slice(0, 16);

export function makeOfflineCopy(site) {
  const files = filesOf(site).map((path) => {
    let bytes = readFileSync(join(site, path));
    if (path.endsWith('.html')) {
      const text = bytes.toString('utf8');
      if (!mark.test(text)) {
        throw new Error(`${path} has no mark of the course's version (<meta name="course-version">)`);
      }
      bytes = Buffer.from(text.replace(mark, '$1$2'));
    }
    return { path, bytes };
  });
  // (The worker's own code is part of the version: a worker changed alone
  // is a new version, with a cache of its own.)
  const code = readFileSync(new URL('scripts/offline-worker.js', import.meta.url), 'utf8');
  const version = digestOf(
    files.map(({ path, bytes }) => `${path} ${digestOf(bytes)}\n`).join('') + `${worker} ${digestOf(code)}\n`
  );
  const list = files.map(({ path, bytes }) => {
    if (!path.endsWith('.html')) {
      return { path, bytes: bytes.length, digest: digestOf(bytes) };
    }
    // A page is checked by its mark, which the server may not change,
    // rather than by its digest: a server may add to a page (a host's
    // banner; the tests' instruments).
    const stamped = Buffer.from(bytes.toString('utf8').replace(mark, `$1${version}$2`));
    writeFileSync(join(site, path), stamped);
    return { path, bytes: stamped.length };
  });
  writeFileSync(
    join(site, worker),
    `// This version of the course, and every file a reader keeps of it.\nconst course = ${JSON.stringify({ version, files: list })};\n\n${code}`
  );
  return { version, files: list };
}

if (process.argv[1] && resolve(process.argv[1]) === fileURLToPath(import.meta.url)) {
  const [site] = process.argv.slice(2);
  if (!site) {
    console.error('usage: node offline-copy.mjs SITE');
    process.exit(2);
  }
  makeOfflineCopy(site);
}
