// The browser's side of the web tests: serves the pages on 127.0.0.1, runs
// the system's Chromium headless through Playwright, and does what the test
// asks, one JSON request per line on standard input, one JSON answer per
// line on standard output ({"error": "..."} when a request fails).
//
//     node browser-stage.mjs SITE_FOLDER CHROMIUM
//
// Requests:
//   {"do": "open", "page": "spinwire.html", "clock": "paused" | "running"}
//       a fresh page; with a paused clock, time moves only by "advance"
//   {"do": "advance", "ms": N}           runs the page's timers and frames
//   {"do": "title"}                      the title bar's text, once shown
//   {"do": "picture", "path": P}         the canvas as the screen shows it
//   {"do": "resize", "width": W, "height": H, "by": "button" | "drag"}
//   {"do": "key", "key": K}              a key press, as Playwright names it
//   {"do": "click", "x": X, "y": Y, "button": "left" | "middle" | "right"}
//   {"do": "wheel"}                      a turn of the wheel over the canvas
//   {"do": "start-again"}                the page's button, once it has ended
//   {"do": "text", "selector": S}        the text of the first element S picks
//   {"do": "state"}                      the exit status, the turns drawn,
//                                        the 60 ms timers, the first frame
//   {"do": "weight"}                     the page's files, gzipped
//   {"do": "frame", "name": N}           later requests go to the named iframe
import { createInterface } from 'node:readline';
import { gzipSync } from 'node:zlib';

import { chromium } from 'playwright-core';

import { serve } from '../serve.mjs';

const [site, executablePath] = process.argv.slice(2);
if (!site || !executablePath) {
  console.error('usage: node browser-stage.mjs SITE_FOLDER CHROMIUM');
  process.exit(2);
}

// What the page does, recorded from inside it. The teapot's turn is read
// from the model-view matrix that Emscripten's GL emulation hands WebGL:
// the camera's side axis is world x, so the matrix's first row holds the
// turn's cosine and sine. Times are the page's own (a paused clock's).
function instrument() {
  const record = { turns: [], timers: [], firstFrameAt: null };
  window.__stage = record;
  const names = new WeakMap();
  for (const context of [WebGLRenderingContext, WebGL2RenderingContext]) {
    const proto = context.prototype;
    const getUniformLocation = proto.getUniformLocation;
    proto.getUniformLocation = function (program, name) {
      const location = getUniformLocation.call(this, program, name);
      if (location) {
        names.set(location, name);
      }
      return location;
    };
    const uniformMatrix4fv = proto.uniformMatrix4fv;
    proto.uniformMatrix4fv = function (location, transpose, data, ...rest) {
      if (location && names.get(location) === 'u_modelView') {
        const degrees = Math.atan2(data[8], data[0]) * 180 / Math.PI;
        const turn = Math.round(((degrees % 360) + 360) % 360 * 1000) / 1000;
        const last = record.turns[record.turns.length - 1];
        if (!last || last.degrees !== turn) {
          record.turns.push({ degrees: turn, at: performance.now() });
        }
      }
      return uniformMatrix4fv.call(this, location, transpose, data, ...rest);
    };
    for (const draw of ['drawArrays', 'drawElements']) {
      const original = proto[draw];
      proto[draw] = function (...args) {
        if (record.firstFrameAt === null) {
          record.firstFrameAt = performance.now();
        }
        return original.apply(this, args);
      };
    }
  }
  const setTimeoutOfPage = window.setTimeout;
  window.setTimeout = function (callback, delay, ...args) {
    if (delay === 60) {
      const timer = { armedAt: performance.now(), firedAt: null };
      record.timers.push(timer);
      return setTimeoutOfPage.call(window, (...given) => {
        timer.firedAt = performance.now();
        callback(...given);
      }, delay, ...args);
    }
    return setTimeoutOfPage.call(window, callback, delay, ...args);
  };
}

const server = await serve(site);
const base = `http://127.0.0.1:${server.address().port}/`;
// Headless, the browser needs no display, and must not use one: with
// DISPLAY set it looks for one to make WebGL's context on, and where that
// display is not there, or is someone's desktop, WebGL fails or shows up
// there.
const environment = { ...process.env };
delete environment.DISPLAY;
delete environment.WAYLAND_DISPLAY;
const browser = await chromium.launch({
  executablePath,
  env: environment,
  args: [
    // WebGL in software, as on a machine with no GPU.
    '--use-angle=swiftshader',
    '--enable-unsafe-swiftshader',
    '--disable-gpu',
    // A test's browser talks to nothing but the page's server.
    '--disable-background-networking',
    '--disable-component-update',
    '--no-first-run',
    // Root in a container has no user namespace to sandbox into.
    ...(process.getuid && process.getuid() === 0 ? ['--no-sandbox'] : []),
  ],
});

let context = null;
let page = null;
let target = null;  // the page, or one of its frames
let pageErrors = [];
let responses = [];

async function open({ page: name, clock }) {
  if (!/^[\w.-]+\.html$/.test(name)) {
    throw new Error(`not a page of the site: ${name}`);
  }
  if (context) {
    await context.close();
  }
  context = await browser.newContext({ viewport: { width: 1400, height: 1200 }, deviceScaleFactor: 1 });
  page = await context.newPage();
  pageErrors = [];
  responses = [];
  page.on('pageerror', (error) => pageErrors.push(error.message));
  page.on('response', (response) => responses.push(response));
  if (clock === 'paused') {
    await page.clock.install({ time: 0 });
    await page.clock.pauseAt(1000);
  }
  await context.addInitScript(instrument);
  target = page;
  const startedAt = Date.now();
  await page.goto(base + name, { waitUntil: 'load' });
  return { loadedInMs: Date.now() - startedAt };
}

function needPage() {
  if (!page) {
    throw new Error('no page is open');
  }
  return target;
}

async function canvasSize() {
  return needPage().evaluate(() => {
    const canvas = document.getElementById('canvas');
    return { width: canvas.width, height: canvas.height };
  });
}

const requests = {
  open,
  async frame({ name }) {
    needPage();
    const frame = page.frame({ url: new RegExp(`/${name}$`) });
    if (!frame) {
      throw new Error(`no frame shows ${name}`);
    }
    await frame.waitForLoadState('load');
    target = frame;
    return {};
  },
  async advance({ ms }) {
    needPage();
    await page.clock.runFor(ms);
    return {};
  },
  async title() {
    const bar = needPage().locator('#title');
    await bar.filter({ hasText: /\S/ }).waitFor({ timeout: 15000 });
    return { title: await bar.textContent() };
  },
  // The screen's pixels where the canvas is, one for one: the canvas must
  // lie on whole pixels, as the page lays it out.
  async picture({ path }) {
    const box = await needPage().locator('#canvas').boundingBox();
    const size = await canvasSize();
    if (![box.x, box.y, box.width, box.height].every(Number.isInteger) ||
        box.width !== size.width || box.height !== size.height) {
      throw new Error(`the canvas (${size.width} x ${size.height}) is shown at ${JSON.stringify(box)}`);
    }
    await page.screenshot({ path, type: 'png', clip: box, animations: 'allow', caret: 'initial', scale: 'css' });
    return size;
  },
  async resize({ width, height, by }) {
    const where = needPage();
    if (by === 'button') {
      await where.locator(`#sizes button[data-width="${width}"][data-height="${height}"]`).click();
    } else if (by === 'drag') {
      // The resize handle is the window's lower right corner; the window
      // grows by as much as the canvas should.
      const box = await where.locator('#window').boundingBox();
      const now = await canvasSize();
      const from = { x: box.x + box.width - 4, y: box.y + box.height - 4 };
      await page.mouse.move(from.x, from.y);
      await page.mouse.down();
      await page.mouse.move(from.x + width - now.width, from.y + height - now.height, { steps: 8 });
      await page.mouse.up();
    } else {
      throw new Error(`resize by what: ${by}`);
    }
    await where.waitForFunction(([w, h]) => {
      const canvas = document.getElementById('canvas');
      return canvas.width === w && canvas.height === h;
    }, [width, height], { timeout: 15000 }).catch(async () => {
      const seen = await canvasSize();
      throw new Error(`the canvas did not become ${width} x ${height}; it is ${seen.width} x ${seen.height}`);
    });
    return canvasSize();
  },
  async key({ key }) {
    needPage();
    await page.keyboard.press(key);
    return {};
  },
  async click({ x, y, button }) {
    const box = await needPage().locator('#canvas').boundingBox();
    await page.mouse.click(box.x + x, box.y + y, { button });
    return {};
  },
  async wheel() {
    const box = await needPage().locator('#canvas').boundingBox();
    await page.mouse.move(box.x + box.width / 2, box.y + box.height / 2);
    await page.mouse.wheel(0, 120);
    await page.mouse.wheel(0, -120);
    return {};
  },
  async text({ selector }) {
    return { text: await needPage().locator(selector).first().innerText() };
  },
  async ['start-again']() {
    const loaded = page.waitForEvent('load');
    await needPage().locator('#again').click();
    await loaded;
    return {};
  },
  async state() {
    const seen = await needPage().evaluate(() => ({
      exitStatus: document.body.dataset.exitStatus ?? null,
      ended: !document.getElementById('ended').hidden,
      windowShown: !document.getElementById('window').hidden,
      turns: window.__stage.turns,
      timers: window.__stage.timers,
      firstFrameAt: window.__stage.firstFrameAt,
      now: performance.now(),
    }));
    return { ...seen, pageErrors };
  },
  async weight() {
    needPage();
    const files = [];
    for (const response of responses) {
      const url = new URL(response.url());
      if (!url.href.startsWith(base) || response.status() !== 200) {
        continue;
      }
      const body = await response.body();
      files.push({ path: url.pathname.slice(1), bytes: body.length, gzipped: gzipSync(body, { level: 9 }).length });
    }
    return { files };
  },
};

const input = createInterface({ input: process.stdin });
for await (const line of input) {
  let answer;
  try {
    const request = JSON.parse(line);
    const handler = requests[request.do];
    if (!handler) {
      throw new Error(`no such request: ${request.do}`);
    }
    answer = await handler(request);
  } catch (error) {
    answer = { error: error.message.split('\n')[0] };
  }
  process.stdout.write(JSON.stringify(answer) + '\n');
}
await browser.close();
server.close();
