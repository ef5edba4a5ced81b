// The three browser engines the web tests run the pages in, each driven
// the way it can be from here, behind one set of calls:
//
//   chromium  Debian's Chromium, headless, WebGL in software (SwiftShader),
//             through puppeteer-core over the DevTools protocol;
//   firefox   Debian's Firefox ESR, through puppeteer-core over WebDriver
//             BiDi. Headless, it makes no WebGL context here, so it runs
//             on a private virtual X server, where Mesa's llvmpipe draws;
//   webkit    WebKitGTK, Safari's engine: its MiniBrowser through
//             WebKitWebDriver (WebDriver classic), on the same kind of
//             private X server.
//
// launchEngine(name, options) gives { name, version, can, newPage(view),
// kill() }: can says whether a finger and a pen can drive it here, and
// kill ends the browser and all it started, at once. A page has its view
// (as it could be made), goto, evaluate, screenshot, press, click, drag,
// hover, tap, wheel, messages and close. No engine is downloaded: each is
// the system's, or missing.
import { spawn } from 'node:child_process';
import { accessSync, constants, readFileSync, readdirSync } from 'node:fs';
import { createServer } from 'node:net';

import puppeteer from 'puppeteer-core';

export const executables = {
  chromium: ['/usr/bin/chromium', '/usr/bin/chromium-browser'],
  firefox: ['/usr/bin/firefox-esr', '/usr/bin/firefox'],
  webkitDriver: ['/usr/bin/WebKitWebDriver'],
  miniBrowser: [
    '/usr/lib/x86_64-linux-gnu/webkit2gtk-4.1/MiniBrowser',
    '/usr/lib/aarch64-linux-gnu/webkit2gtk-4.1/MiniBrowser',
    '/usr/libexec/webkit2gtk-4.1/MiniBrowser',
  ],
};

// The browser must draw where the test says, and never on a desktop that
// DISPLAY may name.
function environmentWith(display) {
  const environment = { ...process.env };
  delete environment.DISPLAY;
  delete environment.WAYLAND_DISPLAY;
  if (display) {
    environment.DISPLAY = display;
  }
  return environment;
}

function freePort() {
  return new Promise((done, fail) => {
    const server = createServer();
    server.once('error', fail);
    server.listen(0, '127.0.0.1', () => {
      const { port } = server.address();
      server.close(() => done(port));
    });
  });
}

// Ends a process we started, and the process group it leads, at once:
// only while it has not been reaped. Once Node has reaped it, its number
// may be the system's to give again, and a signal sent to it, or to its
// group, could end another test's browser.
function killGroup(child) {
  if (child.exitCode !== null || child.signalCode !== null) {
    return;
  }
  try {
    process.kill(-child.pid, 'SIGKILL');
  } catch {
    // (It leads no group: the process alone.)
    child.kill('SIGKILL');
  }
}

// The processes this one has started, and theirs in turn, each with its
// start time (so that a number used again later is not taken for it).
export function descendants(of = process.pid) {
  const parents = new Map();
  for (const name of readdirSync('/proc')) {
    if (!/^\d+$/.test(name)) {
      continue;
    }
    try {
      const stat = readFileSync(`/proc/${name}/stat`, 'utf8');
      const fields = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
      parents.set(Number(name), { parent: Number(fields[1]), start: fields[19] });
    } catch {
      // Ended meanwhile.
    }
  }
  const found = [];
  const visit = (pid) => {
    for (const [child, { parent, start }] of parents) {
      if (parent === pid) {
        found.push({ pid: child, start });
        visit(child);
      }
    }
  };
  visit(of);
  return found;
}

// A private virtual X server, for the engines that need a display to draw
// WebGL. Xvfb picks a free display number and writes it on descriptor 3.
export async function startVirtualDisplay() {
  const xvfb = spawn('Xvfb', ['-displayfd', '3', '-screen', '0', '1920x1400x24', '-nolisten', 'tcp'], {
    stdio: ['ignore', 'ignore', 'pipe', 'pipe'],
    detached: false,
  });
  let errors = '';
  xvfb.stderr.on('data', (chunk) => {
    errors += chunk;
  });
  const number = await new Promise((done, fail) => {
    let text = '';
    xvfb.stdio[3].on('data', (chunk) => {
      text += chunk;
      if (text.includes('\n')) {
        done(text.trim());
      }
    });
    xvfb.once('error', (error) => fail(new Error(`cannot start Xvfb: ${error.message}`)));
    xvfb.once('exit', (code) => fail(new Error(`Xvfb ended (status ${code}) before it served: ${errors.trim()}`)));
  });
  return { name: `:${number}`, stop: () => xvfb.kill() };
}

// --- the keys, by their names ------------------------------------------------

// A key as the tests name it: a character ("a", "+", " "), or a named key
// ("Escape", "Tab", "ArrowLeft", "F5"), with "Shift+" before it where
// Shift is held.
function parseKey(key) {
  const shifted = key.startsWith('Shift+') && key.length > 'Shift+'.length;
  return { shifted, key: shifted ? key.slice('Shift+'.length) : key };
}

// WebDriver's code points for the named keys.
const webDriverKeys = {
  Escape: '\uE00C',
  Tab: '\uE004',
  Enter: '\uE007',
  Space: ' ',
  Shift: '\uE008',
  Backspace: '\uE003',
  Delete: '\uE017',
  Insert: '\uE016',
  Home: '\uE011',
  End: '\uE010',
  PageUp: '\uE00E',
  PageDown: '\uE00F',
  ArrowLeft: '\uE012',
  ArrowUp: '\uE013',
  ArrowRight: '\uE014',
  ArrowDown: '\uE015',
};
for (let f = 1; f <= 12; f += 1) {
  webDriverKeys[`F${f}`] = String.fromCharCode(0xe031 + f - 1);
}

// --- Chromium and Firefox, through puppeteer-core ------------------------------

class PuppeteerPage {
  constructor(engine, page, cdp) {
    this.engine = engine;
    this.page = page;
    this.cdp = cdp;
    this.messages = [];
    page.on('console', (message) => this.messages.push(`console.${message.type()}: ${message.text()}`));
    page.on('pageerror', (error) => this.messages.push(`page error: ${error.message}`));
    // What the browser itself says about the page: an intervention such as
    // a touch it would not let a passive listener cancel.
    if (cdp) {
      cdp.on('Log.entryAdded', ({ entry }) => this.messages.push(`browser ${entry.level}: ${entry.text}`));
    }
  }

  // Until the page is read, not until its files have come: what it does
  // while they come is for the tests to see.
  async goto(url) {
    await this.page.goto(url, { waitUntil: 'domcontentloaded' });
  }

  async evaluate(expression) {
    return this.page.evaluate(expression);
  }

  // (A page that loads itself again at once, as one does when a newer
  // version of the site comes in, ends the reload's navigation with its
  // own: not a failure.)
  async reload() {
    await this.page.reload({ waitUntil: 'domcontentloaded' }).catch((error) => {
      if (!/NS_BINDING_ABORTED|ERR_ABORTED|frame was detached|context was destroyed/i.test(error.message)) {
        throw error;
      }
    });
  }

  // The browser's own offline mode (Chromium's, as its developer tools
  // set it; Firefox's Work Offline): no page's request reaches the network
  // (in Chromium, a service worker's own still may).
  async setOffline(offline) {
    if (!engineTraits[this.engine].offlineMode) {
      throw new Error(`${this.engine} has no offline mode that a test can set`);
    }
    await this.page.setOfflineMode(offline);
  }

  // The room the browser gives the site's storage, in bytes, as a phone
  // nearly full would give it; or (null) the browser's own again.
  async setQuota(bytes, origin) {
    if (!engineTraits[this.engine].setsQuota) {
      throw new Error(`${this.engine} has no storage quota that a test can set`);
    }
    await this.cdp.send('Storage.overrideQuotaForOrigin', bytes === null ? { origin } : { origin, quotaSize: bytes });
  }

  // Why the browser would not offer to install the site as an app: none
  // where it would.
  async installabilityErrors() {
    if (!this.cdp) {
      throw new Error(`${this.engine} does not say whether it would install a site`);
    }
    const { installabilityErrors } = await this.cdp.send('Page.getInstallabilityErrors');
    return installabilityErrors.map(({ errorId, errorArguments }) =>
      [errorId, ...errorArguments.map(({ name, value }) => `${name}=${value}`)].join(' ')
    );
  }

  async screenshot() {
    return Buffer.from(await this.page.screenshot({ type: 'png' }));
  }

  async press(name) {
    const { shifted, key } = parseKey(name);
    if (shifted) {
      await this.page.keyboard.down('Shift');
    }
    await this.page.keyboard.press(key === 'Space' ? ' ' : key);
    if (shifted) {
      await this.page.keyboard.up('Shift');
    }
  }

  async click(x, y, button) {
    await this.page.mouse.click(x, y, { button });
  }

  // The pointer moved there with nothing pressed.
  async hover(kind, { x, y }) {
    if (kind !== 'mouse') {
      throw new Error(`${this.engine} hovers only a mouse here`);
    }
    await this.page.mouse.move(x, y, { steps: 4 });
  }

  async wheel(x, y) {
    await this.page.mouse.move(x, y);
    await this.page.mouse.wheel({ deltaY: 120 });
    await this.page.mouse.wheel({ deltaY: -120 });
  }

  // A finger lifted and put down again at once is a double tap, or part
  // of a gesture, to Chromium: a tap comes at least half a second after
  // the last touch, as a person's would.
  async tap(x, y) {
    await this.touchPause();
    await this.page.touchscreen.tap(x, y);
    this.lastTouch = Date.now();
  }

  async touchPause() {
    const since = Date.now() - (this.lastTouch || 0);
    if (since < 500) {
      await new Promise((done) => setTimeout(done, 500 - since));
    }
  }

  // A press at from, moved to to in steps, and released: by a mouse, a
  // finger or a pen. Or, for a mouse in Chromium, not released where the
  // page can hear it (lost, as a release outside the browser may be): the
  // browser's DevTools protocol presses and moves, and sends no release.
  async drag(kind, from, to, steps = 8, { release = true } = {}) {
    const at = (i) => ({ x: from.x + ((to.x - from.x) * i) / steps, y: from.y + ((to.y - from.y) * i) / steps });
    if (!release) {
      if (kind !== 'mouse' || !this.cdp) {
        throw new Error(`${this.engine} cannot lose a release here`);
      }
      const send = (type, point, extra = {}) =>
        this.cdp.send('Input.dispatchMouseEvent', { type, x: point.x, y: point.y, ...extra });
      await send('mouseMoved', from);
      await send('mousePressed', from, { button: 'left', buttons: 1, clickCount: 1 });
      for (let i = 1; i <= steps; i += 1) {
        await send('mouseMoved', at(i), { button: 'left', buttons: 1 });
      }
      return;
    }
    if (kind === 'mouse') {
      await this.page.mouse.move(from.x, from.y);
      await this.page.mouse.down();
      await this.page.mouse.move(to.x, to.y, { steps });
      await this.page.mouse.up();
    } else if (kind === 'touch') {
      await this.touchPause();
      const touch = await this.page.touchscreen.touchStart(from.x, from.y);
      for (let i = 1; i <= steps; i += 1) {
        await touch.move(at(i).x, at(i).y);
      }
      await touch.end();
      this.lastTouch = Date.now();
    } else if (kind === 'pen' && this.cdp) {
      const send = (type, point, extra = {}) =>
        this.cdp.send('Input.dispatchMouseEvent', { type, x: point.x, y: point.y, pointerType: 'pen', ...extra });
      await send('mouseMoved', from);
      await send('mousePressed', from, { button: 'left', buttons: 1, clickCount: 1 });
      for (let i = 1; i <= steps; i += 1) {
        await send('mouseMoved', at(i), { button: 'left', buttons: 1 });
      }
      await send('mouseReleased', to, { button: 'left', buttons: 0, clickCount: 1 });
    } else {
      throw new Error(`${this.engine} cannot be driven by a ${kind} here`);
    }
  }

  async close() {
    const context = this.page.browserContext();
    await (context === this.page.browser().defaultBrowserContext() ? this.page.close() : context.close());
  }
}

async function launchPuppeteer(name, { display, noWebGL }) {
  const executablePath = executables[name].find((path) => existsAndRuns(path));
  if (!executablePath) {
    throw new Error(`${name} is not installed (looked for ${executables[name].join(', ')})`);
  }
  const options =
    name === 'chromium'
      ? {
          executablePath,
          headless: true,
          env: environmentWith(null),
          args: [
            // WebGL in software, as on a machine with no GPU.
            '--use-angle=swiftshader',
            '--enable-unsafe-swiftshader',
            // A test's browser talks to nothing but the page's server.
            '--disable-background-networking',
            '--disable-component-update',
            '--no-first-run',
            ...(noWebGL ? ['--disable-3d-apis'] : []),
            // Root in a container has no user namespace to sandbox into.
            ...(process.getuid && process.getuid() === 0 ? ['--no-sandbox'] : []),
          ],
        }
      : {
          browser: 'firefox',
          executablePath,
          headless: false,
          env: environmentWith(display),
          extraPrefsFirefox: {
            'webgl.disabled': Boolean(noWebGL),
            // Nothing but the page's server.
            'network.captive-portal-service.enabled': false,
            'browser.safebrowsing.malware.enabled': false,
            'browser.safebrowsing.phishing.enabled': false,
            'datareporting.policy.dataSubmissionEnabled': false,
          },
        };
  const browser = await puppeteer.launch({ ...options, protocolTimeout: 60000 });
  // Puppeteer starts the browser in a process group of its own.
  const launched = browser.process();
  return {
    name,
    version: await browser.version(),
    can: engineTraits[name],
    kill: () => killGroup(launched),
    // A page in a private context of its own, or (lasting) in the
    // browser's own profile, as a reader's everyday window is: Chromium
    // will not install a site from a private one.
    async newPage({ width, height, touch, lasting }) {
      const context = lasting ? browser.defaultBrowserContext() : await browser.createBrowserContext();
      const page = await context.newPage();
      let cdp = null;
      if (name === 'chromium') {
        cdp = await page.createCDPSession();
        await cdp.send('Log.enable');
      }
      await page.setViewport({
        width,
        height,
        deviceScaleFactor: 1,
        hasTouch: Boolean(touch),
        isMobile: Boolean(touch),
      });
      const driven = new PuppeteerPage(name, page, cdp);
      driven.view = { width, height, touch: Boolean(touch) };
      return driven;
    },
  };
}

// --- WebKitGTK, through WebKitWebDriver ----------------------------------------------

class WebDriverPage {
  constructor(session) {
    this.session = session;
    this.messages = session.messages;
    this.messages.length = 0;
  }

  // From one page of the site to another, the driver's own navigation now
  // and then never answers, and after it the new page answers no script:
  // the page is sent on by a script instead, and watched until the new one
  // is read. (The old page marks itself, so that it is not taken for the
  // new one before it has gone.) From a blank page, or to a file, the
  // driver's navigation, which a page's script may not do.
  async goto(url) {
    const from = this.at;
    this.at = url;
    if (!from || !url.startsWith('http') || new URL(from).origin !== new URL(url).origin) {
      await this.session.call('POST', '/url', { url });
      return;
    }
    // A script whose page goes before its answer comes back is answered
    // with an error that says so: not a failure here.
    const going = (error) => {
      if (!/unload|no such frame/i.test(error.message)) {
        throw error;
      }
      return null;
    };
    await this.evaluate(`(window.__leaving = true, window.location.href = ${JSON.stringify(url)}, true)`).catch(going);
    const deadline = Date.now() + 30000;
    while (Date.now() < deadline) {
      const at = await this.evaluate(
        `!window.__leaving && document.readyState !== 'loading' && window.location.href`
      ).catch(going);
      if (at === url) {
        return;
      }
      await new Promise((done) => setTimeout(done, 25));
    }
    throw new Error(`WebKitGTK did not go to ${url} within 30 s`);
  }

  // Scripts may give a promise; the answer is what it resolves to.
  //
  // WebKitGTK's driver loses a script sent while a page or a frame is
  // loading: it never answers, and the script never runs. So a script is
  // sent again every few seconds until one of its copies is answered. A
  // script that may take longer than that (a whole accessibility check, a
  // long run of frames) is sent once only, after a quick one has shown
  // that the page answers.
  async evaluate(expression, { patienceMs = 0 } = {}) {
    const send = (script) =>
      this.session.call('POST', '/execute/sync', {
        script: `return Promise.resolve().then(() => (${script}))
          .then((value) => ({ value }), (error) => ({ error: String(error && error.message || error) }));`,
        args: [],
      });
    const answered = (answer) => {
      if (answer && answer.error) {
        throw new Error(answer.error);
      }
      return answer ? answer.value : undefined;
    };
    const resendEveryMs = 1000;
    if (patienceMs > resendEveryMs) {
      await this.evaluate('true');
      return answered(await send(expression));
    }
    const pending = [];
    for (let tries = 0; tries < 20; tries += 1) {
      pending.push(send(expression));
      // (Where every try failed, the driver's own word for it.)
      const answer = await Promise.race([
        Promise.any(pending).catch((failed) => {
          throw failed.errors ? failed.errors[failed.errors.length - 1] : failed;
        }),
        new Promise((done) => setTimeout(() => done(null), resendEveryMs)),
      ]);
      if (answer !== null) {
        return answered(answer);
      }
    }
    throw new Error(`WebKitWebDriver answered no script in ${20 * resendEveryMs} ms: ${expression.slice(0, 80)}`);
  }

  async reload() {
    await this.goto(this.at);
  }

  async setOffline() {
    throw new Error('WebKitGTK has no offline mode that a test can set');
  }

  async installabilityErrors() {
    throw new Error('WebKitGTK does not say whether it would install a site');
  }

  async setQuota() {
    throw new Error('WebKitGTK has no storage quota that a test can set');
  }

  async screenshot() {
    return Buffer.from(await this.session.call('GET', '/screenshot'), 'base64');
  }

  keys(actions) {
    return this.session.call('POST', '/actions', { actions: [{ type: 'key', id: 'keyboard', actions }] });
  }

  async press(name) {
    const { shifted, key } = parseKey(name);
    const value = webDriverKeys[key] || key;
    const actions = [
      { type: 'keyDown', value },
      { type: 'keyUp', value },
    ];
    if (shifted) {
      actions.unshift({ type: 'keyDown', value: webDriverKeys.Shift });
      actions.push({ type: 'keyUp', value: webDriverKeys.Shift });
    }
    await this.keys(actions);
  }

  pointer(kind, actions) {
    return this.session.call('POST', '/actions', {
      actions: [{ type: 'pointer', id: `pointer-${kind}`, parameters: { pointerType: kind }, actions }],
    });
  }

  hover(kind, { x, y }) {
    return this.pointer(kind, [{ type: 'pointerMove', x: Math.round(x), y: Math.round(y), duration: 40 }]);
  }

  click(x, y, button) {
    const number = { left: 0, middle: 1, right: 2 }[button];
    if (number !== 0) {
      this.session.stale = true;
    }
    return this.pointer('mouse', [
      { type: 'pointerMove', x: Math.round(x), y: Math.round(y) },
      { type: 'pointerDown', button: number },
      { type: 'pointerUp', button: number },
    ]);
  }

  wheel(x, y) {
    return this.session.call('POST', '/actions', {
      actions: [
        {
          type: 'wheel',
          id: 'wheel',
          actions: [
            { type: 'scroll', x: Math.round(x), y: Math.round(y), deltaX: 0, deltaY: 120 },
            { type: 'scroll', x: Math.round(x), y: Math.round(y), deltaX: 0, deltaY: -120 },
          ],
        },
      ],
    });
  }

  // WebKitGTK's automation turns a touch into a mouse's press: it has no
  // touch screen to emulate.
  tap() {
    throw new Error('webkit cannot be driven by a touch here');
  }

  drag(kind, from, to, steps = 8) {
    if (kind === 'touch') {
      throw new Error('webkit cannot be driven by a touch here');
    }
    // The pointer rests a moment where it lands before it presses: WebKit
    // may otherwise press where the pointer was before.
    const actions = [
      { type: 'pointerMove', x: Math.round(from.x), y: Math.round(from.y) },
      { type: 'pause', duration: 50 },
      { type: 'pointerDown', button: 0 },
    ];
    for (let i = 1; i <= steps; i += 1) {
      actions.push({
        type: 'pointerMove',
        x: Math.round(from.x + ((to.x - from.x) * i) / steps),
        y: Math.round(from.y + ((to.y - from.y) * i) / steps),
        duration: 10,
      });
    }
    actions.push({ type: 'pause', duration: 50 }, { type: 'pointerUp', button: 0 });
    return this.pointer(kind, actions);
  }

  async close() {
    this.at = null;
    await this.session.call('DELETE', '/actions');
    await this.session.call('POST', '/url', { url: 'about:blank' });
  }
}

async function launchWebKit({ display, noWebGL }) {
  const driverPath = executables.webkitDriver.find((path) => existsAndRuns(path));
  const miniBrowser = executables.miniBrowser.find((path) => existsAndRuns(path));
  if (!driverPath || !miniBrowser) {
    throw new Error("WebKitGTK's WebKitWebDriver or MiniBrowser is not installed (Debian: webkit2gtk-driver)");
  }
  const port = await freePort();
  // In a process group of its own, with the browser it starts, so that
  // both can be ended at once.
  const driver = spawn(driverPath, [`--port=${port}`], {
    env: environmentWith(display),
    stdio: ['ignore', 'pipe', 'pipe'],
    detached: true,
  });
  // MiniBrowser, which the driver starts, writes the pages' console here,
  // and the browser's own complaints: the last of those are what a lost
  // session's error shows, since the driver itself says only that it is lost.
  const messages = [];
  const complaints = [];
  let output = '';
  const listen = (chunk) => {
    output += chunk;
    const lines = output.split('\n');
    output = lines.pop();
    for (const line of lines) {
      if (/^CONSOLE /.test(line)) {
        messages.push(line);
      } else if (line.trim() !== '') {
        complaints.push(line);
        complaints.splice(0, complaints.length - 20);
      }
    }
  };
  driver.stdout.on('data', listen);
  driver.stderr.on('data', listen);
  const base = `http://127.0.0.1:${port}`;
  const request = async (method, path, body) => {
    const response = await fetch(base + path, {
      method,
      headers: { 'Content-Type': 'application/json' },
      body: body === undefined ? undefined : JSON.stringify(body),
    });
    const answer = await response.json();
    if (!response.ok || (answer.value && answer.value.error)) {
      const lost = /invalid session id|Could not parse script result/.test(answer.value.error + answer.value.message);
      const said = lost && complaints.length > 0 ? `; the browser said: ${complaints.join(' | ')}` : '';
      throw new Error(`WebKitWebDriver ${method} ${path}: ${answer.value.error}: ${answer.value.message}${said}`);
    }
    return answer.value;
  };
  const startSession = async () => {
    for (let tries = 0; tries < 100; tries += 1) {
      try {
        return await request('POST', '/session', {
          capabilities: {
            alwaysMatch: {
              // Until the page is read, as with the other engines.
              pageLoadStrategy: 'eager',
              'webkitgtk:browserOptions': {
                binary: miniBrowser,
                args: [
                  '--automation',
                  '--enable-write-console-messages-to-stdout=true',
                  // As a keyboard user sets Safari: Tab reaches links too.
                  '--enable-tabs-to-links=true',
                  ...(noWebGL ? ['--enable-webgl=false'] : []),
                ],
              },
            },
          },
        });
      } catch (error) {
        if (!/fetch failed|ECONNREFUSED/.test(error.message + (error.cause ? error.cause.code : ''))) {
          throw error;
        }
        await new Promise((resolve) => setTimeout(resolve, 100));
      }
    }
    driver.kill();
    throw new Error('WebKitWebDriver did not answer');
  };
  let created = await startSession();
  const session = {
    messages,
    // WebKitGTK's automation releases a middle or a right button in the
    // page's events, but not in its own state: every later press comes
    // with that button still held, and starts no drag. A page that used
    // one is the last of its browser.
    stale: false,
    call: (method, path, body) => request(method, `/session/${created.sessionId}${path}`, body),
  };
  // The window's chrome (its toolbar) takes room from the page: the window
  // is made that much larger than the view the test asks for.
  let chrome = null;
  return {
    name: 'webkit',
    version: `WebKitGTK ${created.capabilities.browserVersion}`,
    can: engineTraits.webkit,
    // WebKitGTK's automation has no touch screen: a view asked for with one
    // has a mouse and a pen, and says so.
    async newPage({ width, height }) {
      if (session.stale) {
        await session.call('DELETE', '');
        created = await startSession();
        session.stale = false;
      }
      if (chrome === null) {
        const [inner, outer] = await new WebDriverPage(session).evaluate(
          '[[innerWidth, innerHeight], [outerWidth, outerHeight]]'
        );
        chrome = { width: outer[0] - inner[0], height: outer[1] - inner[1] };
      }
      // Its window has a least width: a narrower view is as narrow as it
      // goes, and the page's view says so.
      const rect = await session.call('POST', '/window/rect', {
        width: width + chrome.width,
        height: height + chrome.height,
      });
      const page = new WebDriverPage(session);
      page.view = { width: rect.width - chrome.width, height: rect.height - chrome.height, touch: false };
      return page;
    },
    kill: () => killGroup(driver),
  };
}

// --- any of them ------------------------------------------------------------------

// What each engine needs and can do, as data: the stage and the tests ask
// this, never an engine's name. needsDisplay: it draws only on an X
// server (firefox and WebKitGTK show a window; Chromium runs headless);
// touch, pen: the pointers its automation can drive; losesReleases: its
// automation can press a button and never release it (Chromium's DevTools
// protocol), as a page may meet; checksForAll: the checks whose outcome no
// engine can change (the same JavaScript arithmetic, axe on every page)
// run in this engine alone; offlineMode: a test can set the browser's own
// offline mode; tellsInstallable: it says whether it would install a site;
// setsQuota: a test can set the room the site's storage has.
export const engineTraits = {
  chromium: {
    needsDisplay: false,
    touch: true,
    pen: true,
    losesReleases: true,
    checksForAll: true,
    offlineMode: true,
    tellsInstallable: true,
    setsQuota: true,
  },
  firefox: {
    needsDisplay: true,
    touch: true,
    pen: false,
    losesReleases: false,
    checksForAll: false,
    offlineMode: true,
    tellsInstallable: false,
    setsQuota: false,
  },
  webkit: {
    needsDisplay: true,
    touch: false,
    pen: true,
    losesReleases: false,
    checksForAll: false,
    offlineMode: false,
    tellsInstallable: false,
    setsQuota: false,
  },
};

function existsAndRuns(path) {
  try {
    accessSync(path, constants.X_OK);
    return true;
  } catch {
    return false;
  }
}

// The names of the engines that cannot run here, each with its reason.
export function missingEngines() {
  const missing = {};
  for (const name of ['chromium', 'firefox']) {
    if (!executables[name].some(existsAndRuns)) {
      missing[name] = `${name} is not installed`;
    }
  }
  if (!executables.webkitDriver.some(existsAndRuns) || !executables.miniBrowser.some(existsAndRuns)) {
    missing.webkit = "WebKitGTK's WebKitWebDriver and MiniBrowser are not installed (Debian: webkit2gtk-driver)";
  }
  return missing;
}

export async function launchEngine(name, options = {}) {
  if (name === 'chromium' || name === 'firefox') {
    return launchPuppeteer(name, options);
  }
  if (name === 'webkit') {
    return launchWebKit(options);
  }
  throw new Error(`no such engine: ${name}`);
}
