// engines.mjs: the three browser engines behind one small page API, so that every case of
// page_test.mjs runs the same in each. Chromium and Firefox go through Puppeteer's driver
// (the DevTools protocol and WebDriver BiDi), WebKitGTK through its own WebDriver server
// and Selenium's client; all three are Debian's builds, nothing is downloaded.
//
// A page here offers: evaluate(fn, ...args) (fn may be async), waitFor(fn, arg, ms, what),
// move(x, y, steps), down(button), up(button), click(x, y), touch(points) with the fingers
// now down as [x, y, id], type(text), press(key), resize(w, h), zoom(scale) (null where
// the engine cannot), screenshot(path), isClosed(), close(), and `fingers`, whether the
// driver's touches are the engine's touches, several at once. Positions are CSS pixels.
// hide() hides the page as a player's browser does a tab in the background and returns
// the function that shows it again. Where the driver can: tree() the page's accessibility
// tree as the browser gives it to assistive technology, reduceMotion() the user's setting
// for less motion; null elsewhere.
import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import { createRequire } from 'node:module';
import { existsSync, mkdirSync, mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';

// The locked drivers, from the node_modules folder that the build installs them in.
const load = createRequire(join(process.env.TRIVELO_DRIVERS || '.', 'x.js'));

const pause = (ms) => new Promise((done) => setTimeout(done, ms));

// The page in the engine under test answers through a function that must return a truthy
// value; it is asked again every 20 ms. A page between two documents (it reloads) has no
// answer yet.
async function poll(ask, ms, what) {
  const until = Date.now() + ms;
  for (;;) {
    const v = await Promise.resolve().then(ask).catch(() => null);
    if (v) return v;
    if (Date.now() > until) assert.fail(what);
    await pause(20);
  }
}

// A private PulseAudio with one null sink for the engine's sound, as the desktop's audio
// tests have: a machine without a sound server would keep every engine's context from
// running. Its socket goes into the browsers' environment.
export async function startPulse(work) {
  const home = join(work, 'pulse');
  mkdirSync(join(home, 'run'), { recursive: true, mode: 0o700 });
  const socket = join(home, 'pulse.sock');
  const env = { HOME: home, XDG_RUNTIME_DIR: join(home, 'run'), PULSE_SERVER: `unix:${socket}` };
  const pulse = spawn('pulseaudio', ['-n', '--daemonize=no', '--exit-idle-time=-1', '--disable-shm=yes',
    '-L', 'module-null-sink sink_name=trivelo_test rate=48000 format=s16le channels=2',
    '-L', `module-native-protocol-unix socket=${socket} auth-anonymous=1`],
  { env: { ...process.env, ...env }, stdio: 'ignore' });
  await poll(() => existsSync(socket), 10000, 'the private PulseAudio did not start');
  return { env, stop: () => pulse.kill('SIGKILL') };
}

// Chromium and Firefox, one browser for all cases of a run, a fresh context for each.
async function puppeteerEngine(engine, env) {
  const puppeteer = load('puppeteer-core');
  const browser = await puppeteer.launch(engine === 'chromium' ? {
    browser: 'chrome',
    executablePath: process.env.TRIVELO_CHROMIUM || '/usr/bin/chromium',
    headless: true,
    env,
    // A hidden page's timers slowed as in a player's browser, which the driver's own
    // defaults would keep running at full speed.
    ignoreDefaultArgs: ['--disable-background-timer-throttling', '--disable-renderer-backgrounding',
      '--disable-backgrounding-occluded-windows'],
    // As root Chromium needs --no-sandbox; the rest keeps it from the network.
    args: ['--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
      '--disable-component-update', '--disable-sync', '--autoplay-policy=user-gesture-required'],
  } : {
    browser: 'firefox',
    executablePath: process.env.TRIVELO_FIREFOX || '/usr/bin/firefox-esr',
    headless: true,
    env,
    extraPrefsFirefox: { 'network.proxy.type': 0, 'app.update.enabled': false },
  });
  return {
    async open(url, { width, height, scale = 1, touch = false }) {
      const context = await browser.createBrowserContext();
      const page = await context.newPage();
      await page.setViewport({ width, height, deviceScaleFactor: scale, hasTouch: touch });
      await page.goto(url);
      let closed = false;
      page.on('close', () => { closed = true; });
      const fingers = new Map(); // id -> the driver's handle of that touch
      return {
        fingers: true,
        evaluate: (fn, ...args) => page.evaluate(fn, ...args),
        waitFor: (fn, arg, ms, what) => poll(() => page.evaluate(fn, arg), ms, what),
        move: (x, y, steps = 1) => page.mouse.move(x, y, { steps }),
        down: (button = 'left') => page.mouse.down({ button }),
        up: (button = 'left') => page.mouse.up({ button }),
        click: (x, y) => page.mouse.click(x, y),
        async touch(points) {
          for (const [id, handle] of fingers) {
            if (!points.some((p) => p[2] === id)) { await handle.end(); fingers.delete(id); }
          }
          for (const [x, y, id] of points) {
            if (fingers.has(id)) await fingers.get(id).move(x, y);
            else fingers.set(id, await page.touchscreen.touchStart(x, y));
          }
        },
        type: (text) => page.keyboard.type(text),
        press: (key) => page.keyboard.press(key),
        resize: (w, h) => page.setViewport({ width: w, height: h, deviceScaleFactor: scale, hasTouch: touch }),
        zoom: (s, w, h) => page.setViewport({ width: w, height: h, deviceScaleFactor: s, hasTouch: touch }),
        screenshot: (path) => page.screenshot({ path }),
        tree: engine === 'chromium' ? () => page.accessibility.snapshot() : null,
        reduceMotion: engine === 'chromium'
          ? () => page.emulateMediaFeatures([{ name: 'prefers-reduced-motion', value: 'reduce' }]) : null,
        // Another tab brought to the front hides this one; the function returned shows it
        // again.
        async hide() {
          const cover = await context.newPage();
          await cover.bringToFront();
          return async () => {
            await page.bringToFront();
            await cover.close();
          };
        },
        isClosed: () => closed || page.isClosed(),
        close: () => context.close(),
      };
    },
    close: () => browser.close(),
  };
}

// WebKitGTK: its WebDriver server starts the engine's small browser, on a private X
// server (the engine draws nothing without a display), a new session for each case.
async function webkitEngine(env) {
  const [remote, http, wd] = ['selenium-webdriver/remote', 'selenium-webdriver/http', 'selenium-webdriver'].map(load);
  const work = mkdtempSync(join(tmpdir(), 'trivelo-webkit-'));
  // -displayfd: the server writes its display number once it listens; the screen is large
  // enough for the largest window a case opens.
  const xvfb = spawn('Xvfb', ['-displayfd', '3', '-screen', '0', '7200x6400x24', '-nolisten', 'tcp', '-noreset'],
    { stdio: ['ignore', 'ignore', 'ignore', 'pipe'] });
  const number = await new Promise((done, fail) => {
    xvfb.stdio[3].on('data', (d) => done(String(d).trim()));
    xvfb.on('exit', () => fail(new Error('Xvfb did not start')));
  });
  const service = new remote.DriverService.Builder(process.env.TRIVELO_WEBKIT_DRIVER || '/usr/bin/WebKitWebDriver')
    .setHostname('127.0.0.1').setLoopback(true).setEnvironment({ ...env, DISPLAY: `:${number}` }).build();
  const address = await service.start();
  const browserBinary = process.env.TRIVELO_WEBKIT_BROWSER || '/usr/lib/x86_64-linux-gnu/webkit2gtk-4.1/MiniBrowser';
  const { Command, Name } = load('selenium-webdriver/lib/command');
  return {
    async open(url, { width, height }) {
      const caps = new wd.Capabilities();
      caps.set('webkitgtk:browserOptions', { binary: browserBinary, args: ['--automation'] });
      const driver = await wd.WebDriver.createSession(new http.Executor(new http.HttpClient(address)), caps);
      await driver.manage().setTimeouts({ script: 120000 });
      // The window is set so that its inside is the size asked for.
      const resize = async (w, h) => {
        for (let i = 0; i < 3; ++i) {
          const [iw, ih] = await driver.executeScript('return [innerWidth, innerHeight]');
          if (iw === w && ih === h) return;
          const r = await driver.manage().window().getRect();
          await driver.manage().window().setRect({ width: r.width + w - iw, height: r.height + h - ih });
        }
      };
      await resize(width, height);
      await driver.get(url);
      const evaluate = async (fn, ...args) => {
        const r = await driver.executeAsyncScript(`const done = arguments[arguments.length - 1];
          Promise.resolve().then(() => (${fn})(...arguments[0])).then((v) => done({ v: v === undefined ? null : v }),
            (e) => done({ e: String(e && e.stack || e) }));`, args);
        if (r.e) throw new Error(r.e);
        return r.v;
      };
      // The W3C actions, sent as they stand; the input's state (buttons held, fingers
      // down) lasts from one call to the next.
      const act = (actions) => driver.execute(new Command(Name.ACTIONS).setParameter('actions', actions));
      const mouse = (steps) => act([{ type: 'pointer', id: 'mouse', parameters: { pointerType: 'mouse' }, actions: steps }]);
      const buttons = { left: 0, middle: 1, right: 2 };
      let at = [0, 0];
      const fingers = new Set();
      let closed = false;
      return {
        // WebKitGTK's WebDriver server turns touch actions into the mouse's, one pointer.
        fingers: false,
        evaluate,
        waitFor: (fn, arg, ms, what) => poll(() => evaluate(fn, arg), ms, what),
        async move(x, y, steps = 1) {
          const moves = [];
          for (let i = 1; i <= steps; ++i) {
            moves.push({ type: 'pointerMove', duration: 0, origin: 'viewport',
              x: Math.round(at[0] + (x - at[0]) * i / steps), y: Math.round(at[1] + (y - at[1]) * i / steps) });
          }
          at = [x, y];
          await mouse(moves);
        },
        down: (button = 'left') => mouse([{ type: 'pointerDown', button: buttons[button] }]),
        up: (button = 'left') => mouse([{ type: 'pointerUp', button: buttons[button] }]),
        async click(x, y) {
          at = [x, y];
          await mouse([{ type: 'pointerMove', duration: 0, origin: 'viewport', x: Math.round(x), y: Math.round(y) },
            { type: 'pointerDown', button: 0 }, { type: 'pointerUp', button: 0 }]);
        },
        async touch(points) {
          const sources = [];
          for (const id of fingers) {
            if (!points.some((p) => p[2] === id)) {
              sources.push({ type: 'pointer', id: `finger${id}`, parameters: { pointerType: 'touch' }, actions: [{ type: 'pointerUp', button: 0 }] });
              fingers.delete(id);
            }
          }
          for (const [x, y, id] of points) {
            const steps = [{ type: 'pointerMove', duration: 0, origin: 'viewport', x: Math.round(x), y: Math.round(y) }];
            if (!fingers.has(id)) steps.push({ type: 'pointerDown', button: 0 });
            fingers.add(id);
            sources.push({ type: 'pointer', id: `finger${id}`, parameters: { pointerType: 'touch' }, actions: steps });
          }
          await act(sources);
        },
        type: (text) => act([{ type: 'key', id: 'keys', actions: [...text].flatMap((c) => [{ type: 'keyDown', value: c }, { type: 'keyUp', value: c }]) }]),
        press: (key) => {
          const value = { Backspace: '\uE003', Tab: '\uE004', Enter: '\uE007', PageUp: '\uE00E', PageDown: '\uE00F',
            End: '\uE010', Home: '\uE011', ArrowLeft: '\uE012', ArrowUp: '\uE013', ArrowRight: '\uE014',
            ArrowDown: '\uE015' }[key] || key;
          return act([{ type: 'key', id: 'keys', actions: [{ type: 'keyDown', value }, { type: 'keyUp', value }] }]);
        },
        resize,
        zoom: null,
        tree: null,
        reduceMotion: null,
        // No other window hides it on a screen without a window manager; a minimized one
        // is hidden, and setting its size again brings it back.
        async hide() {
          const rect = await driver.manage().window().getRect();
          await driver.manage().window().minimize();
          return () => driver.manage().window().setRect(rect);
        },
        async screenshot(path) { writeFileSync(path, Buffer.from(await driver.takeScreenshot(), 'base64')); },
        isClosed: () => closed,
        async close() {
          closed = true;
          await driver.quit().catch(() => {});
        },
        // The page closed itself when the driver finds no window any more.
        async windowGone() {
          try { return (await driver.getAllWindowHandles()).length === 0; } catch { return true; }
        },
      };
    },
    async close() {
      await service.kill();
      xvfb.kill();
      rmSync(work, { recursive: true, force: true });
    },
  };
}

export const engineNames = ['chromium', 'firefox', 'webkit'];

// The engine by name; `env` goes into every browser process's environment.
export async function launch(engine, env) {
  assert.ok(engineNames.includes(engine), `no engine ${engine}`);
  return engine === 'webkit' ? webkitEngine(env) : puppeteerEngine(engine, env);
}
