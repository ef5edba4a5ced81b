// The browser's side of the web tests: serves the pages on 127.0.0.1, runs
// one browser engine (engines.mjs) for the whole of a test program, and
// does what the test asks: one JSON request per line on standard input,
// one JSON answer per line on standard output, each answer with its
// request's id ({"id": N, "error": "..."} when a request fails).
//
//     node browser-stage.mjs SITE_FOLDER ENGINE
//
// A request may take at most its "patienceMs" (60 s where it gives none):
// past that, the stage answers that it did not finish, and closes the
// engine's browsers at once, so that the next request starts afresh rather
// than meet a browser stuck in the last one's work. When its input ends,
// or it is told to stop (SIGTERM, SIGHUP), the stage closes its browsers
// and its virtual display at once and ends: nothing it started outlives it.
//
// Every page the stage serves gets its instruments first
// (page-instruments.js): a clock that stands still until the test moves
// it, and a record of what the program draws. The server can also stand
// in for a slow network or a file gone missing; and a page can be kept
// from fetching its program until the test lets it.
//
// Requests ("frame" names a frame of the notes by its page, or by "#N", its
// place among the page's frames; "" or none is the page itself):
//   {"do": "open", "page": P, "clock": "paused" | "running", "view": {"width": W,
//    "height": H, "touch": T}, "from": "server" | "file", "noWebGL": B,
//    "network": {"latencyMs": L, "kbps": K}, "missing": [FILE...],
//    "holdPrograms": [PAGE...], "languages": [TAG...], "reuse": B,
//    "serviceWorker": B, "lasting": B}
//                                      a page, as asked: in a fresh browser
//                                      context, or with "reuse" in the last
//                                      one where it was opened alike (with
//                                      "lasting", the browser's own profile
//                                      rather than a private context); the
//                                      page has no service worker unless
//                                      "serviceWorker" (which has the
//                                      instruments come inside the pages, to
//                                      be kept offline with them); the
//                                      pages in holdPrograms
//                                      ("en/spinwire.html"), alone or in a
//                                      frame, fetch their programs only at
//                                      "release"; languages, where given, are
//                                      the reader's, as the page's navigator
//                                      tells them. The answer says the view it
//                                      could have (WebKitGTK: no touch, and a
//                                      least width) and what can drive it
//                                      ({"touch": B, "pen": B})
//   {"do": "release"}                  lets the held pages fetch their programs
//   {"do": "hover", "to": [X, Y]}      the mouse moved there, nothing pressed
//   {"do": "advance", "ms": N}         moves the page's clock (and its frames')
//   {"do": "wait", "for": S, "frame": F, "withinMs": N}
//                                      until the page's state is S or later
//                                      (starting, running), or it ended or failed;
//                                      an error with the state seen after N ms
//                                      (nine tenths of the request's patience
//                                      where it gives none, so that the state
//                                      is told before the request is overdue)
//   {"do": "title", "frame": F}        the title bar's text, once the window is made
//   {"do": "picture", "path": P, "frame": F}
//                                      the screen, saved as a PNG, and where
//                                      the canvas lies on it
//   {"do": "resize", "width": W, "height": H, "by": "button" | "mouse" | "touch" | "pen",
//    "frame": F}                       by a size button, or by dragging the grip;
//                                      the canvas's new size, and how far the
//                                      page scrolled during a drag
//   {"do": "drag", "from": S, "to": [X, Y], "by": "mouse" | "pen", "release": B,
//    "frame": F}                       presses on what S picks, drags to the
//                                      point X, Y of the screen and lets go
//                                      there; with release false (Chromium's
//                                      mouse), the release is lost: the page
//                                      never hears it
//   {"do": "key", "key": K}            a key press: a character, or a named key
//   {"do": "click", "x": X, "y": Y, "button": B, "frame": F}
//                                      on the canvas, at X, Y from its corner
//   {"do": "press", "selector": S, "by": "mouse" | "touch", "frame": F}
//                                      a click or a tap on an element
//   {"do": "wheel", "frame": F}        a turn of the wheel over the canvas
//   {"do": "start-again", "frame": F, "key": K}
//                                      the page's button, once it has ended,
//                                      clicked or (with K) pressed by a key
//   {"do": "text", "selector": S, "frame": F}
//   {"do": "attribute", "selector": S, "name": N, "frame": F}
//   {"do": "box", "selector": S, "frame": F, "scroll": B}
//                                      where an element is on the screen
//                                      (and, as pageX, how far from the
//                                      page's left edge): scrolled into view
//                                      first, unless "scroll" is false
//   {"do": "focused"}                  the element with the keyboard focus
//   {"do": "blur"}                     no element has it
//   {"do": "scroll"}                   how far the page is scrolled down
//   {"do": "state", "frame": F}        the page's state and record, and the
//                                      browser's messages
//   {"do": "overflow"}                 how far the page reaches past the right edge
//   {"do": "reveal-frame", "index": N} the page's N-th frame scrolled into view
//   {"do": "layout-check"}             what a reader would find wrong in how
//                                      this engine lays out a page of the
//                                      notes (page-instruments.js), the errors
//                                      it and its frames met, and its frames
//   {"do": "follow-link", "selector": S}
//                                      clicks a link, and answers the address
//                                      the page went to
//   {"do": "timeline"}                 when the page first painted, and when all
//                                      its programs had drawn (a running clock's ms)
//   {"do": "axe", "frame": F}          axe-core's violations on the page
//   {"do": "weight"}                   the files sent for the page, as sent
//   {"do": "engine"}                   the engine's name and version, and the
//                                      processes it runs in
//   {"do": "server", "running": B}     the server stopped (the network cut),
//                                      or started again on its port
//   {"do": "serve", "folder": F}       another folder served in the site's
//                                      place (a newer version); "" the site
//   {"do": "network", "offline": B}    the browser's own offline mode, where
//                                      the engine has one (engineTraits)
//   {"do": "reload"}                   the page loaded again
//   {"do": "caches"}                   the names of the caches the site keeps
//   {"do": "forget"}                   the site's service workers and their
//                                      caches gone
//   {"do": "installable"}              why the browser would not install the
//                                      site as an app (none: it would)
//   {"do": "quota", "bytes": N}        the room the site's storage has, where
//                                      the engine lets a test set it (with no
//                                      bytes, the browser's own again)
import { readFileSync, writeFileSync } from 'node:fs';
import { createServer } from 'node:http';
import { createRequire } from 'node:module';
import { dirname, join, relative, resolve, sep } from 'node:path';
import { createInterface } from 'node:readline';
import { fileURLToPath, pathToFileURL } from 'node:url';

import { descendants, engineTraits, launchEngine, startVirtualDisplay } from './engines.mjs';
import { staticFiles } from '../../../web/serve.mjs';

const [siteArgument, engineName] = process.argv.slice(2);
if (!siteArgument || !engineName) {
  console.error('usage: node browser-stage.mjs SITE_FOLDER ENGINE');
  process.exit(2);
}
const site = resolve(siteArgument);
const here = dirname(fileURLToPath(import.meta.url));
const require = createRequire(import.meta.url);

// --- the server, with the instruments --------------------------------------------

// The fake clock is @sinonjs/fake-timers, unchanged, as a script for the
// page: it asks for its one dependency only for the global object.
const fakeTimers = `(function () {
var module = { exports: {} };
var exports = module.exports;
function require(name) {
  if (name === '@sinonjs/commons') { return { global: window }; }
  throw new Error('not in a page: ' + name);
}
${readFileSync(require.resolve('@sinonjs/fake-timers'), 'utf8')}
window.FakeTimers = module.exports;
})();
`;
const instruments = readFileSync(join(here, 'page-instruments.js'), 'utf8');
const stageFiles = {
  '/__stage/fake-timers.js': fakeTimers,
  '/__stage/page-instruments.js': instruments,
  '/__stage/axe.js': readFileSync(require.resolve('axe-core/axe.min.js'), 'utf8'),
};

// What the current page was opened with.
let conditions = {
  clock: 'paused',
  network: null,
  missing: [],
  holdPrograms: [],
  languages: null,
  serviceWorker: false,
};
// The files sent for it, as sent.
let sent = [];

// The folder served: the site, or (for a test of an update) another.
let served = site;
const filesOf = (folder) =>
  staticFiles(folder, {
    rewrite: (file, body) => {
      if (!file.endsWith('.html')) {
        return body;
      }
      const page = relative(folder, file).split(sep).join('/');
      const settings = {
        clock: conditions.clock,
        languages: conditions.languages,
        holdProgram: conditions.holdPrograms.includes(page),
        serviceWorker: conditions.serviceWorker,
      };
      // With a service worker, the page is kept offline as it comes: its
      // instruments come in it, since the server's own files will not be
      // there offline.
      const script = (path) =>
        conditions.serviceWorker
          ? `<script>${stageFiles[path].replace(/<\/script/gi, '<\\/script')}</script>`
          : `<script src="${path}"></script>`;
      const first = `<script>window.__stageSettings = ${JSON.stringify(settings)};</script>
${script('/__stage/fake-timers.js')}
${script('/__stage/page-instruments.js')}
`;
      return Buffer.from(body.toString('utf8').replace('<head>', `<head>\n${first}`));
    },
  });
let files = filesOf(served);

function delay(ms) {
  return new Promise((done) => setTimeout(done, ms));
}

const server = createServer(async (request, response) => {
  const path = new URL(request.url, 'http://localhost').pathname;
  const { missing } = conditions;
  // The stage's own files come at once: they are not the page's.
  const network = stageFiles[path] ? null : conditions.network;
  if (network) {
    await delay(network.latencyMs);
  }
  // What reaches the client, in the network's time: the body in pieces, at
  // the network's rate.
  const end = response.end.bind(response);
  response.end = (body) => {
    const bytes = body ? Buffer.from(body) : Buffer.alloc(0);
    sent.push({ path: path.slice(1), status: response.statusCode, bytes: bytes.length });
    if (!network || bytes.length === 0) {
      end(bytes);
      return response;
    }
    const bytesPerTick = Math.max(1, Math.round((network.kbps * 1000) / 8 / 100)); // every 10 ms
    (async () => {
      for (let at = 0; at < bytes.length; at += bytesPerTick) {
        response.write(bytes.subarray(at, at + bytesPerTick));
        await delay(10);
      }
      end();
    })();
    return response;
  };
  if (stageFiles[path]) {
    response.writeHead(200, { 'Content-Type': 'text/javascript; charset=utf-8' }).end(stageFiles[path]);
  } else if (missing.includes(path.slice(1))) {
    response.writeHead(404, { 'Content-Type': 'text/plain; charset=utf-8' }).end('Not found\n');
  } else {
    files(request, response);
  }
});
await new Promise((done) => server.listen(0, '127.0.0.1', done));
const port = server.address().port;
const base = `http://127.0.0.1:${port}/`;

// --- the engine -------------------------------------------------------------------

const display = engineTraits[engineName]?.needsDisplay ? await startVirtualDisplay() : null;
let engines = {};
async function engine(noWebGL) {
  const key = noWebGL ? 'noWebGL' : 'usual';
  if (!engines[key]) {
    engines[key] = launchEngine(engineName, { display: display && display.name, noWebGL });
  }
  return engines[key];
}
let page = null;
// What the open page was opened with, for "reuse".
let openedAs = null;

// Every browser ends at once, with all it started: after a request that
// did not finish, and when the stage ends.
function killEngines() {
  const all = Object.values(engines);
  engines = {};
  page = null;
  openedAs = null;
  all.forEach((launched) => launched.then((browser) => browser.kill()).catch(() => {}));
  return Promise.allSettled(all);
}

function needPage() {
  if (!page) {
    throw new Error('no page is open');
  }
  return page;
}

// A call of the page's instruments (page-instruments.js), with JSON
// arguments; a call that may take long says how long it may.
// A page loading anew has none yet, which is said in the words that
// until() waits through.
function ask(name, args = [], options = {}) {
  const instruments = "(window.__stage || (() => { throw new Error('the page has not loaded yet'); })())";
  return needPage().evaluate(
    `${instruments}.${name}(${args.map((arg) => JSON.stringify(arg ?? '')).join(', ')})`,
    options
  );
}

// What an engine says when a page, or its frame, goes while it is asked
// something: it is loading anew.
const loadingAnew =
  /context was destroyed|Cannot find context|has not loaded yet|unload|no such frame|frame was detached/i;

// Asks until the condition holds. A page that is loading anew (after
// "Start it again") cannot be asked for a moment: that is not yet.
async function until(what, condition, patienceMs = 20000) {
  const deadline = Date.now() + patienceMs;
  for (;;) {
    let seen;
    try {
      seen = await condition();
    } catch (error) {
      if (!loadingAnew.test(error.message) && !/navigat|__stage/i.test(error.message)) {
        throw error;
      }
      seen = { done: false, value: error.message };
    }
    if (seen.done) {
      return seen.value;
    }
    if (Date.now() > deadline) {
      throw new Error(`${what} did not happen within ${patienceMs} ms: ${JSON.stringify(seen.value)}`);
    }
    await delay(25);
  }
}

// A click at the middle of an element, found by its selector.
async function clickOn(selector, frame, button = 'left') {
  const box = await ask('box', [selector, frame]);
  await needPage().click(box.x + box.width / 2, box.y + box.height / 2, button);
}

const order = ['loading', 'starting', 'running'];

const requests = {
  async open({
    page: name,
    clock = 'paused',
    view = {},
    from = 'server',
    noWebGL = false,
    network = null,
    missing = [],
    holdPrograms = [],
    languages = null,
    reuse = false,
    serviceWorker = false,
    lasting = false,
  }) {
    if (!/^([\w-]+\/)*[\w.-]+\.html(\?[\w.,=&%@~();-]*)?(#[\w-]+)?$/.test(name) || name.includes('..')) {
      throw new Error(`not a page of the site: ${name}`);
    }
    conditions = { clock, network, missing, holdPrograms, languages, serviceWorker };
    sent = [];
    const browser = await engine(noWebGL);
    const as = JSON.stringify({ noWebGL, width: view.width, height: view.height, touch: view.touch, lasting });
    if (!(reuse && page && openedAs === as)) {
      if (page) {
        const last = page;
        page = null;
        await last.close();
      }
      page = await browser.newPage({
        width: view.width || 1400,
        height: view.height || 1200,
        touch: view.touch,
        lasting,
      });
      openedAs = as;
    }
    page.messages.length = 0;
    const startedAt = Date.now();
    if (from === 'file') {
      await page.goto(pathToFileURL(join(site, name)).href);
      // A page from a file has no server to put its instruments in first:
      // they come after it, with the clock as it is.
      await page.evaluate(`(() => {\n${instruments}\n})()`);
    } else {
      await page.goto(base + name);
    }
    return { loadedInMs: Date.now() - startedAt, view: page.view, can: browser.can };
  },
  async release() {
    await ask('release');
    return {};
  },
  async advance({ ms }) {
    await ask('advance', [ms], { patienceMs: 120000 });
    return {};
  },
  async wait({ for: wanted, frame, patienceMs = defaultPatienceMs, withinMs = patienceMs * 0.9 }) {
    return until(
      `the page's state ${wanted}`,
      async () => {
        const state = await ask('state', [frame]);
        const reached =
          order.indexOf(state.state) >= order.indexOf(wanted) || ['ended', 'failed'].includes(state.state);
        return { done: reached, value: state };
      },
      withinMs
    );
  },
  async title({ frame }) {
    await requests.wait({ for: 'starting', frame });
    return { title: await ask('text', ['#title', frame]) };
  },
  async picture({ path, frame }) {
    // (What the last action set going is done first: WebKit shows the
    // caret of a focused field whose text a script changed, scrolling to
    // it a frame later, which would move the canvas from where it was
    // measured.)
    await ask('painted');
    const canvas = await ask('box', ['#canvas', frame]);
    await ask('painted');
    writeFileSync(path, await needPage().screenshot());
    return { canvas, size: (await ask('state', [frame])).canvas };
  },
  async resize({ width, height, by, frame }) {
    // Whatever the last change set going (a scroll bar that came or went,
    // a frame fitted to its window) is laid out before anything is aimed at.
    await ask('painted');
    const state = await ask('state', [frame]);
    let scrolledBy = 0;
    // A window shown smaller than its pixels can be dragged only to within
    // a pixel of a size: the pointer moves in whole screen pixels.
    let slack = 0;
    if (by === 'button') {
      await clickOn(`#sizes button[data-width="${width}"][data-height="${height}"]`, frame);
    } else {
      // The grip is the window's lower right corner; the window grows by
      // as much as the canvas should, at the scale it is shown. The grip
      // where it has room to go: near the bottom of the screen to shrink
      // the window, in the middle to grow it.
      const client = await ask('box', ['#client', frame]);
      const scale = client.width / state.canvas.width;
      slack = scale < 1 ? 1 : 0;
      const growing = height > state.canvas.height || width > state.canvas.width;
      const grip = await ask('box', ['#grip', frame, growing ? 'center' : 'end']);
      const from = { x: grip.x + grip.width - 8, y: grip.y + grip.height / 2 };
      const to = {
        x: from.x + (width - state.canvas.width) * scale,
        y: from.y + (height - state.canvas.height) * scale,
      };
      // A finger, a pen or a mouse on the screen, as a person's would be.
      const view = needPage().view;
      if (to.x < 0 || to.y < 0 || to.x > view.width || to.y > view.height) {
        throw new Error(`the grip would be dragged off the screen, to (${to.x}, ${to.y}), for ${width} x ${height}`);
      }
      const before = await ask('scrollY');
      await needPage().drag(by, from, to);
      scrolledBy = (await ask('scrollY')) - before;
    }
    const canvas = await until(
      `the canvas becoming ${width} x ${height}`,
      async () => {
        const seen = (await ask('state', [frame])).canvas;
        return { done: Math.abs(seen.width - width) <= slack && Math.abs(seen.height - height) <= slack, value: seen };
      },
      5000
    );
    return { ...canvas, scrolledBy };
  },
  async drag({ from: selector, to, by = 'mouse', release = true, frame }) {
    await ask('painted');
    const box = await ask('box', [selector, frame]);
    const from = { x: box.x + box.width / 2, y: box.y + box.height / 2 };
    await needPage().drag(by, from, { x: to[0], y: to[1] }, 8, { release });
    await ask('painted');
    return {};
  },
  async hover({ to }) {
    await needPage().hover('mouse', { x: to[0], y: to[1] });
    await ask('painted');
    return {};
  },
  async key({ key }) {
    await needPage().press(key);
    return {};
  },
  async click({ x, y, button = 'left', frame }) {
    const box = await ask('box', ['#canvas', frame]);
    await needPage().click(box.x + x, box.y + y, button);
    return {};
  },
  async press({ selector, by = 'mouse', frame }) {
    await ask('painted');
    if (by === 'touch') {
      const box = await ask('box', [selector, frame]);
      await needPage().tap(box.x + box.width / 2, box.y + box.height / 2);
    } else {
      await clickOn(selector, frame);
    }
    // A tap's click comes after the browser has made a gesture of it. (A
    // press that has the page load again leaves no page to paint.)
    await ask('painted').catch((error) => {
      if (!loadingAnew.test(error.message)) {
        throw error;
      }
    });
    return {};
  },
  // A turn of the wheel over the window, down and back up: the page's, to
  // scroll it, as the program has no mouse callback. The answer comes once
  // the page is still again (an engine may scroll smoothly), where it was.
  async wheel({ frame }) {
    const box = await ask('box', ['#canvas', frame]);
    const before = await ask('scrollY');
    await needPage().wheel(box.x + box.width / 2, box.y + box.height / 2);
    let last = null;
    const scrollY = await until('the page being still after the wheel', async () => {
      await ask('painted');
      const now = await ask('scrollY');
      const still = now === last;
      last = now;
      return { done: still, value: now };
    });
    return { scrolledBy: scrollY - before };
  },
  async ['start-again']({ frame, key }) {
    if (key) {
      await needPage().press(key);
    } else {
      await clickOn('#again', frame);
    }
    // The page loads anew, with a new clock: wait until it is there.
    await until('the page loading again', async () => {
      const state = await ask('state', [frame]);
      return { done: state.state !== 'ended', value: state };
    });
    return {};
  },
  // Text typed into a field, as a person would: a click in it, all of it
  // selected with the keys (End, then Shift+Home), then the new text, key
  // by key, over it.
  async type({ selector, text }) {
    await clickOn(selector, '');
    await needPage().press('End');
    await needPage().press('Shift+Home');
    for (const character of text) {
      await needPage().press(character);
    }
    await ask('painted');
    return {};
  },
  // How many elements of the page match a selector.
  async count({ selector }) {
    return { count: await needPage().evaluate(`document.querySelectorAll(${JSON.stringify(selector)}).length`) };
  },
  // What one of the page instruments' probes gives (page-instruments.js,
  // window.__stage: value, hasFocus, outsidePoint, ...), for what the page
  // computes and shows nowhere as text, such as the pixels of a canvas
  // drawn in 2D.
  async probe({ name, arguments: args = [] }) {
    if (!/^\w+$/.test(name)) {
      throw new Error(`no probe is named ${JSON.stringify(name)}`);
    }
    return { value: await ask(name, args) };
  },
  // The page's address, from the site's root.
  async address() {
    const address = await needPage().evaluate('window.location.href');
    return { address: address.startsWith(base) ? address.slice(base.length) : address };
  },
  async text({ selector, frame }) {
    return { text: await ask('text', [selector, frame]) };
  },
  async attribute({ selector, name, frame }) {
    return { value: await ask('attribute', [selector, name, frame]) };
  },
  async box({ selector, frame, scroll = true }) {
    return ask('box', [selector, frame, scroll ? 'nearest' : 'none']);
  },
  async focused() {
    return ask('focused');
  },
  async scroll() {
    return { y: await ask('scrollY') };
  },
  async state({ frame }) {
    return { ...(await ask('state', [frame])), messages: needPage().messages.slice() };
  },
  // Nothing focused, and the next Tab starts from the top of the page.
  // (A mark at the top takes the focus and goes: the browsers start the
  // next Tab from where the focus was last.)
  async blur() {
    await needPage().evaluate(`(() => {
      const mark = document.createElement('span');
      mark.tabIndex = -1;
      document.body.prepend(mark);
      mark.focus();
      mark.remove();
    })()`);
    return {};
  },
  // The n-th frame of the page scrolled into the middle of the view, where
  // a frame that loads lazily loads.
  async ['reveal-frame']({ index }) {
    await needPage().evaluate(
      `document.querySelectorAll('iframe')[${Number(index)}].scrollIntoView({ block: 'center' })`
    );
    return {};
  },
  async ['layout-check']() {
    const checked = await ask('layoutCheck', [], { patienceMs: 60000 });
    return { ...checked, messages: needPage().messages.slice() };
  },
  async ['follow-link']({ selector }) {
    const before = await needPage().evaluate('window.location.href');
    await clickOn(selector, '');
    return {
      address: await until('the link leading to another page', async () => {
        // (A page on its way shows about:blank for a moment, in Firefox.)
        const address = await needPage().evaluate('document.readyState !== "loading" && window.location.href');
        return { done: Boolean(address) && address.startsWith(base) && address !== before, value: address };
      }),
    };
  },
  async timeline() {
    return ask('timeline');
  },
  // The server stopped (no connection is taken: the network is cut), and
  // started again on the same port, which is the same origin.
  async server({ running }) {
    if (!running && server.listening) {
      server.closeAllConnections();
      await new Promise((done) => server.close(done));
    } else if (running && !server.listening) {
      await new Promise((done, fail) => {
        server.once('error', fail);
        server.listen(port, '127.0.0.1', () => {
          server.off('error', fail);
          done();
        });
      });
    }
    return { running: server.listening };
  },
  // Another folder served in the site's place, as a host that has been
  // sent a new version; or the site again.
  async serve({ folder }) {
    served = folder ? resolve(folder) : site;
    files = filesOf(served);
    return { folder: served };
  },
  // The browser's own offline mode, where the engine has one.
  async network({ offline }) {
    await needPage().setOffline(Boolean(offline));
    return { offline: Boolean(offline) };
  },
  async reload() {
    await needPage().reload();
    return {};
  },
  // The names of the caches the site's pages have kept.
  async caches() {
    return { names: await needPage().evaluate('self.caches ? caches.keys() : []') };
  },
  // Nothing kept of the site: its service workers and their caches gone.
  async forget() {
    await needPage().evaluate(`navigator.serviceWorker
      ? Promise.all([
          navigator.serviceWorker.getRegistrations().then((all) => Promise.all(all.map((one) => one.unregister()))),
          caches.keys().then((names) => Promise.all(names.map((name) => caches.delete(name)))),
        ]).then(() => true)
      : true`);
    return {};
  },
  async installable() {
    return { errors: await needPage().installabilityErrors() };
  },
  async quota({ bytes = null }) {
    await needPage().setQuota(bytes, base.replace(/\/$/, ''));
    return { bytes };
  },
  async overflow() {
    return { pixels: await ask('overflow') };
  },
  async axe({ frame }) {
    const where = frame ? `document.querySelector('iframe[src="${frame}"]').contentWindow` : 'window';
    const results = await needPage().evaluate(
      `(async () => {
      const view = ${where};
      if (!view.axe) {
        await new Promise((done, fail) => {
          const script = view.document.createElement('script');
          script.src = '/__stage/axe.js';
          script.onload = done;
          script.onerror = () => fail(new Error('axe-core did not load'));
          view.document.head.appendChild(script);
        });
      }
      const results = await view.axe.run(view.document, { iframes: false, resultTypes: ['violations'] });
      return results.violations.map((v) => ({
        id: v.id, impact: v.impact, help: v.help,
        targets: v.nodes.map((node) => node.target.join(' ')).slice(0, 5),
      }));
    })()`,
      { patienceMs: 120000 }
    );
    return { violations: results };
  },
  async weight() {
    return { files: sent.filter((file) => !file.path.startsWith('__stage/')) };
  },
  async engine() {
    const browser = await engine(false);
    return { name: browser.name, version: browser.version, processes: descendants() };
  },
  // What the engine needs and can do (engines.mjs's engineTraits), without
  // starting it.
  async traits() {
    return { traits: engineTraits[engineName] };
  },
};

// --- the requests, one at a time --------------------------------------------------

const defaultPatienceMs = 60000;

// The end of the stage: its browsers and display at once, whatever a
// request is still doing.
let ending = false;
async function end(status) {
  if (ending) {
    return;
  }
  ending = true;
  await killEngines();
  if (display) {
    display.stop();
  }
  if (server.listening) {
    server.close();
  }
  server.closeAllConnections();
  process.exit(status);
}
process.stdin.on('end', () => end(0));
process.stdin.on('close', () => end(0));
for (const signal of ['SIGTERM', 'SIGHUP', 'SIGINT']) {
  process.on(signal, () => end(1));
}

const input = createInterface({ input: process.stdin });
for await (const line of input) {
  let id = null;
  let answer;
  try {
    const request = JSON.parse(line);
    id = request.id ?? null;
    const handler = requests[request.do];
    if (!handler) {
      throw new Error(`no such request: ${request.do}`);
    }
    const patienceMs = request.patienceMs || defaultPatienceMs;
    let timer;
    const overdue = new Promise((done) => {
      timer = setTimeout(() => done('overdue'), patienceMs);
    });
    const work = handler(request);
    const first = await Promise.race([work, overdue]);
    clearTimeout(timer);
    if (first === 'overdue') {
      work.catch(() => {});
      await killEngines();
      throw new Error(`it did not finish within ${patienceMs} ms, so the ${engineName} browsers were closed`);
    }
    answer = first ?? {};
  } catch (error) {
    answer = { error: String(error.message || error).split('\n')[0] };
  }
  process.stdout.write(`${JSON.stringify({ ...answer, id })}\n`);
}
await end(0);
