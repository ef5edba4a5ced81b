// The service worker that keeps the course for use offline. The site's
// build writes it as the site's sw.js, after a line that names this
// version and lists its files (`course`, offline-copy.mjs).
//
// One version, one cache: it is filled whole while the worker installs, or
// not at all, and each file is checked to be this version's own (a page by
// its mark, any other file by its digest): a server, or a cache between,
// still sending some files of the last version fails the install, which the
// browser tries again at a later visit. Once installed, the worker answers
// every file of the site from its cache, with no network, and anything
// else (another site; what the site does not hold) from the network.
//
// A newer version waits, fetched and kept, until the reader asks for it
// (offline.js's button) or a page loads (a reload, a link followed; not a
// program's frame inside the notes): until
// then the older worker answers every page, and every page of one version
// is answered with its own version's programs. Then it takes over; the
// pages open at that moment were the older version's, and until each has
// loaded again (which they do at once) it is answered from the older
// cache, which is dropped only after.
'use strict';

const scope = new URL(self.registration.scope);
// Caches and pages are the origin's, which other sites may share (every
// project site of one GitHub owner does): this site's caches are named
// for its place, and only its own pages are told anything.
const cachePrefix = `course-${encodeURIComponent(scope.pathname)}-`;
const cacheName = cachePrefix + course.version;
const ours = (client) => client.url.startsWith(scope.href);
const kept = new Set(course.files.map(({ path }) => new URL(path, scope).href));
const bytes = course.files.reduce((sum, file) => sum + file.bytes, 0);

// The pages open when this version took over, each with the cache of its
// own version.
const elders = new Map();

// Everyone who can hear: the pages whose worker this is, and a page that
// has only just asked for it.
async function tell(message) {
  for (const client of await self.clients.matchAll({ includeUncontrolled: true, type: 'window' })) {
    if (ours(client)) {
      client.postMessage(message);
    }
  }
}

function hex(buffer) {
  return Array.from(new Uint8Array(buffer), (byte) => byte.toString(16).padStart(2, '0')).join('');
}

// Why the cache could not be filled, in the words offline.js has for it.
function whyNot(error) {
  if (error && error.name === 'QuotaExceededError') {
    return 'full';
  }
  if (error && (error.name === 'SecurityError' || error.name === 'NotAllowedError')) {
    return 'refused';
  }
  return 'unfetched';
}

// A file of this version, fetched and checked, not yet kept.
async function fetched({ path, digest }, signal) {
  const url = new URL(path, scope);
  // Asked of the server (or checked with it), never taken from the
  // browser's own cache of an earlier visit. A redirected answer is no
  // answer a page could be loaded from.
  const response = await fetch(url, { cache: 'no-cache', signal });
  if (!response.ok || response.redirected) {
    throw new Error(`${path}: ${response.status}${response.redirected ? ', redirected' : ''}`);
  }
  const body = await response.clone().arrayBuffer();
  const own = digest
    ? hex(await crypto.subtle.digest('SHA-256', body)).slice(0, 16) === digest
    : new TextDecoder().decode(body).includes(`<meta name="course-version" content="${course.version}">`);
  if (!own) {
    throw new Error(`${path} is not this version's`);
  }
  return [url, response];
}

// Every file is fetched and checked before any is kept, and the cache is
// kept only whole: a failure leaves no part of this version behind (but
// never takes a cache that was there before).
async function keepAll() {
  const stop = new AbortController();
  const all = await Promise.all(
    course.files.map((file) =>
      fetched(file, stop.signal).catch((error) => {
        stop.abort();
        throw error;
      })
    )
  );
  const cache = await caches.open(cacheName);
  const put = await Promise.allSettled(all.map(([url, response]) => cache.put(url, response)));
  const failed = put.find((each) => each.status === 'rejected');
  if (failed) {
    throw failed.reason;
  }
  const whole = await Promise.all(all.map(([url]) => caches.match(url, { cacheName }).then(Boolean)));
  if (!(await caches.has(cacheName)) || whole.includes(false)) {
    throw new Error('the cache lost files while they were kept');
  }
}

self.addEventListener('install', (event) => {
  event.waitUntil(
    (async () => {
      const there = await caches.has(cacheName);
      try {
        await keepAll();
      } catch (error) {
        if (!there) {
          await caches.delete(cacheName).catch(() => {});
        }
        await tell({ kind: 'offline-failed', version: course.version, why: whyNot(error) });
        throw error;
      }
    })()
  );
});

self.addEventListener('message', (event) => {
  if (event.data && event.data.kind === 'offline-take-over') {
    self.skipWaiting();
  } else if (event.data && event.data.kind === 'offline-which') {
    // Ready only while the cache is there (the browser may have cleared
    // it, or the site have gone).
    const source = event.source;
    event.waitUntil(
      caches.has(cacheName).then((kept) => {
        if (kept) {
          source.postMessage({ kind: 'offline-this', version: course.version, bytes });
        }
      })
    );
  }
});

// The older versions' caches, as they were when this one took over: only
// these are ever dropped (a newer version may be filling its own by then).
let older = [];

self.addEventListener('activate', (event) => {
  event.waitUntil(
    (async () => {
      // (While a newer version is being kept, its cache is among them: the
      // older ones are then left to the next version that takes over.)
      older = self.registration.installing
        ? []
        : (await caches.keys()).filter((name) => name.startsWith(cachePrefix) && name !== cacheName);
      if (older.length > 0) {
        for (const client of await self.clients.matchAll({ includeUncontrolled: true })) {
          if (ours(client)) {
            elders.set(client.id, older);
          }
        }
      }
      await self.clients.claim();
      await dropOlder();
      await tell({ kind: 'offline-ready', version: course.version, bytes });
    })()
  );
});

// The older caches, once no page of theirs is left. (The pages open at
// the change are held in memory: a worker stopped and started again in
// between forgets them, and answers them from this version's cache; they
// load again at once, so that is a moment at most.)
async function dropOlder() {
  for (const id of Array.from(elders.keys())) {
    if (!(await self.clients.get(id))) {
      elders.delete(id);
    }
  }
  if (elders.size === 0 && older.length > 0) {
    const dropped = older;
    older = [];
    for (const name of dropped) {
      await caches.delete(name);
    }
  }
}

// Where the site has gone (its worker no longer there, as after a course
// is taken down, or another site served at the same address), the worker
// goes too, with all it kept, rather than answer for a site that is not
// there. Asked when a page is opened with the network there.
async function stillPublished() {
  // (Asked with HEAD, and only a GET's own 404 believed: a host may answer
  // HEAD otherwise than GET. No answer at all is no network, not a site
  // gone.)
  const gone = async (method) => {
    const answer = await fetch(self.location.href, {
      method,
      cache: 'no-store',
      signal: AbortSignal.timeout(10000),
    }).catch(() => null);
    return Boolean(answer) && answer.status === 404;
  };
  if ((await gone('HEAD')) && (await gone('GET'))) {
    for (const name of await caches.keys()) {
      if (name.startsWith(cachePrefix)) {
        await caches.delete(name);
      }
    }
    await self.registration.unregister();
  }
}

// The file a request asks for, as the cache holds it: with no query (a
// page's address keeps the reader's numbers there), and a folder as its
// index.html.
function keyOf(address) {
  const url = new URL(address);
  url.search = '';
  url.hash = '';
  if (url.pathname.endsWith('/')) {
    url.pathname += 'index.html';
  } else if (!kept.has(url.href) && kept.has(`${url.href}/index.html`)) {
    url.pathname += '/index.html';
  }
  return url.href;
}

// A page that loads while a newer version waits: the newer version takes
// over, and the page is loaded again from it, never from this one.
function newerFirst() {
  self.registration.waiting.postMessage({ kind: 'offline-take-over' });
  return new Response('<!doctype html><meta http-equiv="refresh" content="0">', {
    headers: { 'Content-Type': 'text/html; charset=utf-8', 'Cache-Control': 'no-store' },
  });
}

async function answer(request, clientId) {
  // (A page, not a frame inside one: the notes load their programs'
  // frames as the reader comes to them.)
  if (request.mode === 'navigate' && request.destination === 'document' && self.registration.waiting) {
    return newerFirst();
  }
  if (elders.size > 0 && !elders.has(clientId)) {
    dropOlder();
  }
  const key = keyOf(request.url);
  if (kept.has(key)) {
    // (caches.match, which never makes a cache that is not there, as
    // caches.open would.)
    const names = elders.get(clientId) || [cacheName];
    for (const name of names) {
      const found = await caches.match(key, { cacheName: name });
      if (found) {
        return found;
      }
    }
  }
  return fetch(request);
}

self.addEventListener('fetch', (event) => {
  const { request } = event;
  if (request.method !== 'GET' || !request.url.startsWith(scope.href)) {
    return;
  }
  // (A page that loads is a client of its own, not the page it was opened
  // from, an older page reloading itself among them.)
  event.respondWith(answer(request, request.mode === 'navigate' ? event.resultingClientId : event.clientId));
  if (request.mode === 'navigate' && request.destination === 'document') {
    event.waitUntil(stillPublished());
  }
});
