// page_test.mjs ENGINE PAGE_DIR TRACE TRIVELO CASE...: the cases against the real page in
// one browser engine (engines.mjs: chromium, firefox or webkit), one after the other in
// one browser, each in a fresh page; a case that fails is said and the others still run.
// Positions come from trivelo-trace's `bounds` in root coordinates and go through the
// page's own letterbox, so a change of layout moves the tests too. TRIVELO is `-` where
// there is no desktop build.
import assert from 'node:assert/strict';
import { execFileSync, spawn } from 'node:child_process';
import { cpSync, mkdirSync, mkdtempSync, readFileSync, readdirSync, rmSync, statSync, symlinkSync, utimesSync, writeFileSync } from 'node:fs';
import { get, request } from 'node:http';
import { connect } from 'node:net';
import { brotliCompressSync, brotliDecompressSync } from 'node:zlib';
import { tmpdir } from 'node:os';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { contentName } from '../../../hosts/web/content-names.mjs';
import { accessCases } from './access_cases.mjs';
import { launch, startPulse } from './engines.mjs';
import { probedCopy } from './site.mjs';

const [engineName, pageDir, trace, trivelo, ...caseNames] = process.argv.slice(2);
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

// Each browser process carries this in its environment: the run ends only once the last
// of them has gone, so that no browser is left exiting while the next test (the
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

// What a case opened (servers, pages), closed when it ends whatever happens.
let opened = [];

async function serve(dir) {
  const server = spawn('node', [join(here, '..', '..', '..', 'tools', 'serve-web.mjs'), dir],
    { env: { ...process.env, NODE_PATH: '/usr/share/nodejs' } });
  const url = await new Promise((resolve, reject) => {
    server.stdout.on('data', (d) => { const m = String(d).match(/http:\S+/); if (m) resolve(m[0]); });
    server.on('exit', () => reject(new Error('the server ended')));
  });
  opened.push(async () => server.kill());
  return { server, url };
}

// The tests' copy of the page (site.mjs), in the run's folder.
const testSite = (name = 'test-page', without = []) => probedCopy(pageDir, join(work, name), without);
// The page's files by the names the build gave them.
const built = (stem, ext) => readdirSync(pageDir).find((f) => new RegExp(`^${stem}\\.[0-9a-f]{10}\\.${ext}$`).test(f));

let engine = null;
let site = null;

// The test page in a fresh page of the engine, once its first frame is drawn. `query`
// asks the probe for trouble (probe.js).
async function openPage({ query = '', width = size.width, height = size.height, scale = 1, touch = false,
  from = site, ready = true } = {}) {
  const url = /^(file|http):/.test(from) ? from : (await serve(from)).url;
  const page = await engine.open(`${url}${query ? `?${query}` : ''}`, { width, height, scale, touch });
  opened.push(() => page.close());
  if (ready) await page.waitFor(() => document.documentElement.dataset.ready, null, 20000, 'the page drew no first frame');
  return page;
}
const linesOf = (page) => page.evaluate(() => window.triveloLines);

// Root coordinates to the page's CSS pixels, through the page's letterbox.
async function toPage(page, x, y) {
  const v = await page.evaluate(() => window.trivelo.view);
  return [(v.ox + x * v.scale) / v.dpr, (v.oy + y * v.scale) / v.dpr];
}
async function clickRoot(page, x, y) {
  const [px, py] = await toPage(page, x, y);
  await page.click(px, py);
}
async function place(page, motif, slot) { await clickRoot(page, slotX(slot), rowUpperY(motif)); }

// The shown text of an element, read from the page's selectable texts.
async function textOf(page, element) {
  return page.evaluate((e) => [...document.querySelectorAll('#texts span')]
    .filter((s) => s.dataset.element === e).map((s) => s.textContent).join(''), element);
}
// Waits until slot `slot`'s label shows a text (a motif is placed there) or none.
const labelled = (page, slot, shown, what) => page.waitFor(([e, want]) => [...document.querySelectorAll('#texts span')]
  .some((s) => s.dataset.element === e && s.textContent !== '') === want, [`tekstframes.tekstframe${slot}`, shown], 5000, what);
// The text once it has stood still for a tenth of a second: the level shown beside the
// knob follows it a few ticks later.
async function settledText(page, element) {
  let text = await textOf(page, element);
  for (let i = 0; i < 50; ++i) {
    await new Promise((done) => setTimeout(done, 100));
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
// Asks until the answer is truthy; `what` (or what it returns) is the failure's message.
async function until(ask, what, ms = 5000) {
  const end = Date.now() + ms;
  while (!(await ask())) {
    if (Date.now() > end) assert.fail(typeof what === 'function' ? await what() : what);
    await new Promise((done) => setTimeout(done, 20));
  }
}

// A chain of two slots: rood in slot 4, then lichtgroen (fragment 1, the shortest) in
// slot 3, which plays slot 3 and hands over to slot 4.
const chain = [['rood', 4], ['lichtgroen', 3]];
// The output frames of a chain's starts from the native trace tool's offline render.
function nativeStarts(steps = chain) {
  const wav = join(work, 'chain.wav');
  const presses = steps.map(([m, slot]) => `press motieven.${m} ${slotX(slot)}\nrelease - ${slotX(slot)}\ntick\n`);
  const out = execFileSync(trace, ['--wav', wav], { input: `tick\n${presses.join('')}tick ${400 * (steps.length - 1)}\n` }).toString();
  return [...out.matchAll(/start fragm(\d+) .*sample=(\d+)/g)].map((m) => ({ fragment: +m[1], frame: +m[2] }));
}
const soundLog = (page) => page.evaluate(() => window.trivelo.sound);

const cases = {
  // The target arrangement by clicks shows SOLVED! in red; erasing one place hides it.
  async solve() {
    const page = await openPage();
    const box = solvedBox();
    assert.equal(await redPixels(page, box), 0, 'SOLVED! shows before anything is placed');
    for (let i = 0; i < target.length; ++i) await place(page, target[i], i + 2);
    await page.waitFor(() => [...document.querySelectorAll('#texts span')].some((s) => s.textContent === 'SOLVED!'),
      null, 5000, 'the target arrangement did not show SOLVED!');
    await until(async () => await redPixels(page, box) > 50, 'SOLVED! is not drawn in red');
    await place(page, 'wit', 12);
    await page.waitFor(() => ![...document.querySelectorAll('#texts span')].some((s) => s.textContent === 'SOLVED!'),
      null, 5000, 'SOLVED! stayed after erasing a place');
    await until(async () => await redPixels(page, box) === 0, 'SOLVED! is still drawn after erasing a place');
  },

  // The page runs under its own strict content policy, which the server sends: nothing is
  // refused and nothing throws while a motif is placed and played.
  async policy() {
    const page = await openPage();
    const sent = await page.evaluate(async () => (await fetch('./')).headers.get('content-security-policy'));
    assert.match(String(sent), /^default-src 'self'; script-src 'self' 'wasm-unsafe-eval';/);
    await place(page, 'rood', 10);
    await labelled(page, 10, true, 'a press placed nothing');
    const lines = await linesOf(page);
    assert.deepEqual(lines.filter((l) => /^(policy|pageerror|error)/.test(l)), [], lines.join('\n'));
  },

  // The page can be installed: its language is its text's, it has a description, a theme
  // colour, the game's icon as favicon and a manifest whose icon and start are there.
  async installable() {
    const page = await openPage();
    const found = await page.evaluate(async () => {
      const attr = (selector, name) => document.querySelector(selector)?.getAttribute(name);
      const status = async (path) => (await fetch(path)).status;
      const manifest = await (await fetch(attr('link[rel=manifest]', 'href'))).json();
      return { lang: document.documentElement.lang, description: !!attr('meta[name=description]', 'content'),
        theme: attr('meta[name=theme-color]', 'content'), icon: await status(attr('link[rel=icon]', 'href')),
        manifestIcon: await status(manifest.icons[0].src), start: await status(manifest.start_url), name: manifest.name };
    });
    assert.deepEqual(found, { lang: 'en', description: true, theme: '#25304a', icon: 200, manifestIcon: 200, start: 200, name: 'trivelo' });
  },

  // A phone held upright: the page suggests turning it (and full screen where the browser
  // offers it) and keeps the game's layout; held on its side, it says nothing.
  async upright() {
    for (const [width, height, shown] of [[390, 844, true], [844, 390, false]]) {
      const page = await openPage({ width, height, touch: true });
      const [visible, scale] = await page.evaluate(() => [getComputedStyle(document.getElementById('upright')).display !== 'none',
        window.trivelo.view.scale]);
      assert.equal(visible, shown, `${width} x ${height}: the hint to turn the phone`);
      assert.ok(scale > 0, 'the game is not laid out');
      await page.close();
    }
  },

  // Every address of the page is its own folder's: served from any path of a server, it
  // loads and plays.
  async subpath() {
    const root = join(work, 'server-root');
    cpSync(site, join(root, 'games', 'trivelo'), { recursive: true });
    const { url } = await serve(root);
    const page = await openPage({ from: `${url}games/trivelo/` });
    await place(page, 'rood', 10);
    await page.waitFor(() => window.trivelo.sound.some((e) => e.kind === 'scheduled'), null, 10000, 'under a sub-path, no music played');
    const lines = await linesOf(page);
    assert.ok(!lines.some((l) => /cannot|pageerror|policy/.test(l)), lines.join('\n'));
  },

  // Whatever the page needs and cannot have, it says so on the page, never a blank one:
  // its program, a font, a page opened from the disk.
  async blank() {
    const fonts = readdirSync(join(pageDir, 'fonts'));
    for (const [what, from, said] of [
      ['without its wasm', testSite('no-wasm', [built('trivelo', 'wasm')]), /trivelo could not start: its program \(trivelo.wasm\) did not load/],
      ['without its script', testSite('no-script', [built('trivelo-page', 'js')]), /trivelo has not started yet: its script has not come/],
      ['without a font', testSite('no-font', [`fonts/${fonts[0]}`]), /trivelo could not start: a font of the game did not load/],
      ['from the disk', `file://${join(site, 'index.html')}`, /cannot start from a file on the disk: serve its folder/],
    ]) {
      const page = await openPage({ from, ready: false });
      // The script's line, or the page's own where even its script does not run.
      const shown = () => {
        const line = [document.getElementById('notice'), document.getElementById('stalled')]
          .find((e) => getComputedStyle(e).display !== 'none' && getComputedStyle(e).opacity === '1');
        return line ? line.textContent : null;
      };
      const notice = await page.waitFor(shown, null, 15000, `a page ${what} says nothing`);
      assert.match(notice, said, `a page ${what}`);
      await page.close();
    }
  },

  // Before its script has come, the page shows the game's first frame as a picture
  // (#shell), and the canvas's own first frame then covers it with no visible jump: shot
  // alone, with the script held back, the picture differs from that frame only at the
  // edges of glyphs and lines, at a desktop's size, on a phone upright at three device
  // pixels a CSS pixel and in a wide window at two (where the engine's driver can set the
  // density). Once the game runs, the picture is gone.
  async shell() {
    const held = testSite('shell-alone', [built('trivelo-page', 'js')]);
    for (const [width, height, scale] of [[810, 606, 1], [390, 844, 3], [1280, 720, 2]]) {
      const what = `${width} x ${height} at ${scale}`;
      const alone = await openPage({ from: held, width, height, scale, ready: false });
      // The hint to turn a phone lies over both alike: it is not the picture's.
      await alone.waitFor(() => {
        if (!document.getElementById('shell')) return false;
        document.getElementById('upright').style.display = 'none';
        return new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(() => done(true))));
      }, null, 10000, `${what}: the page without its script shows no picture`);
      const shot = join(work, `shell-${width}.png`);
      await alone.screenshot(shot);
      await alone.close();
      const page = await openPage({ query: 'first=keep', width, height, scale });
      assert.equal(await page.evaluate(() => document.getElementById('shell')), null, `${what}: the picture stays once the game runs`);
      const [pixels, wide, some] = await page.evaluate(async (png) => {
        const bytes = Uint8Array.from(atob(png), (ch) => ch.charCodeAt(0));
        const image = await createImageBitmap(new Blob([bytes], { type: 'image/png' }));
        const first = window.triveloFirstFrame;
        if (image.width !== first.width || image.height !== first.height) return [`${image.width} x ${image.height} against ${first.width} x ${first.height}`];
        const c = document.createElement('canvas');
        [c.width, c.height] = [image.width, image.height];
        const g = c.getContext('2d');
        g.drawImage(image, 0, 0);
        const a = g.getImageData(0, 0, c.width, c.height).data, b = first.data;
        let over25 = 0, over10 = 0;
        for (let i = 0; i < a.length; i += 4) {
          const d = Math.max(Math.abs(a[i] - b[i]), Math.abs(a[i + 1] - b[i + 1]), Math.abs(a[i + 2] - b[i + 2]));
          if (d > 64) ++over25;
          if (d > 25) ++over10;
        }
        return [a.length / 4, over25, over10];
      }, readFileSync(shot).toString('base64'));
      if (typeof pixels === 'string') {
        // An engine that shoots its page at one pixel a CSS pixel, whatever the density.
        assert.ok(scale > 1, `${what}: the shot and the canvas differ in size (${pixels})`);
        console.log(`shell ${what}: not compared, ${pixels}`);
        continue;
      }
      console.log(`shell ${what}: pixels ${pixels}; differing by more than 25%: ${wide}, by more than 10%: ${some}`);
      assert.ok(wide < pixels * 0.002 && some < pixels * 0.006, `${what}: the picture differs from the first frame (${wide}, ${some} of ${pixels})`);
      await page.close();
    }
  },

  // On a touch screen at twice the pixel density (where the engine's driver can set the
  // density): the canvas has a device pixel for each pixel, and a tap places a motif
  // (rood in slot 10, whose label has characters).
  async touch() {
    const page = await openPage({ scale: 2, touch: true });
    const [w, h, dpr] = await page.evaluate(() => [document.getElementById('screen').width,
      document.getElementById('screen').height, window.devicePixelRatio]);
    assert.deepEqual([w, h], [size.width * dpr, size.height * dpr], 'the canvas is not at the device pixel ratio');
    const [x, y] = await toPage(page, slotX(10), rowUpperY('rood'));
    await page.touch([[x, y, 1]]);
    await page.touch([]);
    await labelled(page, 10, true, 'a tap placed no motif');
  },

  // While a chain plays, only the pointer's old and new places are painted again: the
  // canvas then equals the whole frame painted afresh from the same list.
  async repaint() {
    const page = await openPage();
    for (const [m, slot] of chain) await place(page, m, slot);
    // The pointer moves once the first fragment has passed its mark.
    await page.waitFor(() => window.trivelo.renderer.layers[2], null, 5000, 'the chain shows no pointer');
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
  },

  // Dragging the knob changes the level shown beside it.
  async slider() {
    const page = await openPage();
    const before = await textOf(page, 'slider.textInput.displaylevel');
    const [x, y] = await toPage(page, ...centre(bounds('slider.knop')));
    await page.move(x, y);
    await page.down();
    await page.move(x + 20, y, 4);
    await page.move(x + 35, y + 40, 4);
    await page.up();
    await page.waitFor((b) => [...document.querySelectorAll('#texts span')]
      .some((s) => s.dataset.element === 'slider.textInput.displaylevel' && s.textContent !== b), before,
    5000, 'dragging the knob did not change the level');
  },

  // A drag over the title selects its characters; typing changes nothing.
  async select() {
    const page = await openPage();
    const rect = await page.evaluate(() => {
      const s = [...document.querySelectorAll('#texts span')].find((e) => e.dataset.element === 'titel');
      // Where its glyphs lie, without the span's padding.
      const glyphs = document.createRange();
      glyphs.selectNodeContents(s);
      const r = glyphs.getBoundingClientRect();
      return [r.left, r.top, r.width, r.height];
    });
    await page.move(rect[0] + 1, rect[1] + rect[3] / 2);
    await page.down();
    await page.move(rect[0] + rect[2] + 3, rect[1] + rect[3] / 2, 5);
    await page.up();
    assert.equal(await page.evaluate(() => window.getSelection().toString()), 'trivelo');
    // Another text that changes (the level, by a drag of the knob) leaves the selection.
    const [kx, ky] = await toPage(page, ...centre(bounds('slider.knop')));
    const level = await textOf(page, 'slider.textInput.displaylevel');
    await page.evaluate(() => { window.triveloSelected = window.getSelection().getRangeAt(0); });
    await page.move(kx, ky);
    await page.down();
    await page.move(kx + 30, ky, 3);
    await page.up();
    await page.waitFor((b) => [...document.querySelectorAll('#texts span')]
      .some((s) => s.dataset.element === 'slider.textInput.displaylevel' && s.textContent !== b), level, 5000, 'the knob moved nothing');
    assert.equal(await page.evaluate(() => { const r = window.triveloSelected; return r.toString(); }), 'trivelo',
      'a change of another text took the title\'s text away');
    await page.type('xyz');
    await page.press('Backspace');
    assert.equal(await textOf(page, 'titel'), 'trivelo', 'typing changed the title');
  },

  // The selectable texts stay on the drawn glyphs when a wider window moves the letterbox
  // but keeps its scale, and when the page is zoomed (the device's pixels stay, their
  // ratio changes) where the engine's driver can zoom.
  async texts() {
    const page = await openPage();
    const offBy = () => page.evaluate(() => {
      const c = document.getElementById('screen');
      const ratio = c.width / c.getBoundingClientRect().width;
      const v = window.trivelo.view;
      const run = window.trivelo.renderer.glyphRuns().find((r) => r.e === 'titel');
      const span = [...document.querySelectorAll('#texts span')].find((s) => s.dataset.element === 'titel');
      return [span.getBoundingClientRect().left - (v.ox + run.p[0] * v.scale) / ratio,
        parseFloat(span.style.fontSize) - run.px / ratio, `${v.ox} ${v.dpr}`];
    });
    const wide = size.width + 390;
    for (const [what, change] of [
      ['made wider at the same scale', () => page.resize(wide, size.height)],
      ['zoomed to twice the size', page.zoom && (() => page.zoom(2, wide / 2, size.height / 2))],
    ]) {
      if (!change) continue;
      const [, , view] = await offBy();
      await change();
      let off;
      await until(async () => {
        off = await offBy();
        return off[2] !== view && Math.abs(off[0]) < 1 && Math.abs(off[1]) < 0.01;
      }, () => `page ${what}: the title's text is off its glyphs by ${off}`);
    }
  },

  // Only the left button presses, whatever the others do meanwhile: a drag of the knob
  // goes on and ends with the left button even while the right is held too.
  async buttons() {
    const page = await openPage();
    const level = () => settledText(page, 'slider.textInput.displaylevel');
    const [x, y] = await toPage(page, ...centre(bounds('slider.knop')));
    const start = await level();
    await page.move(x, y);
    await page.down('right');
    await page.down();
    await page.move(x + 40, y, 4);
    await until(async () => (await textOf(page, 'slider.textInput.displaylevel')) !== start,
      'a left press while the right is held did not take the knob');
    await page.up();
    await page.up('right');
    // The knob is under the pointer again: now the right button comes and goes last.
    await page.down();
    await page.move(x + 60, y, 4);
    await page.down('right');
    await page.up();
    await page.up('right');
    const released = await level();
    await page.move(x - 150, y + 50, 4);
    assert.equal(await level(), released, 'the knob follows the pointer after the left button was released');
  },

  // Touch: a second finger neither presses nor steers the first one's drag, and a touch
  // the browser cancels does nothing, even on the quit button.
  async fingers() {
    const page = await openPage({ touch: true });
    if (!page.fingers) throw new Skip('the driver of this engine has no touches of several fingers');
    const level = () => settledText(page, 'slider.textInput.displaylevel');
    const [kx, ky] = await toPage(page, ...centre(bounds('slider.knop')));
    const [rx, ry] = await toPage(page, slotX(10), rowUpperY('rood'));
    await page.touch([[kx, ky, 1]]);
    await page.touch([[kx + 30, ky, 1]]);
    const dragged = await level();
    await page.touch([[kx + 30, ky, 1], [rx, ry, 2]]);
    await page.touch([[kx + 30, ky, 1], [rx - 60, ry, 2]]);
    await page.touch([[kx + 30, ky, 1]]);
    assert.equal(await level(), dragged, 'a second finger moved the knob');
    assert.equal(await textOf(page, 'tekstframes.tekstframe10'), '', 'a second finger placed a motif');
    await page.touch([[kx + 80, ky, 1]]);
    await until(async () => (await textOf(page, 'slider.textInput.displaylevel')) !== dragged,
      'the first finger no longer drags after a second one lifted');
    await page.touch([]);
    // The browser takes a touch on the quit button for itself: no engine's driver can make
    // it do so, so the cancel comes as the browser sends it, for the touch that is held.
    const [qx, qy] = await toPage(page, ...centre(bounds('einde.eindeknop')));
    await page.evaluate(() => {
      window.triveloHeld = null;
      window.addEventListener('pointerdown', (e) => { window.triveloHeld = e.pointerId; }, { capture: true, once: true });
    });
    await page.touch([[qx, qy, 3]]);
    await page.waitFor(() => window.triveloHeld !== null, null, 5000, 'the touch on the quit button came to nothing');
    await page.evaluate(() => document.getElementById('stage').dispatchEvent(
      new PointerEvent('pointercancel', { pointerId: window.triveloHeld, bubbles: true })));
    await page.touch([]);
    // A tap after it places a motif; had the cancel ended the game, it would not.
    await page.touch([[rx, ry, 4]]);
    await page.touch([]);
    await labelled(page, 10, true, 'a cancelled touch on the quit button ended the game');
    assert.ok(!page.isClosed() && await page.evaluate(() => document.getElementById('ended').hidden),
      'a cancelled touch on the quit button ended the game');
  },

  // A window far larger than any screen: the canvas keeps to an area the browser can
  // draw, with fewer pixels to a CSS pixel, says so once, and the game is drawn.
  async large() {
    const page = await openPage({ width: 7000, height: 6000, scale: 3 });
    let shown;
    await until(async () => {
      shown = await page.evaluate(() => {
        const c = document.getElementById('screen');
        const v = window.trivelo.view;
        const mid = c.getContext('2d').getImageData(Math.floor(c.width / 2), Math.floor(c.height / 2), 1, 1).data;
        return { pixels: c.width * c.height, ratio: c.width / c.getBoundingClientRect().width, dpr: v.dpr, alpha: mid[3] };
      });
      return shown.alpha === 255;
    }, 'the canvas is blank');
    assert.ok(shown.pixels <= 2 ** 25 && shown.pixels > 2 ** 24, `a backing store of ${shown.pixels} pixels`);
    assert.ok(Math.abs(shown.ratio - shown.dpr) < 1e-3, 'the page does not place things at the canvas\'s ratio');
    const lines = await linesOf(page);
    assert.equal(lines.filter((l) => /too large/.test(l)).length, 1, lines.join('\n'));
  },

  // Press and release on the quit button end the page: it closes, or says it has ended,
  // and its clock and sound stop.
  async quit() {
    const page = await openPage();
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
    await page.move(hx, hy);
    await until(async () => await pixels() !== rest, 'the quit button shows no hover look');
    await clickRoot(page, x, y).catch(() => {}); // a page that closes itself may take the driver's answer with it
    const how = async () => {
      if (page.isClosed() || (page.windowGone && await page.windowGone())) return 'closed';
      try {
        return await page.evaluate(() => !document.getElementById('ended').hidden) ? 'said' : null;
      } catch { return 'closed'; }
    };
    let ended = null;
    await until(async () => (ended = await how()), 'the page neither closed nor showed that the game ended');
    if (ended === 'said') {
      const frames = await page.evaluate(() => window.trivelo.frames);
      await place(page, 'rood', 5);
      // Nothing is to come, so nothing can be waited for: a press's answer would be drawn
      // within a tick or two.
      await new Promise((done) => setTimeout(done, 300));
      assert.equal(await page.evaluate(() => window.trivelo.frames), frames, 'the page still draws after the end');
      assert.equal(await page.evaluate(() => window.trivelo.sound.filter((e) => e.kind === 'start').length), 0,
        'the page still plays after the end');
    }
  },

  // Every start the page schedules lies on the tick grid of the audio clock, to the frame,
  // and a chain's seam is the native render's, frame for frame; the browser starts a
  // buffer on exactly the frame it is given; the page's player has the music of this
  // engine's decoder at the renders' lengths.
  async sound() {
    const page = await openPage();
    const expected = nativeStarts();
    for (const [m, slot] of chain) await place(page, m, slot);
    const seam = expected[expected.length - 1].frame - expected[expected.length - 2].frame;
    // The chain's hand-off comes about 7.6 s after the press on the audio clock; a busy
    // machine may stretch that.
    // The first press may come before the engine runs its context, and so be sent later
    // or never: the hand-off is the chain's two fragments started one after the other.
    const handOff = expected.slice(-2).map((e) => e.fragment);
    await page.waitFor((pair) => window.trivelo.sound.filter((e) => e.kind === 'start').slice(-2)
      .map((e) => e.fragment).join() === pair.join(), handOff, 40000, 'the chain did not hand over').catch(async (e) => {
      throw new Error(`${e.message}: ${JSON.stringify(await soundLog(page))}`);
    });
    const log = await soundLog(page);
    const starts = log.filter((e) => e.kind === 'start');
    const [first, second] = starts.slice(-2);
    assert.equal(second.frame - first.frame, seam, 'the seam is not the native one');
    // Since the last press's stop (or, where the context ran only after it, since the
    // first start), every request falls on the grid of that press's tick.
    const stop = log.findLastIndex((e) => e.kind === 'stop-all');
    const from = stop >= 0 ? stop : log.findIndex((e) => e.kind === 'start');
    for (const e of log.slice(from).filter((x) => x.kind !== 'scheduled')) {
      assert.ok(Number.isInteger(e.frame), `a request between frames: ${JSON.stringify(e)}`);
      assert.equal((e.frame - first.frame) % 1200, 0, `off the grid: ${JSON.stringify(e)}`);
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
      const { Sound } = await import('./sound.js');
      const sound = new Sound(window.trivelo.soundFigures, [], new OfflineAudioContext(2, 1, 48000));
      await sound.load();
      return sound.buffers.slice(1).map((b) => b && b.length);
    });
    const renders = join(dirname(trace), 'fragments');
    assert.equal(lengths.length, readdirSync(renders).filter((f) => f.endsWith('.pcm')).length, 'the page carries another number of fragments');
    lengths.forEach((frames, i) =>
      assert.equal(frames, statSync(join(renders, `fragm${i + 1}.pcm`)).size / 4, `fragm${i + 1} decodes to another length`));
  },

  // A page that the browser freezes while a chain plays (its script stands still, here
  // for longer than the chain's first fragment, so the seam falls while frozen) goes on
  // in step when it comes back: the hand-off falls on its frame and starts whole, nothing
  // is started part-way.
  async freeze() {
    const page = await openPage();
    const expected = nativeStarts();
    for (const [m, slot] of chain) await place(page, m, slot);
    const first = expected[expected.length - 2].fragment;
    await page.waitFor((f) => window.trivelo.sound.some((e) => e.kind === 'scheduled' && e.fragment === f), first, 10000,
      'the chain did not start');
    const frozenFor = expected[expected.length - 1].frame - expected[expected.length - 2].frame;
    await page.evaluate(async (frames) => {
      document.dispatchEvent(new Event('freeze'));
      const ctx = window.trivelo.player.ctx;
      // A browser freezes a page once its handlers have run; its audio stops as soon.
      for (const t = performance.now(); ctx.state === 'running' && performance.now() - t < 500;) {
        await new Promise((done) => setTimeout(done, 1));
      }
      for (const t = performance.now(); performance.now() - t < frames / 48 + 1500;);
      document.dispatchEvent(new Event('resume'));
    }, frozenFor);
    const handOff = expected.slice(-2).map((e) => e.fragment);
    await page.waitFor((pair) => window.trivelo.sound.filter((e) => e.kind === 'start').slice(-2)
      .map((e) => e.fragment).join() === pair.join(), handOff, 20000, 'the chain did not hand over after the freeze');
    const log = await soundLog(page);
    const starts = log.filter((e) => e.kind === 'start');
    assert.equal(starts.at(-1).frame - starts.at(-2).frame, frozenFor, 'the seam moved');
    const scheduled = log.filter((e) => e.kind === 'scheduled');
    assert.deepEqual(scheduled.slice(-1).map((e) => [e.fragment, e.late]), [[handOff[1], 0]], JSON.stringify(scheduled));
  },

  // A page hidden while a chain plays, its timers slowed as a hidden page's are (where the
  // engine slows them: it says how long they waited, and how far apart its looks at the
  // clock came): the chain goes on in step, the seam that falls while it is hidden starts
  // whole on its frame (no tick run late, none in a burst); the moment it is shown again
  // the game is within two ticks of the music, not run on ahead of it; and the next seam
  // starts whole too.
  async hidden() {
    const page = await openPage();
    const steps = [['rood', 5], ...chain];
    const expected = nativeStarts(steps).slice(-steps.length);
    // Music that has not come yet starts part-way in when it comes, as it should: what is
    // checked here is the seams, so the chain waits for its music.
    await page.waitFor((fs) => fs.every((f) => window.trivelo.player.buffers[f]), expected.map((e) => e.fragment), 20000,
      'the chain\'s music did not come');
    for (const [m, slot] of steps) await place(page, m, slot);
    const [first, hiddenSeam, shownSeam] = expected;
    await page.waitFor((f) => window.trivelo.sound.some((e) => e.kind === 'scheduled' && e.fragment === f), first.fragment,
      10000, 'the chain did not start');
    // How long the page's timers wait meanwhile, as a timer of its own sees it; and, the
    // moment it is shown again, how far the game has run ahead of the audio clock.
    await page.evaluate(() => {
      window.triveloWaits = [];
      let last = performance.now();
      (function look() {
        const now = performance.now();
        if (document.hidden) window.triveloWaits.push(now - last);
        last = now;
        setTimeout(look, 10);
      })();
      const player = window.trivelo.player;
      const frame = player.frame.bind(player);
      let ranTo = -1;
      player.frame = () => {
        const at = frame();
        ranTo = Math.max(ranTo, at);
        return at;
      };
      document.addEventListener('visibilitychange', () => {
        if (!document.hidden && window.triveloAheadShown === undefined) window.triveloAheadShown = ranTo - player.ctx.currentTime * 48000;
      });
    });
    const show = await page.hide();
    assert.equal(await page.evaluate(() => document.visibilityState), 'hidden', 'the page did not become hidden');
    // The audio clock past a start, as the engine plays it: the seam has fallen.
    const past = (start) => page.waitFor(([at, first]) => {
      const starts = window.trivelo.sound.filter((e) => e.kind === 'start');
      const from = starts.findLast((e) => e.fragment === first);
      return from && window.trivelo.player.ctx.currentTime * 48000 > from.frame + at + 4800;
    }, [start.frame - first.frame, first.fragment], 30000, `the chain never came past fragment ${start.fragment}`);
    await past(hiddenSeam);
    const waited = Math.max(...await page.evaluate(() => window.triveloWaits));
    await show();
    assert.equal(await page.evaluate(() => document.visibilityState), 'visible', 'the page did not come back');
    const ahead = await page.evaluate(() => window.triveloAheadShown);
    const looks = await page.evaluate(() => window.trivelo.player.ahead.longest);
    console.log(`a hidden page's timer waited up to ${Math.round(waited)} ms, its looks at the clock up to ${Math.round(looks)} ms apart; shown again, the game ran ${Math.round(ahead)} frames ahead of the music`);
    assert.ok(ahead <= 2 * 1200, `shown again, the game runs ${ahead} frames (${Math.round(ahead / 48)} ms) ahead of the music`);
    await past(shownSeam);
    const log = await soundLog(page);
    const starts = log.filter((e) => e.kind === 'start').slice(-steps.length);
    assert.deepEqual(starts.map((e) => [e.fragment, e.frame - starts[0].frame]), expected.map((e) => [e.fragment, e.frame - first.frame]),
      'the chain is out of step with the native one');
    const scheduled = log.filter((e) => e.kind === 'scheduled').slice(-steps.length);
    assert.deepEqual(scheduled.map((e) => [e.fragment, e.late]), expected.map((e) => [e.fragment, 0]),
      `a fragment started part-way in: ${JSON.stringify(scheduled)}`);
  },

  // A page whose worker does not start (its file gone) says so; hidden while it plays, it
  // still looks at its clock, on its own slowed timers, and runs the game ahead of the
  // music by more than they wait, so that every sound still reaches the context in time.
  async workerless() {
    const waker = readdirSync(pageDir).find((f) => /^waker\.[0-9a-f]{10}\.js$/.test(f));
    const page = await openPage({ from: testSite('no-waker', [waker]) });
    await until(async () => (await linesOf(page)).some((l) => l.startsWith("warn: trivelo: a hidden page's looks at the clock run on its slowed timers")),
      async () => `the page did not say its worker did not start: ${JSON.stringify(await linesOf(page))}`);
    await place(page, 'rood', 4);
    await page.waitFor(() => window.trivelo.sound.some((e) => e.kind === 'scheduled'), null, 10000, 'nothing sounded');
    await page.evaluate(() => {
      const player = window.trivelo.player;
      window.triveloLeads = [];
      const frame = player.frame.bind(player);
      player.frame = () => {
        const at = frame();
        if (document.hidden) window.triveloLeads.push([at - player.ctx.currentTime * 48000, performance.now()]);
        return at;
      };
    });
    const show = await page.hide();
    // Each look runs the game further ahead than the wait until the next one: the ticks
    // that come due meanwhile have run, and their sounds are with the context.
    const leads = await page.waitFor(() => window.triveloLeads.length >= 4 && window.triveloLeads, null, 10000,
      'a hidden page without its worker stopped looking at its clock');
    await show();
    for (let i = 1; i < leads.length; ++i) {
      const waited = leads[i][1] - leads[i - 1][1];
      assert.ok(leads[i - 1][0] > 48 * waited, `${leads[i - 1][0]} frames ahead, and then a wait of ${Math.round(waited)} ms`);
    }
  },

  // A browser that decodes no Ogg: the page's own decoder gives the music, at the renders'
  // lengths and as the engine's own decoder has it (to the last bit of its 16-bit samples).
  async ogg() {
    const page = await openPage({ query: 'ogg=none' });
    const found = await page.evaluate(async () => {
      const { Sound } = await import('./sound.js');
      const ctx = new OfflineAudioContext(2, 1, 48000);
      const sound = new Sound(window.trivelo.soundFigures, [], ctx);
      await sound.load();
      const bytes = await (await fetch((await import('./files.js')).music[0])).arrayBuffer();
      const engine = await window.triveloOwnDecoder(ctx, bytes);
      const [a, b] = [sound.buffers[1].getChannelData(0), engine.getChannelData(0)];
      let worst = 0;
      for (let i = 0; i < a.length; ++i) worst = Math.max(worst, Math.abs(a[i] - b[i]));
      return { lengths: sound.buffers.slice(1).map((x) => x && x.length), worst, own: typeof createVorbis === 'function' };
    });
    assert.ok(found.own, 'the page did not take its own decoder');
    console.log(`the page's decoder against the engine's: at most ${found.worst.toExponential(2)} apart`);
    const renders = join(dirname(trace), 'fragments');
    found.lengths.forEach((frames, i) =>
      assert.equal(frames, statSync(join(renders, `fragm${i + 1}.pcm`)).size / 4, `fragm${i + 1} decodes to another length`));
    assert.ok(found.worst < 1e-4, `the page's decoder differs from the engine's by ${found.worst}`);
    const lines = await linesOf(page);
    assert.ok(!lines.some((l) => /cannot be played|pageerror|policy/.test(l)), lines.join('\n'));
  },

  // The page's player on an offline context, rendered: a start lands on its frame, a
  // volume change glides over its ramp and a second one inside that glide goes on from
  // where it stands, a stop of all sounds fades over its fade, and after that there is
  // silence; no more voices ring than the limit.
  async ramps() {
    const page = await openPage();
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
      // Halfway through the right channel's glide (still at 1), the left's to 0.25 from 1:
      // the left turns back to 1 from 0.625.
      const half = f.volumeRampFrames / 2;
      sound.gains(1, 1, 12000 + half);
      sound.stopAll(24000);
      const out = await ctx.startRendering();
      const [left, right] = [out.getChannelData(0), out.getChannelData(1)];
      const near = (a, b) => Math.abs(a - b) < 2e-3;
      return {
        onset: left.findIndex((v) => v !== 0),
        beforeRamp: near(left[12000], 0.5),
        midRamp: near(left[12000 + half / 2], 0.5 * (1 - 0.75 / 4)),
        turned: near(left[12000 + half], 0.5 * (1 - 0.75 / 2)),
        afterRamp: near(left[12000 + half + f.volumeRampFrames + 1], 0.5) && near(right[12001 + f.volumeRampFrames], 0.5),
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
    assert.ok(r.beforeRamp && r.midRamp && r.afterRamp, `the volume does not glide over its ramp: ${JSON.stringify(r)}`);
    assert.ok(r.turned, 'a volume change inside a glide does not go on from where the glide stands');
    assert.ok(r.midFade && r.silentAfter, 'the stop does not fade over its fade into silence');
    const lines = await linesOf(page);
    assert.ok(!lines.some((l) => /pageerror|error:/.test(l)), lines.join('\n'));
  },

  // A browser that keeps audio waiting for a gesture, and whose context then takes a
  // whole second to run: the first press lets it run, and the press's own sound starts
  // whole, from its first frame.
  async gesture() {
    const page = await openPage({ query: 'audio=late' });
    assert.equal(await page.evaluate(() => window.trivelo.sound.length), 0, 'sound before any press');
    await place(page, 'rood', 6);
    await page.waitFor(() => window.trivelo.sound.some((e) => e.kind === 'scheduled' && e.fragment === 6),
      null, 10000, 'the first press started no sound');
    const first = (await soundLog(page)).find((e) => e.kind === 'scheduled');
    assert.equal(first.late, 0, 'the press\'s sound starts part-way in');
  },

  // No audio at all, a browser that will not give a context, or a context that never
  // runs: the page says so in one line, on the console and on the page, and the game goes
  // on silent.
  async silent() {
    for (const [query, said] of [
      ['audio=none', 'this browser has no audio; the game runs silent'],
      ['audio=refused', 'the browser gives no audio (too many contexts); the game runs silent'],
      ['audio=never', 'the browser does not let the sound run; the game runs silent'],
    ]) {
      const page = await openPage({ query });
      // Rood's label in slot 10 has characters.
      await place(page, 'rood', 10);
      await labelled(page, 10, true, `${query}: a press placed nothing without sound`);
      await place(page, 'wit', 10);
      await labelled(page, 10, false, `${query}: the game stopped without sound`);
      await page.waitFor((t) => document.getElementById('notice').textContent === t && !document.getElementById('notice').hidden,
        said, 5000, `${query}: the page does not say "${said}"`);
      const lines = await linesOf(page);
      assert.deepEqual(lines.filter((l) => /audio|sound/.test(l)), [`log: trivelo: ${said}`], lines.join('\n'));
      assert.deepEqual(lines.filter((l) => /error/.test(l)), []);
      await page.close();
    }
  },

  // A missing and a corrupt music file: each fragment says so once and stays silent; the
  // others play and the game goes on.
  async music() {
    const page = await openPage({ query: 'music=broken' });
    await place(page, 'rood', 6);
    await place(page, 'rood', 7);
    await place(page, 'donkergeel', 8);
    await place(page, 'donkerblauw', 9);
    await page.waitFor(() => window.trivelo.sound.some((e) => e.kind === 'scheduled' && e.fragment === 4),
      null, 5000, 'a good fragment did not play');
    await page.waitFor(() => document.getElementById('loading').hidden, null, 10000, 'the music never all came');
    const lines = await linesOf(page);
    const said = (n) => lines.filter((l) => new RegExp(`fragm${n}\\.[0-9a-f]+\\.ogg cannot be played`).test(l)).length;
    assert.equal(said(6), 1, 'the missing file was not reported once');
    assert.equal(said(8), 1, 'the corrupt file was not reported once');
    assert.ok(!lines.some((l) => l.startsWith('pageerror')), lines.join('\n'));
  },

  // After the first visit the page loads and plays with its server gone, with the
  // engine's decoder or its own.
  async offline() {
    for (const query of ['', 'ogg=none']) {
      const { server, url } = await serve(site);
      const page = await openPage({ from: url, query });
      if (!await page.evaluate(() => !!navigator.serviceWorker)) throw new Skip('this engine has no service workers here');
      // The page asks for its worker once all its music is here, which a loaded machine
      // takes a while to decode: that wait, and the worker's keeping of the page, each
      // have their own time.
      await page.waitFor(() => navigator.serviceWorker.getRegistration().then((r) => !!r), null, 30000,
        `${query}: the page never asked to be kept for offline use`);
      await page.waitFor(() => !!navigator.serviceWorker.controller, null, 20000, `${query}: the page is not kept for offline use`);
      await page.waitFor(() => navigator.serviceWorker.ready.then((r) => r.active && r.active.state === 'activated'), null, 20000,
        'the page\'s service worker never became active');
      // The worker that times a hidden page's looks, which only a hidden page asks for, is
      // kept with the rest.
      assert.ok(await page.evaluate(async () => {
        const { wakeWorker } = await import('./files.js');
        return !!await caches.match(wakeWorker);
      }), 'the hidden page\'s worker is not kept');
      server.kill();
      await new Promise((done) => server.once('exit', done));
      await page.evaluate(() => { window.before = true; setTimeout(() => location.reload(), 0); });
      await page.waitFor(() => !window.before && document.documentElement.dataset.ready, null, 20000, `${query}: the page did not load offline`);
      await place(page, 'rood', 10);
      await labelled(page, 10, true, `${query}: offline, a press placed nothing`);
      await page.waitFor(() => window.trivelo.sound.some((e) => e.kind === 'scheduled'), null, 10000, `${query}: offline, the music did not play`);
      await page.waitFor(() => document.getElementById('loading').hidden, null, 10000, `${query}: offline, the music did not all come`);
      const lines = await linesOf(page);
      assert.ok(!lines.some((l) => /cannot be played|pageerror/.test(l)), lines.join('\n'));
      await page.close();
    }
  },

  // A new build put where the old one stood, while the old one is kept: the new worker
  // keeps the new page whole and takes over, and then the page loads offline as the new
  // build, with none of the old one's files; the old build is no longer kept, nor the one
  // cache of the first worker.
  async update() {
    const dir = join(work, 'deployed');
    cpSync(site, dir, { recursive: true });
    const { server, url } = await serve(dir);
    const page = await openPage({ from: url });
    if (!await page.evaluate(() => !!navigator.serviceWorker)) throw new Skip('this engine has no service workers here');
    await page.waitFor(() => !!navigator.serviceWorker.controller, null, 20000, 'the page is not kept for offline use');
    const kept = () => page.evaluate(async () => (await caches.keys()).filter((k) => k.startsWith('trivelo')));
    const old = await kept();
    assert.equal(old.length, 1, `the page is kept in ${JSON.stringify(old)}`);
    await page.evaluate(() => caches.open('trivelo').then((c) => c.put('index.html', new Response('the first worker\'s'))));
    // The new build as the build would make it: its one script has other bytes, so another
    // name, which its index.html links, and its worker names another cache.
    const script = readdirSync(dir).find((f) => /^trivelo-page\.[0-9a-f]{10}\.js$/.test(f));
    const body = `${readFileSync(join(dir, script), 'utf8')}\ndocument.documentElement.dataset.build = 'new';\n`;
    const renamed = contentName('trivelo-page.js', body);
    writeFileSync(join(dir, renamed), body);
    for (const suffix of ['', '.br', '.gz']) rmSync(join(dir, script + suffix), { force: true });
    writeFileSync(join(dir, 'index.html'), readFileSync(join(dir, 'index.html'), 'utf8').replace(script, renamed));
    const worker = readFileSync(join(dir, 'sw.js'), 'utf8');
    assert.match(worker, /^const build = '[^']+';$/m, 'sw.js names no cache by the build');
    writeFileSync(join(dir, 'sw.js'), worker.replace(/^const build = '[^']+';$/m, "const build = 'trivelo-new';"));
    for (const suffix of ['.br', '.gz']) rmSync(join(dir, `sw.js${suffix}`), { force: true });
    // A browser looks at the worker again on a visit; here it is asked to at once.
    await page.evaluate(() => navigator.serviceWorker.getRegistration().then((r) => r.update()));
    await until(async () => { const now = await kept(); return now.length === 1 && now[0].startsWith('trivelo-new '); },
      async () => `the new build is not kept in the old ones' place: ${JSON.stringify(await kept())}`, 20000);
    server.kill();
    await new Promise((done) => server.once('exit', done));
    await page.evaluate(() => { window.before = true; setTimeout(() => location.reload(), 0); });
    await page.waitFor(() => !window.before && document.documentElement.dataset.ready, null, 20000, 'after the update, the page did not load offline');
    assert.equal(await page.evaluate(() => document.documentElement.dataset.build), 'new', 'offline, the old build\'s script came');
    await place(page, 'rood', 10);
    await page.waitFor(() => window.trivelo.sound.some((e) => e.kind === 'scheduled'), null, 10000, 'after the update, offline, the music did not play');
    await page.waitFor(() => document.getElementById('loading').hidden, null, 10000, 'after the update, offline, the music did not all come');
    const lines = await linesOf(page);
    assert.ok(!lines.some((l) => /cannot be played|pageerror/.test(l)), lines.join('\n'));
  },

  // The music comes after the first frame, in the order of need: a press on a fragment
  // whose music has not come puts it next; meanwhile a quiet mark says that music is on
  // its way, and goes once all of it is here.
  async order() {
    const page = await openPage({ query: 'music=slow' });
    assert.ok(await page.evaluate(() => !document.getElementById('loading').hidden), 'no mark while the music comes');
    // Each row whose music has not come carries a mark of its own, on that row.
    const marks = () => page.evaluate(() => Object.fromEntries([...document.querySelectorAll('.coming')].map((m) => {
      const r = m.getBoundingClientRect();
      return [m.dataset.fragment, [r.left + r.width / 2, r.top + r.height / 2]];
    })));
    const waiting = await marks();
    await place(page, 'rood', 10);
    await page.waitFor(() => window.trivelo.sound.some((e) => e.kind === 'scheduled'), null, 10000, 'the press was never heard');
    const rood = bounds('motieven.rood');
    const [rx, ry] = await toPage(page, rood[0], rood[1]);
    const [rr, rb] = await toPage(page, rood[0] + rood[2], rood[1] + rood[3]);
    const pressed = (await page.evaluate(() => window.trivelo.sound.find((e) => e.kind === 'start'))).fragment;
    const [mx, my] = waiting[pressed] || assert.fail(`no mark on the pressed row while its music came: ${JSON.stringify(waiting)}`);
    assert.ok(mx > rx && mx < rr && my > ry && my < rb, `the mark at ${mx}, ${my} lies outside its row`);
    assert.ok(!(pressed in await marks()), 'the mark stays on a row whose music has come');
    // Counted from the press's start request, which an engine that runs its context late
    // makes only then.
    const [fetched, log, before] = await page.evaluate(() => [window.triveloFetched, window.trivelo.sound, window.triveloAskedBefore]);
    const start = log.findIndex((e) => e.kind === 'start');
    const [wanted, asked] = [log[start].fragment, before[start]];
    assert.ok(fetched.indexOf(`fragm${wanted}`) <= asked + 1, `the pressed fragment came only as ${fetched.indexOf(`fragm${wanted}`) + 1}th: ${fetched}`);
    assert.equal(fetched[0], 'fragm1', 'the music does not start with the first fragment');
    await page.waitFor(() => document.getElementById('loading').hidden, null, 20000, 'the mark stays once all music is here');
    assert.equal(await page.evaluate(() => document.querySelectorAll('.coming').length), 0, 'a row keeps its mark once all music is here');
  },

  // The server answers a URL with an escape that stands for no character with 400 and
  // goes on serving; no path, and no link, leads out of its folder. It keeps to the
  // protocol, types what the page loads, sends compressed copies and lets browsers keep
  // what they have.
  async serve() {
    const dir = join(work, 'site');
    mkdirSync(dir);
    writeFileSync(join(dir, 'index.html'), 'the page\n');
    writeFileSync(join(dir, 'content-policy.txt'), "default-src 'self'\n");
    writeFileSync(join(work, 'outside.txt'), 'not the page\n');
    symlinkSync(join(work, 'outside.txt'), join(dir, 'link.txt'));
    const { server, url } = await serve(dir);
    const status = (path) => new Promise((done, fail) => {
      get(new URL(url), { path }, (r) => { r.resume(); done(r.statusCode); }).on('error', fail);
    });
    assert.equal(await status('/%E0%A4%A'), 400);
    assert.equal(await status('/'), 200);
    symlinkSync(join(work, 'outside.txt'), join(dir, 'index.html.gz'));
    for (const path of ['/../outside.txt', '/..%2Foutside.txt', '/%2E%2E/outside.txt', '/a/..%2F..%2F..%2Foutside.txt', '/link.txt'])
      assert.equal(await status(path), 404, path);
    // Only GET and HEAD, and it says so; a request line without a version is refused.
    const answer = (options) => new Promise((done, fail) => {
      request(new URL(url), options, (r) => { const body = []; r.on('data', (d) => body.push(d)); r.on('end', () => done({ statusCode: r.statusCode, headers: r.headers, body: Buffer.concat(body) })); })
        .on('error', fail).end();
    });
    const posted = await answer({ method: 'POST' });
    assert.deepEqual([posted.statusCode, posted.headers.allow], [405, 'GET, HEAD']);
    const raw = await new Promise((done, fail) => {
      const socket = connect(new URL(url).port, '127.0.0.1', () => socket.write('GET /\r\n\r\n'));
      let text = '';
      socket.on('data', (d) => { text += d; }).on('end', () => done(text)).on('error', fail);
    });
    assert.match(raw, /^HTTP\/1\.1 400 /, 'a request line without a version was answered');
    // The compressed copy where the browser takes it and it is not older than its file;
    // an ETag that a second request gives back is answered with 304 and no body.
    writeFileSync(join(dir, 'index.html.br'), brotliCompressSync('the page\n'));
    const plain = await answer({ path: '/' });
    const packed = await answer({ path: '/', headers: { 'accept-encoding': 'gzip, br' } });
    assert.equal(packed.headers['content-encoding'], 'br');
    assert.equal(String(brotliDecompressSync(packed.body)), 'the page\n');
    assert.equal(plain.headers['content-encoding'], undefined);
    // The folder's content policy goes with every file it sends, as it is or compressed.
    for (const a of [plain, packed]) assert.equal(a.headers['content-security-policy'], "default-src 'self'");
    // Not a copy the browser refuses, nor one that lies outside the folder (the .gz here).
    for (const accepted of ['br;q=0, gzip', 'gzip'])
      assert.equal((await answer({ path: '/', headers: { 'accept-encoding': accepted } })).headers['content-encoding'], undefined, accepted);
    const again = await answer({ path: '/', headers: { 'if-none-match': plain.headers.etag } });
    assert.deepEqual([again.statusCode, again.body.length], [304, 0]);
    const head = await answer({ path: '/', method: 'HEAD' });
    assert.deepEqual([head.statusCode, head.headers['content-length'], head.body.length], [200, '9', 0]);
    const part = await answer({ path: '/', headers: { range: 'bytes=4-7' } });
    assert.deepEqual([part.statusCode, String(part.body)], [206, 'page']);
    // What the page loads, typed as browsers want it (a style sheet of another type is
    // refused under nosniff).
    for (const [name, type] of [['page.css', /^text\/css\b/], ['trivelo-page.js', /^(text|application)\/javascript\b/],
      ['trivelo.wasm', /^application\/wasm$/], ['icon.svg', /^image\/svg\+xml$/],
      ['trivelo.webmanifest', /^application\/manifest\+json$/], ['font.woff2', /^font\/woff2$/], ['fragm1.ogg', /^audio\/ogg$/]]) {
      writeFileSync(join(dir, name), 'x');
      const typed = await answer({ path: `/${name}` });
      assert.match(typed.headers['content-type'], type, name);
      assert.equal(typed.headers['x-content-type-options'], 'nosniff', name);
    }
    // A folder asked for without its slash is sent to its address with one, where its
    // page's relative addresses work.
    mkdirSync(join(dir, 'games'));
    writeFileSync(join(dir, 'games', 'index.html'), 'a game\n');
    const folder = await answer({ path: '/games' });
    assert.deepEqual([folder.statusCode, folder.headers.location], [301, '/games/']);
    // A file whose name carries its content is kept for good, any other asked for again.
    writeFileSync(join(dir, 'song.0123456789.ogg'), 'music\n');
    assert.equal((await answer({ path: '/song.0123456789.ogg' })).headers['cache-control'], 'public, max-age=31536000, immutable');
    assert.equal(plain.headers['cache-control'], 'no-cache');
    utimesSync(join(dir, 'index.html.br'), 0, 0);
    const stale = await answer({ path: '/', headers: { 'accept-encoding': 'br' } });
    assert.equal(stale.headers['content-encoding'], undefined, 'a compressed copy older than its file was sent');
    assert.equal(server.exitCode, null, 'the server ended');
  },

  // The page's first frame against the desktop window's at the same size: the same draw
  // list, so only the antialiasing of edges and glyphs may differ.
  async pixels() {
    const desktop = join(work, 'desktop.png');
    const [w, h] = execFileSync(join(here, '..', 'desktop_shot.sh'), [trivelo, trace, desktop]).toString().trim()
      .split(' ').map(Number);
    const page = await openPage({ width: w, height: h });
    // With all its music, as the desktop has: no row marked as still waiting for it.
    await page.waitFor(() => document.getElementById('loading').hidden, null, 10000, 'the music never all came');
    const web = join(work, `page-${engineName}.png`);
    await page.screenshot(web);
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

// A case that cannot be run in this engine, for want of a driver's means, says why.
class Skip extends Error {}
Object.assign(cases, accessCases({ openPage, bounds, target, place, until }));

const failures = [];
let passed = 0, skipped = 0;
try {
  for (const name of caseNames) assert.ok(cases[name], `no case ${name}`);
  const pulse = await startPulse(work);
  opened.push(async () => pulse.stop());
  const persistent = opened;
  opened = [];
  engine = await launch(engineName, { ...process.env, ...pulse.env, TRIVELO_PAGE_TEST: String(process.pid) });
  site = testSite();
  for (const name of caseNames) {
    const t0 = Date.now();
    try {
      await cases[name]();
      ++passed;
      console.log(`ok ${engineName}.${name} (${Date.now() - t0} ms)`);
    } catch (e) {
      if (e instanceof Skip) {
        ++skipped;
        console.log(`skipped ${engineName}.${name}: ${e.message}`);
        continue;
      }
      failures.push(name);
      console.log(`FAIL ${engineName}.${name} (${Date.now() - t0} ms): ${e.stack || e}`);
    } finally {
      for (const close of opened.reverse()) await close().catch(() => {});
      opened = [];
    }
  }
  opened = persistent;
} finally {
  if (engine) await engine.close().catch(() => {});
  for (const close of opened.reverse()) await close().catch(() => {});
  await browsersGone();
  rmSync(work, { recursive: true, force: true });
}
if (failures.length) console.log(`failed in ${engineName}: ${failures.join(' ')}`);
console.log(`${passed} passed, ${failures.length} failed, ${skipped} skipped`);
process.exitCode = failures.length ? 1 : 0;
