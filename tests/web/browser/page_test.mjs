// page_test.mjs CASE PAGE_DIR TRACE [TRIVELO]: one case against the real page in headless
// Chromium (Playwright's driver, Debian's chromium). Positions come from trivelo-trace's
// `bounds` in root coordinates and go through the page's own letterbox, so a change of
// layout moves the tests too.
import assert from 'node:assert/strict';
import { execFileSync, spawn } from 'node:child_process';
import { mkdirSync, mkdtempSync, readFileSync, readdirSync, rmSync, statSync, symlinkSync, writeFileSync } from 'node:fs';
import { get } from 'node:http';
import { tmpdir } from 'node:os';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';

// The driver is installed, locked, into the build tree (tests/web/CMakeLists.txt).
const { chromium } = await import(process.env.TRIVELO_PLAYWRIGHT);

const [caseName, pageDir, trace, trivelo] = process.argv.slice(2);
const here = dirname(fileURLToPath(import.meta.url));
const work = mkdtempSync(join(tmpdir(), 'trivelo-page-'));
const size = { width: 810, height: 606 };

function traceOut(script) {
  return execFileSync(trace, { input: script }).toString();
}
// The numbers the trace tool prints for NAME at the end of a script.
function figures(script, name) {
  const m = traceOut(script).match(new RegExp(`^${name.replace(/\./g, '\\.')}=(.*)$`, 'm'));
  assert.ok(m, `trivelo-trace printed no ${name}`);
  return m[1].split(' ').map(Number);
}
const bounds = (path) => figures(`tick\nbounds ${path}\n`, path);
const target = traceOut('target\n').trim().replace(/^target=/, '').split(' ');
const centre = (b) => [b[0] + b[2] / 2, b[1] + b[3] / 2];
const slotX = (slot) => centre(bounds(`tekstframes.tekstframe${slot}`))[0];
const rowUpperY = (motif) => { const b = bounds(`motieven.${motif}`); return b[1] + b[3] / 4; };
// The SOLVED! text exists only while the arrangement is solved: the trace tool places the
// target arrangement before it is asked.
function solvedBox() {
  const presses = target.map((motif, i) => `press motieven.${motif} ${slotX(i + 2)}\nrelease - ${slotX(i + 2)}\ntick\n`);
  return figures(`tick\n${presses.join('')}tick\nbounds solved.solvedtekst\n`, 'solved.solvedtekst');
}

// Every browser and server a case opens, closed at the end whatever happens.
const opened = [];
// Each browser process carries this in its environment: the case ends only once the
// last of them has gone, so that no Chromium is left exiting while the next test (the
// real-time sound recordings, say) runs.
const mark = `TRIVELO_PAGE_TEST=${process.pid}`;
async function browsersGone() {
  for (let i = 0; i < 100; ++i) {
    const left = readdirSync('/proc').filter((d) => /^\d+$/.test(d)).some((pid) => {
      try { return readFileSync(`/proc/${pid}/environ`, 'latin1').split('\0').includes(mark); } catch { return false; }
    });
    if (!left) return;
    await new Promise((done) => setTimeout(done, 50));
  }
}

async function serve(dir = pageDir) {
  const server = spawn('node', [join(here, '..', '..', '..', 'tools', 'serve-web.mjs'), dir]);
  const url = await new Promise((resolve, reject) => {
    server.stdout.on('data', (d) => { const m = String(d).match(/http:\S+/); if (m) resolve(m[0]); });
    server.on('exit', () => reject(new Error('the server ended')));
  });
  opened.push(async () => server.kill());
  return { server, url };
}

async function openPage({ args = [], init = null, route = null, contextOptions = {} } = {}) {
  const { server, url } = await serve();
  // As root, Chromium needs --no-sandbox, which Playwright passes itself.
  const browser = await chromium.launch({
    env: { ...process.env, TRIVELO_PAGE_TEST: String(process.pid) },
    executablePath: process.env.TRIVELO_CHROMIUM || '/usr/bin/chromium',
    args: ['--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
      '--disable-component-update', '--disable-sync', ...args],
  });
  const context = await browser.newContext({ viewport: size, deviceScaleFactor: 1, ...contextOptions });
  const page = await context.newPage();
  const console_ = [];
  page.on('console', (m) => console_.push(`${m.type()}: ${m.text()}`));
  page.on('pageerror', (e) => console_.push(`pageerror: ${e.message}`));
  if (init) await page.addInitScript(init);
  if (route) await page.route(route.pattern, route.handler);
  await page.goto(url);
  await page.waitForSelector('html[data-ready]', { timeout: 10000 });
  let closed = false;
  const close = async () => {
    if (closed) return;
    closed = true;
    await browser.close();
    server.kill();
  };
  opened.push(close);
  return { page, console: console_, close };
}

// Root coordinates to the page's CSS pixels, through the page's letterbox.
async function toPage(page, x, y) {
  const v = await page.evaluate(() => window.trivelo.view);
  return [(v.ox + x * v.scale) / v.dpr, (v.oy + y * v.scale) / v.dpr];
}
async function clickRoot(page, x, y) {
  const [px, py] = await toPage(page, x, y);
  await page.mouse.click(px, py);
}
async function place(page, motif, slot) { await clickRoot(page, slotX(slot), rowUpperY(motif)); }

// The shown text of an element, read from the page's selectable texts.
async function textOf(page, element) {
  return page.evaluate((e) => [...document.querySelectorAll('#texts span')]
    .filter((s) => s.dataset.element === e).map((s) => s.textContent).join(''), element);
}
// The text once it has stood still for a tenth of a second: the level shown beside the
// knob follows it a few ticks later.
async function settledText(page, element) {
  let text = await textOf(page, element);
  for (let i = 0; i < 50; ++i) {
    await page.waitForTimeout(100);
    const now = await textOf(page, element);
    if (now === text) return now;
    text = now;
  }
  assert.fail(`the text of ${element} never settles`);
}
async function redPixels(page, box) {
  const [x, y] = await toPage(page, box[0], box[1]);
  const [x2, y2] = await toPage(page, box[0] + box[2], box[1] + box[3]);
  return page.evaluate(([x, y, w, h]) => {
    const c = document.getElementById('screen');
    const d = c.getContext('2d').getImageData(x, y, w, h).data;
    let n = 0;
    for (let i = 0; i < d.length; i += 4) if (d[i] > 200 && d[i + 1] < 80 && d[i + 2] < 80) ++n;
    return n;
  }, [Math.floor(x), Math.floor(y), Math.ceil(x2 - x), Math.ceil(y2 - y)]);
}
const until = async (page, fn, arg, what) => {
  try { await page.waitForFunction(fn, arg, { timeout: 5000 }); } catch { assert.fail(what); }
};

// A chain of two slots: rood in slot 4, then lichtgroen (fragment 1, the shortest) in
// slot 3, which plays slot 3 and hands over to slot 4.
const chain = [['rood', 4], ['lichtgroen', 3]];
// The output frames of the chain's starts from the native trace tool's offline render.
function nativeStarts() {
  const wav = join(work, 'chain.wav');
  const presses = chain.map(([m, slot]) => `press motieven.${m} ${slotX(slot)}\nrelease - ${slotX(slot)}\ntick\n`);
  const out = execFileSync(trace, ['--wav', wav], { input: `tick\n${presses.join('')}tick 200\n` }).toString();
  return [...out.matchAll(/start fragm(\d+) .*sample=(\d+)/g)].map((m) => ({ fragment: +m[1], frame: +m[2] }));
}
const soundLog = (page) => page.evaluate(() => window.trivelo.sound);

const cases = {
  // The target arrangement by clicks shows SOLVED! in red; erasing one place hides it.
  async solve() {
    const { page, close } = await openPage();
    const box = solvedBox();
    assert.equal(await redPixels(page, box), 0, 'SOLVED! shows before anything is placed');
    for (let i = 0; i < target.length; ++i) await place(page, target[i], i + 2);
    await until(page, () => [...document.querySelectorAll('#texts span')].some((s) => s.textContent === 'SOLVED!'),
      null, 'the target arrangement did not show SOLVED!');
    await page.waitForTimeout(100);
    assert.ok(await redPixels(page, box) > 50, 'SOLVED! is not drawn in red');
    await place(page, 'wit', 12);
    await until(page, () => ![...document.querySelectorAll('#texts span')].some((s) => s.textContent === 'SOLVED!'),
      null, 'SOLVED! stayed after erasing a place');
    await page.waitForTimeout(100);
    assert.equal(await redPixels(page, box), 0, 'SOLVED! is still drawn after erasing a place');
    await close();
  },

  // On a touch screen at twice the pixel density: the canvas has a device pixel for each
  // pixel, and a tap places a motif (rood in slot 10, whose label has characters).
  async touch() {
    const { page, close } = await openPage({ contextOptions: { deviceScaleFactor: 2, hasTouch: true, isMobile: false } });
    assert.deepEqual(await page.evaluate(() => [document.getElementById('screen').width, document.getElementById('screen').height]),
      [size.width * 2, size.height * 2], 'the canvas is not at the device pixel ratio');
    const [x, y] = await toPage(page, slotX(10), rowUpperY('rood'));
    await page.touchscreen.tap(x, y);
    await until(page, () => [...document.querySelectorAll('#texts span')]
      .filter((s) => s.dataset.element === 'tekstframes.tekstframe10').map((s) => s.textContent).join('') !== '',
    null, 'a tap placed no motif');
    await close();
  },

  // While a chain plays, only the pointer's old and new places are painted again: the
  // canvas then equals the whole frame painted afresh from the same list.
  async repaint() {
    const { page, close } = await openPage();
    for (const [m, slot] of chain) await place(page, m, slot);
    await page.waitForTimeout(1500);
    const same = await page.evaluate(async () => {
      const r = window.trivelo.renderer;
      const shown = document.getElementById('screen');
      for (let i = 0; i < 20; ++i) {
        await new Promise((done) => setTimeout(done, 30));
        const whole = document.createElement('canvas');
        whole.width = shown.width;
        whole.height = shown.height;
        r.paint(whole, r.kept[1], r.layers[2]);
        const a = shown.getContext('2d').getImageData(0, 0, shown.width, shown.height).data;
        const b = whole.getContext('2d').getImageData(0, 0, shown.width, shown.height).data;
        for (let k = 0; k < a.length; ++k) if (a[k] !== b[k]) return `differs at pixel ${k / 4} on look ${i}`;
      }
      return 'same';
    });
    assert.equal(same, 'same');
    await close();
  },

  // Dragging the knob changes the level shown beside it.
  async slider() {
    const { page, close } = await openPage();
    const before = await textOf(page, 'slider.textInput.displaylevel');
    const [kx, ky] = centre(bounds('slider.knop'));
    const [x, y] = await toPage(page, kx, ky);
    await page.mouse.move(x, y);
    await page.mouse.down();
    await page.mouse.move(x + 20, y, { steps: 4 });
    await page.mouse.move(x + 35, y + 40, { steps: 4 });
    await page.mouse.up();
    await until(page, (b) => [...document.querySelectorAll('#texts span')]
      .some((s) => s.dataset.element === 'slider.textInput.displaylevel' && s.textContent !== b), before,
    'dragging the knob did not change the level');
    await close();
  },

  // A drag over the title selects its characters; typing changes nothing.
  async select() {
    const { page, close } = await openPage();
    const rect = await page.evaluate(() => {
      const s = [...document.querySelectorAll('#texts span')].find((e) => e.dataset.element === 'titel');
      const r = s.getBoundingClientRect();
      return [r.left, r.top, r.width, r.height];
    });
    await page.mouse.move(rect[0] + 1, rect[1] + rect[3] / 2);
    await page.mouse.down();
    await page.mouse.move(rect[0] + rect[2] + 3, rect[1] + rect[3] / 2, { steps: 5 });
    await page.mouse.up();
    assert.equal(await page.evaluate(() => window.getSelection().toString()), 'trivelo');
    await page.keyboard.type('xyz');
    await page.keyboard.press('Backspace');
    assert.equal(await textOf(page, 'titel'), 'trivelo', 'typing changed the title');
    await close();
  },

  // The selectable texts stay on the drawn glyphs when the page is zoomed (the device's
  // pixels stay, their ratio changes) and when a wider window moves the letterbox but
  // keeps its scale.
  async texts() {
    const { page, close } = await openPage();
    const title = () => page.evaluate(() => {
      const c = document.getElementById('screen');
      const ratio = c.width / c.getBoundingClientRect().width;
      const v = window.trivelo.view;
      const run = window.trivelo.renderer.glyphRuns().find((r) => r.e === 'titel');
      const span = [...document.querySelectorAll('#texts span')].find((s) => s.dataset.element === 'titel');
      return { drawn: [(v.ox + run.p[0] * v.scale) / ratio, run.px / ratio],
        span: [span.getBoundingClientRect().left, parseFloat(span.style.fontSize)] };
    });
    const cdp = await page.context().newCDPSession(page);
    for (const [what, change] of [
      ['made wider at the same scale', () => cdp.send('Emulation.setDeviceMetricsOverride',
        { width: size.width + 390, height: size.height, deviceScaleFactor: 1, mobile: false })],
      ['zoomed to twice the size', () => cdp.send('Emulation.setDeviceMetricsOverride',
        { width: (size.width + 390) / 2, height: size.height / 2, deviceScaleFactor: 2, mobile: false })],
    ]) {
      await change();
      await page.waitForTimeout(300);
      const { drawn, span } = await title();
      assert.ok(Math.abs(span[0] - drawn[0]) < 1 && Math.abs(span[1] - drawn[1]) < 0.01,
        `page ${what}: the title's text at ${span} is off its glyphs at ${drawn}`);
    }
    await close();
  },

  // Only the left button presses, whatever the others do meanwhile: a drag of the knob
  // goes on and ends with the left button even while the right is held too.
  async buttons() {
    const { page, close } = await openPage();
    const level = () => settledText(page, 'slider.textInput.displaylevel');
    const [x, y] = await toPage(page, ...centre(bounds('slider.knop')));
    const start = await level();
    await page.mouse.move(x, y);
    await page.mouse.down({ button: 'right' });
    await page.mouse.down();
    await page.mouse.move(x + 40, y, { steps: 4 });
    assert.notEqual(await level(), start, 'a left press while the right is held did not take the knob');
    await page.mouse.up();
    await page.mouse.up({ button: 'right' });
    // The knob is under the pointer again: now the right button comes and goes last.
    await page.mouse.down();
    await page.mouse.move(x + 60, y, { steps: 4 });
    await page.mouse.down({ button: 'right' });
    await page.mouse.up();
    await page.mouse.up({ button: 'right' });
    const released = await level();
    await page.mouse.move(x - 150, y + 50, { steps: 4 });
    assert.equal(await level(), released, 'the knob follows the pointer after the left button was released');
    await close();
  },

  // Touch: a second finger neither presses nor steers the first one's drag, and a touch
  // the browser cancels does nothing, even on the quit button.
  async fingers() {
    const { page, close } = await openPage({ contextOptions: { hasTouch: true } });
    const cdp = await page.context().newCDPSession(page);
    // Points [x, y, finger]: a start or a move gives every finger down, an end the ones
    // lifted.
    const touch = (type, points) => cdp.send('Input.dispatchTouchEvent',
      { type, touchPoints: points.map(([x, y, id]) => ({ x, y, id })) });
    const level = () => settledText(page, 'slider.textInput.displaylevel');
    const [kx, ky] = await toPage(page, ...centre(bounds('slider.knop')));
    const [rx, ry] = await toPage(page, slotX(10), rowUpperY('rood'));
    await touch('touchStart', [[kx, ky, 1]]);
    await touch('touchMove', [[kx + 30, ky, 1]]);
    const dragged = await level();
    await touch('touchStart', [[kx + 30, ky, 1], [rx, ry, 2]]);
    await touch('touchMove', [[kx + 30, ky, 1], [rx - 60, ry, 2]]);
    await touch('touchEnd', [[rx - 60, ry, 2]]);
    assert.equal(await level(), dragged, 'a second finger moved the knob');
    assert.equal(await textOf(page, 'tekstframes.tekstframe10'), '', 'a second finger placed a motif');
    await touch('touchMove', [[kx + 80, ky, 1]]);
    assert.notEqual(await level(), dragged, 'the first finger no longer drags after a second one lifted');
    await touch('touchEnd', [[kx + 80, ky, 1]]);
    const [qx, qy] = await toPage(page, ...centre(bounds('einde.eindeknop')));
    await touch('touchStart', [[qx, qy, 3]]);
    await touch('touchCancel', []);
    await page.waitForTimeout(300);
    assert.ok(!page.isClosed() && await page.evaluate(() => document.getElementById('ended').hidden),
      'a cancelled touch on the quit button ended the game');
    await close();
  },

  // A window far larger than any screen: the canvas keeps to an area the browser can
  // draw, with fewer pixels to a CSS pixel, says so once, and the game is drawn.
  async large() {
    const { page, console: lines, close } = await openPage({
      contextOptions: { viewport: { width: 7000, height: 6000 }, deviceScaleFactor: 3 } });
    await page.waitForTimeout(300);
    const shown = await page.evaluate(() => {
      const c = document.getElementById('screen');
      const v = window.trivelo.view;
      const mid = c.getContext('2d').getImageData(Math.floor(c.width / 2), Math.floor(c.height / 2), 1, 1).data;
      return { pixels: c.width * c.height, ratio: c.width / c.getBoundingClientRect().width, dpr: v.dpr, alpha: mid[3] };
    });
    assert.ok(shown.pixels <= 2 ** 25 && shown.pixels > 2 ** 24, `a backing store of ${shown.pixels} pixels`);
    assert.ok(Math.abs(shown.ratio - shown.dpr) < 1e-3, 'the page does not place things at the canvas\'s ratio');
    assert.equal(shown.alpha, 255, 'the canvas is blank');
    assert.equal(lines.filter((l) => /too large/.test(l)).length, 1, lines.join('\n'));
    await close();
  },

  // Press and release on the quit button end the page: it closes, or says it has ended,
  // and its clock and sound stop.
  async quit() {
    const { page, close } = await openPage();
    const button = bounds('einde.eindeknop');
    const [x, y] = centre(button);
    // Under the pointer the button takes its hover look.
    const pixels = async () => {
      const [px, py] = await toPage(page, button[0], button[1]);
      const [qx, qy] = await toPage(page, button[0] + button[2], button[1] + button[3]);
      return page.evaluate(([a, b, w, h]) => [...document.getElementById('screen').getContext('2d')
        .getImageData(a, b, w, h).data].join(), [Math.floor(px), Math.floor(py), Math.ceil(qx - px), Math.ceil(qy - py)]);
    };
    const rest = await pixels();
    const [hx, hy] = await toPage(page, x, y);
    await page.mouse.move(hx, hy);
    await page.waitForTimeout(100);
    assert.notEqual(await pixels(), rest, 'the quit button shows no hover look');
    const closed = page.waitForEvent('close', { timeout: 3000 }).then(() => 'closed', () => 'open');
    const said = page.waitForSelector('#ended:not([hidden])', { timeout: 3000 }).then(() => 'said', () => 'open');
    await clickRoot(page, x, y);
    const how = await Promise.race([closed, said]);
    assert.notEqual(how, 'open', 'the page neither closed nor showed that the game ended');
    if (how === 'said') {
      const frames = await page.evaluate(() => window.trivelo.frames);
      await place(page, 'rood', 5);
      await page.waitForTimeout(300);
      assert.equal(await page.evaluate(() => window.trivelo.frames), frames, 'the page still draws after the end');
      assert.equal(await page.evaluate(() => window.trivelo.sound.filter((e) => e.kind === 'start').length), 0,
        'the page still plays after the end');
    }
    await close();
  },

  // Every start the page schedules lies on the tick grid of the audio clock, to the frame,
  // and a chain's seam is the native render's, frame for frame; the browser starts a
  // buffer on exactly the frame it is given.
  async sound() {
    const { page, close } = await openPage();
    const expected = nativeStarts();
    for (const [m, slot] of chain) await place(page, m, slot);
    const seam = expected[expected.length - 1].frame - expected[expected.length - 2].frame;
    // The chain's hand-off comes about 7.6 s after the press on the audio clock; a busy
    // machine may stretch that, and the case's own limit is the ctest timeout.
    await page.waitForFunction(() => window.trivelo.sound.filter((e) => e.kind === 'start').length >= 3,
      null, { timeout: 40000 });
    const log = await soundLog(page);
    const starts = log.filter((e) => e.kind === 'start');
    const [first, second] = starts.slice(-2);
    assert.deepEqual([first.fragment, second.fragment], expected.slice(-2).map((e) => e.fragment));
    assert.equal(second.frame - first.frame, seam, 'the seam is not the native one');
    // Since the last press's stop, every request falls on the grid of that press's tick.
    const stop = log.findLastIndex((e) => e.kind === 'stop-all');
    for (const e of log.slice(stop).filter((x) => x.kind !== 'scheduled')) {
      assert.ok(Number.isInteger(e.frame), `a request between frames: ${JSON.stringify(e)}`);
      assert.equal((e.frame - log[stop].frame) % 1200, 0, `off the grid: ${JSON.stringify(e)}`);
    }
    for (const e of log.filter((x) => x.kind === 'scheduled' && x.late === 0))
      assert.ok(starts.some((st) => st.frame / 48000 === e.when), `scheduled off its frame: ${e.when}`);
    const onset = await page.evaluate(async () => {
      const ctx = new OfflineAudioContext(1, 24000, 48000);
      const click = ctx.createBuffer(1, 64, 48000);
      click.getChannelData(0).fill(1);
      const src = ctx.createBufferSource();
      src.buffer = click;
      src.connect(ctx.destination);
      src.start(12345 / 48000);
      const out = (await ctx.startRendering()).getChannelData(0);
      return out.findIndex((v) => v !== 0);
    });
    assert.equal(onset, 12345, 'a start lands off its frame');
    // The decoded music is as long as the renders, to the frame: seams stay where the
    // scores put them.
    const lengths = await page.evaluate(async () => {
      const { music } = await import('./files.js');
      const ctx = new OfflineAudioContext(2, 1, 48000);
      const out = [];
      for (const file of music) {
        const bytes = await (await fetch(file)).arrayBuffer();
        out.push((await ctx.decodeAudioData(bytes)).length);
      }
      return out;
    });
    const renders = join(dirname(trace), 'fragments');
    assert.equal(lengths.length, readdirSync(renders).filter((f) => f.endsWith('.pcm')).length, 'the page carries another number of fragments');
    lengths.forEach((frames, i) =>
      assert.equal(frames, statSync(join(renders, `fragm${i + 1}.pcm`)).size / 4, `fragm${i + 1} decodes to another length`));
    await close();
  },

  // The page's player on an offline context, rendered: a start lands on its frame, a
  // volume change glides over its ramp, a stop of all sounds fades over its fade, and
  // after that there is silence; no more voices ring than the limit.
  async ramps() {
    const { page, close } = await openPage();
    const r = await page.evaluate(async () => {
      const { Sound } = await import('./sound.js');
      const f = window.trivelo.soundFigures;
      const ctx = new OfflineAudioContext(2, f.sampleRate, f.sampleRate);
      const sound = new Sound(f, [], ctx);
      const ones = ctx.createBuffer(2, f.sampleRate, f.sampleRate);
      for (let c = 0; c < 2; ++c) ones.getChannelData(c).fill(0.5);
      sound.buffers[1] = ones;
      sound.start(1, 4800);
      sound.gains(0.25, 1, 12000);
      sound.stopAll(24000);
      const out = await ctx.startRendering();
      const [left, right] = [out.getChannelData(0), out.getChannelData(1)];
      const near = (a, b) => Math.abs(a - b) < 1e-3;
      return {
        f,
        onset: left.findIndex((v) => v !== 0),
        beforeRamp: near(left[12000], 0.5),
        midRamp: near(left[12000 + f.volumeRampFrames / 2], 0.5 * (1 - 0.75 / 2)),
        afterRamp: near(left[12000 + f.volumeRampFrames + 1], 0.125) && near(right[12001 + f.volumeRampFrames], 0.5),
        midFade: near(right[24000 + f.stopFadeFrames / 2], 0.25),
        silentAfter: left.slice(24000 + f.stopFadeFrames + 1).every((v) => v === 0)
          && right.slice(24000 + f.stopFadeFrames + 1).every((v) => v === 0),
      };
    });
    // One voice too many: the one the module names (the oldest) gives way at the new one's frame.
    const voices = await page.evaluate(async () => {
      const { Sound } = await import('./sound.js');
      const f = window.trivelo.soundFigures;
      const ctx = new OfflineAudioContext(2, 4800, f.sampleRate);
      const sound = new Sound(f, [], ctx);
      const quiet = ctx.createBuffer(2, 4800, f.sampleRate);
      for (let c = 0; c < 2; ++c) quiet.getChannelData(c).fill(0.01);
      sound.buffers[1] = quiet;
      for (let i = 0; i <= f.maxVoices; ++i) sound.start(1, 100 * (i + 1), i === f.maxVoices ? 1 : 0, 100);
      const left = (await ctx.startRendering()).getChannelData(0);
      return [f.maxVoices, left[100 * f.maxVoices + 50], left[100 * (f.maxVoices + 1) + 50]];
    });
    assert.ok(Math.abs(voices[1] - voices[0] * 0.01) < 1e-4 && Math.abs(voices[2] - voices[0] * 0.01) < 1e-4,
      `more voices ring than the limit: ${voices}`);
    assert.equal(r.onset, 4800, 'the start is off its frame');
    assert.ok(r.beforeRamp && r.midRamp && r.afterRamp, 'the volume does not glide over its ramp');
    assert.ok(r.midFade && r.silentAfter, 'the stop does not fade over its fade into silence');
    await close();
  },

  // A browser that keeps audio waiting for a gesture (here, a context that says it waits
  // until resume() is called, and then takes a tenth of a second to run): the first press
  // lets it run, and the press's own sound starts whole.
  async gesture() {
    const { page, close } = await openPage({
      init: () => {
        const Real = window.AudioContext;
        window.AudioContext = class extends Real {
          constructor(options) { super(options); this.waiting = true; }
          get state() { return this.waiting ? 'suspended' : super.state; }
          resume() { setTimeout(() => { this.waiting = false; }, 100); return super.resume(); }
        };
      },
    });
    await page.waitForTimeout(200);
    assert.equal(await page.evaluate(() => window.trivelo.sound.length), 0, 'sound before any press');
    await place(page, 'rood', 6);
    await page.waitForFunction(() => window.trivelo.sound.some((e) => e.kind === 'scheduled' && e.fragment === 6),
      null, { timeout: 5000 }).catch(() => assert.fail('the first press started no sound'));
    const first = (await soundLog(page)).find((e) => e.kind === 'scheduled');
    assert.equal(first.late, 0, 'the press\'s sound starts part-way in');
    await close();
  },

  // No audio at all, or a browser that will not give a context: one line on the console,
  // and the game goes on silent.
  async silent() {
    for (const [init, said] of [
      [() => { delete window.AudioContext; delete window.webkitAudioContext; },
        'log: trivelo: this browser has no audio; the game runs silent'],
      [() => { window.AudioContext = class { constructor() { throw new DOMException('too many contexts', 'NotSupportedError'); } }; },
        'log: trivelo: the browser gives no audio (too many contexts); the game runs silent'],
    ]) {
      const { page, console: lines, close } = await openPage({ init });
      await place(page, 'rood', 6);
      await page.waitForTimeout(200);
      const frames = await page.evaluate(() => window.trivelo.frames);
      await place(page, 'wit', 6);
      await page.waitForTimeout(200);
      assert.ok(await page.evaluate(() => window.trivelo.frames) > frames, 'the game stopped without sound');
      assert.deepEqual(lines.filter((l) => /audio/.test(l)), [said]);
      assert.deepEqual(lines.filter((l) => /error/.test(l)), []);
      await close();
    }
  },

  // A missing and a corrupt music file: each fragment says so once and stays silent; the
  // others play and the game goes on.
  async music() {
    const { page, console: lines, close } = await openPage({
      route: {
        pattern: /music\/fragm(6|8)\.ogg$/,
        handler: (r) => (r.request().url().endsWith('fragm6.ogg') ? r.fulfill({ status: 404 })
          : r.fulfill({ status: 200, contentType: 'audio/ogg', body: 'not music at all' })),
      },
    });
    await page.waitForFunction(() => true);
    await place(page, 'rood', 6);
    await place(page, 'rood', 7);
    await place(page, 'donkergeel', 8);
    await place(page, 'donkerblauw', 9);
    await page.waitForFunction(() => window.trivelo.sound.some((e) => e.kind === 'scheduled' && e.fragment === 4),
      null, { timeout: 5000 }).catch(() => assert.fail('a good fragment did not play'));
    const said = (n) => lines.filter((l) => l.includes(`fragm${n}.ogg cannot be played`)).length;
    assert.equal(said(6), 1, 'the missing file was not reported once');
    assert.equal(said(8), 1, 'the corrupt file was not reported once');
    assert.ok(!lines.some((l) => l.startsWith('pageerror')), lines.join('\n'));
    await close();
  },

  // The server answers a URL with an escape that stands for no character with 400 and
  // goes on serving; no path, and no link, leads out of its folder.
  async serve() {
    const site = join(work, 'site');
    mkdirSync(site);
    writeFileSync(join(site, 'index.html'), 'the page\n');
    writeFileSync(join(work, 'outside.txt'), 'not the page\n');
    symlinkSync(join(work, 'outside.txt'), join(site, 'link.txt'));
    const { server, url } = await serve(site);
    const status = (path) => new Promise((done, fail) => {
      get(new URL(url), { path }, (r) => { r.resume(); done(r.statusCode); }).on('error', fail);
    });
    assert.equal(await status('/%E0%A4%A'), 400);
    assert.equal(await status('/'), 200);
    for (const path of ['/../outside.txt', '/..%2Foutside.txt', '/%2E%2E/outside.txt', '/a/..%2F..%2F..%2Foutside.txt', '/link.txt'])
      assert.equal(await status(path), 404, path);
    assert.equal(server.exitCode, null, 'the server ended');
  },

  // The page's first frame against the desktop window's at the same size: the same draw
  // list, so only the antialiasing of edges and glyphs may differ.
  async pixels() {
    const desktop = join(work, 'desktop.png');
    const [w, h] = execFileSync(join(here, '..', 'desktop_shot.sh'), [trivelo, trace, desktop]).toString().trim()
      .split(' ').map(Number);
    const { page, close } = await openPage();
    await page.setViewportSize({ width: w, height: h });
    await page.waitForTimeout(300);
    const web = join(work, 'page.png');
    await page.screenshot({ path: web });
    await close();
    // The pixels that differ by more than `fuzz`; blurred first, edges' antialiasing
    // evens out and what is left is where things stand.
    const blurred = (file) => {
      const out = `${file}.blurred.png`;
      execFileSync('convert', [file, '-blur', '0x1.5', out]);
      return out;
    };
    const differing = (fuzz, blur) => {
      const args = blur ? [blurred(desktop), blurred(web)] : [desktop, web];
      try {
        execFileSync('compare', ['-metric', 'AE', '-fuzz', fuzz, ...args, 'null:'], { stdio: 'pipe' });
        return 0;
      } catch (e) { return Number(String(e.stderr).trim().split(' ')[0]); }
    };
    const all = w * h, wide = differing('25%'), placed = differing('10%', true);
    console.log(`pixels: ${all}; differing by more than 25%: ${wide}; blurred, by more than 10%: ${placed}`);
    // Chromium against the desktop's raster on this page: 0.08 % and 0.11 %; the whole
    // picture shifted by one pixel gives 0.66 % blurred, by two 1.2 %.
    assert.ok(wide < all * 0.003, `too many pixels differ widely (${wide})`);
    assert.ok(placed < all * 0.004, `the page's layout differs from the window's (${placed})`);
  },
};

try {
  assert.ok(cases[caseName], `no case ${caseName}`);
  await cases[caseName]();
} finally {
  for (const close of opened) await close().catch(() => {});
  await browsersGone();
  rmSync(work, { recursive: true, force: true });
}
