// measure-web.mjs PAGE_DIR TRACE TRACE_JS [load|path]: the page's figures in headless Chromium (see
// measure-web.sh), each beside the minimal pages' in the same run: load to first frame
// over loopback, over a 3G-like link and with the CPU slowed four times; the first
// fragment playable over that link; the whole song against native; CPU at rest and in a
// chain; with `load`, the load figures only; with `path`, each page's way to its first
// frame read off traces (TRIVELO_CPU=4 slows the CPU). The two minimal pages (tools/measure/minimal-page):
//   bare    a canvas filled once, then an AudioContext and one buffer of music; it loads
//           no font and draws no text;
//   texts   the same, and the game's first frame's own texts: the game's font files,
//           preloaded and loaded as the game's page does, and the texts of the game's
//           first draw list (read off the game at the start of this run) drawn in them,
//           the same strings at the same sizes, places and colours; nothing more.
import { execFileSync, spawn } from 'node:child_process';
import { copyFileSync, cpSync, mkdirSync, mkdtempSync, readFileSync, readdirSync, rmSync, writeFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import { tmpdir } from 'node:os';
import { dirname, join } from 'node:path';
import { fileURLToPath, pathToFileURL } from 'node:url';

const puppeteer = createRequire(join(process.env.TRIVELO_DRIVERS, 'x.js'))('puppeteer-core');
const [pageDir, trace, traceJs, only] = process.argv.slice(2);
const here = dirname(fileURLToPath(import.meta.url));
const hz = Number(execFileSync('getconf', ['CLK_TCK']).toString());
const work = mkdtempSync(join(tmpdir(), 'trivelo-measure-'));

const traceOut = (script, tool = trace, node = false) =>
  execFileSync(node ? 'node' : tool, node ? [tool] : [], { input: script }).toString();
const figures = (script, name) => traceOut(script).match(new RegExp(`^${name.replace(/\./g, '\\.')}=(.*)$`, 'm'))[1]
  .split(' ').map(Number);
const bounds = (path) => figures(`tick\nbounds ${path}\n`, path);
const target = traceOut('target\n').trim().replace(/^target=/, '').split(' ');
const slotX = (slot) => { const b = bounds(`tekstframes.tekstframe${slot}`); return b[0] + b[2] / 2; };
const rowY = (motif) => { const b = bounds(`motieven.${motif}`); return b[1] + b[3] / 4; };
// From slot 21 down to 2, so that the last press starts the song from its first slot.
const song = target.map((m, i) => [m, i + 2]).reverse().map(([m, slot]) => [slotX(slot), rowY(m)]);
const songTicks = 6400;
// The song played so many times over (a press on slot 2's motif starts it again), so that
// the run is long against a process's start-up.
const repeats = 10;
const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];

// The game's page as it is served, its figures read by the tests' probe, which goes in
// before the page's own scripts (and costs no request), and the minimal pages, the game
// and they each on a server of their own (the two minimal pages on one).
const probe = readFileSync(join(here, '..', 'tests', 'web', 'browser', 'probe.js'), 'utf8');
const game = pageDir;
const minimal = join(work, 'minimal');
cpSync(join(here, 'measure', 'minimal-page'), minimal, { recursive: true });
copyFileSync(join(pageDir, readdirSync(join(pageDir, 'music')).map((f) => `music/${f}`).find((f) => /fragm1\./.test(f))), join(minimal, 'fragm1.ogg'));
const servers = [];
async function serve(dir) {
  const server = spawn('node', [join(here, 'serve-web.mjs'), dir], { env: { ...process.env, NODE_PATH: '/usr/share/nodejs' } });
  servers.push(server);
  return new Promise((ok) => server.stdout.on('data', (d) => ok(String(d).match(/http:\S+/)[0])));
}
const urls = { game: await serve(game) };

const launch = () => puppeteer.launch({
  executablePath: process.env.TRIVELO_CHROMIUM || '/usr/bin/chromium', headless: true,
  args: ['--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
    '--disable-component-update', '--disable-sync'],
});
let browser = await launch();

// The texts of the game's first draw list, as its renderer is handed that list, and where
// it draws them (canvas.js): run in the page after the probe.
function keepFirstTexts() {
  const handOver = window.triveloProbe;
  window.triveloProbe = (trace) => {
    handOver(trace);
    window.triveloAfterRender(trace, (list, v) => {
      if (window.firstTexts) return;
      const css = (c) => `rgba(${c[0]},${c[1]},${c[2]},${c[3] / 255})`;
      window.firstTexts = list.layers.flat().filter((c) => c && c.s === 'glyphs').map((c) => ({
        face: c.face, px: c.px, colour: css(c.c), text: c.t,
        x: Math.round(v.ox + c.p[0] * v.scale), y: Math.round(v.oy + c.p[1] * v.scale) + Math.round(c.asc * v.scale),
      }));
    });
  };
}
// The texts page: the game's font files under their own names, preloaded by the same lines
// of its index.html, and its first texts in the script.
{
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  await page.setViewport({ width: 810, height: 606 });
  await page.evaluateOnNewDocument(probe);
  await page.evaluateOnNewDocument(keepFirstTexts);
  await page.goto(urls.game);
  await page.waitForFunction(() => window.firstTexts);
  const runs = await page.evaluate(() => window.firstTexts);
  const faceFiles = await page.evaluate(() => Array.from({ length: trivelo.module._tv_face_count() },
    (_, face) => trivelo.module.UTF8ToString(trivelo.module._tv_face_file(face))));
  await context.close();
  const { fonts } = await import(pathToFileURL(join(pageDir, 'files.js')));
  const files = Object.values(fonts);
  const familyOf = (face) => `face${files.indexOf(fonts[faceFiles[face]])}`;
  const shown = {
    fonts: files.map((url, i) => ({ family: `face${i}`, url, used: runs.some((r) => familyOf(r.face) === `face${i}`) })),
    runs: runs.map((r) => ({ font: `${r.px}px "${familyOf(r.face)}"`, colour: r.colour, text: r.text, x: r.x, y: r.y })),
  };
  for (const url of files) {
    mkdirSync(dirname(join(minimal, url)), { recursive: true });
    copyFileSync(join(pageDir, url), join(minimal, url));
  }
  const preloads = readFileSync(join(pageDir, 'index.html'), 'utf8').match(/^<link rel="preload" href="fonts\/[^>]*>$/gm);
  const html = readFileSync(join(minimal, 'texts.html'), 'utf8');
  writeFileSync(join(minimal, 'texts.html'), html.replace('<!-- the game\'s font preloads -->', preloads.join('\n')));
  const script = readFileSync(join(minimal, 'minimal.js'), 'utf8');
  writeFileSync(join(minimal, 'texts.js'), script.replace(/^const shown = null;.*$/m, `const shown = ${JSON.stringify(shown)};`));
  console.log(`texts page: ${shown.runs.map((r) => `"${r.text}" (${r.font})`).join(', ')}; loads ${files.length} font files, waits for ${shown.fonts.filter((f) => f.used).length}`);
}
urls.bare = await serve(minimal);
urls.texts = `${urls.bare}texts.html`;

// One load in a fresh context, so nothing comes from a cache: the first frame as the
// browser painted it (its first contentful paint: on the minimal pages the frame with
// their canvas drawn; on the game's page the first frame's picture in index.html, painted
// with the page before any script has come, which the canvas covers with the same frame
// later), the script's own mark once it had drawn the canvas (on every page, the game's
// own first frame), and when fragment 1's music became playable (with `sound`).
const link3g = { download: 180 * 1024, upload: 84 * 1024, latency: 562 };
const pages = ['game', 'bare', 'texts'];
async function freshPage({ network = null, cpu = 1 } = {}) {
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  await page.setViewport({ width: 810, height: 606 });
  if (network) await page.emulateNetworkConditions(network);
  if (cpu > 1) await page.emulateCPUThrottling(cpu);
  return { context, page };
}
const done = async () => {
  await browser.close();
  for (const s of servers) s.kill();
  rmSync(work, { recursive: true, force: true });
};
async function load(which, { network = null, cpu = 1, sound = false } = {}) {
  const { context, page } = await freshPage({ network, cpu });
  if (which === 'game') await page.evaluateOnNewDocument(probe);
  await page.goto(urls[which]);
  await page.waitForSelector('html[data-ready]', { timeout: 60000 });
  const read = which === 'game' ? () => [window.trivelo.firstFrameAt, window.triveloPlayableAt]
    : () => [window.minimal.firstFrameAt, window.minimal.playableAt];
  if (sound) await page.waitForFunction(`(${read})()[1] > 0`, { timeout: 120000, polling: 20 });
  const painted = () => performance.getEntriesByType('paint').find((e) => e.name === 'first-contentful-paint');
  await page.waitForFunction(painted, { timeout: 60000, polling: 20 });
  const [drawn, playable] = await page.evaluate(read);
  const times = [await page.evaluate(() => performance.getEntriesByType('paint')
    .find((e) => e.name === 'first-contentful-paint').startTime), drawn, playable];
  await context.close();
  return times;
}

// With `path`: the way of each page to its first frame, from traces of a few loads taken in
// turn (trace-path.mjs), instead of the figures.
if (only === 'path') {
  const { categories, describe, pathOf } = await import('./trace-path.mjs');
  const cpu = Number(process.env.TRIVELO_CPU || 1);
  for (let run = 1; run <= 3; ++run) {
    for (const which of pages) {
      const { context, page } = await freshPage({ cpu });
      if (which === 'game') await page.evaluateOnNewDocument(probe);
      // When each font is ready, as the page's FontFace loads say.
      await page.evaluateOnNewDocument(() => {
        const load = FontFace.prototype.load;
        window.fontsReady = [];
        FontFace.prototype.load = function loadTimed() {
          const loaded = load.call(this);
          loaded.then(() => window.fontsReady.push(performance.now()), () => {});
          return loaded;
        };
      });
      await page.tracing.start({ categories });
      await page.goto(urls[which]);
      await page.waitForSelector('html[data-ready]', { timeout: 60000 });
      await page.waitForFunction(() => performance.getEntriesByType('paint').some((e) => e.name === 'first-contentful-paint'),
        { timeout: 60000, polling: 20 });
      const fonts = await page.evaluate(() => window.fontsReady);
      const drawn = await page.evaluate(() => (window.trivelo || window.minimal).firstFrameAt);
      const trace = JSON.parse(Buffer.from(await page.tracing.stop()).toString());
      await context.close();
      console.log(`\n${which}, load ${run}${cpu > 1 ? `, CPU slowed ${cpu}x` : ''} (traced, so slower than untraced): ${describe(pathOf(trace.traceEvents, drawn), fonts)}`);
    }
  }
  await done();
  process.exit(0);
}

const ms = (x) => `${x.toFixed(0)}`.padStart(5);
const ratio = (x) => x.toFixed(2).padStart(5);
console.log('\nload, medians, a fresh context each load: page / bare minimal page / texts minimal page in ms, then the page against each');
for (const [what, options, runs] of [
  ['loopback', {}, 9], ['3G-like (562 ms, 180 KB/s)', { network: link3g, sound: true }, 3], ['CPU slowed 4x', { cpu: 4 }, 5],
]) {
  const got = { game: [], bare: [], texts: [] };
  for (let i = 0; i < runs; ++i) for (const which of pages) got[which].push(await load(which, options));
  console.log(`  ${what}, ${runs} loads each`);
  const figures = [['first frame painted', 0], ['canvas drawn', 1]];
  if (options.sound) figures.push(['first fragment playable', 2]);
  for (const [name, i] of figures) {
    const [page, bare, texts] = pages.map((w) => median(got[w].map((t) => t[i])));
    console.log(`    ${name.padEnd(24)} ${ms(page)} /${ms(bare)} /${ms(texts)}    ${ratio(page / bare)}x bare ${ratio(page / texts)}x texts`);
  }
}
console.log('  goals: first frame painted <= 1.5x the bare minimal page in each row; first fragment <= 1.5x on the 3G-like link');
console.log('  (first frame painted: the browser\'s first contentful paint, in steps of a few ms; the game\'s page paints its first');
console.log('  frame first as the picture in its index.html, before any script has come; canvas drawn: each script\'s own mark');
console.log('  once its canvas is drawn, before the browser has laid out, rastered and shown that frame)');

if (only === 'load') {
  await done();
  process.exit(0);
}

// The whole song: the target placed, then its ticks run at once on the steady clock of a
// page without audio, against the same script natively and under node.
{
  const pageRun = async () => {
    const context = await browser.createBrowserContext();
    const page = await context.newPage();
    await page.setViewport({ width: 810, height: 606 });
    await page.evaluateOnNewDocument(probe);
    await page.goto(`${urls.game}?audio=none`);
    await page.waitForSelector('html[data-ready]');
    const took = await page.evaluate(async ([presses, ticks, repeats]) => {
      const { pointer } = await import('./calls.js');
      const v = window.trivelo.view;
      const tv = window.trivelo.module;
      const t0 = performance.now();
      let micros = Math.round(performance.now() * 1000) + 1e9;
      for (const [x, y] of presses) {
        const px = v.ox + x * v.scale, py = v.oy + y * v.scale;
        tv._tv_pointer(pointer.press, px, py, 1, -1, micros);
        tv._tv_pointer(pointer.release, px, py, 1, -1, micros);
      }
      const [x2, y2] = presses[presses.length - 1];
      for (let r = 0; r < repeats; ++r) {
        if (r > 0) {
          tv._tv_pointer(pointer.press, v.ox + x2 * v.scale, v.oy + y2 * v.scale, 1, -1, micros);
          tv._tv_pointer(pointer.release, v.ox + x2 * v.scale, v.oy + y2 * v.scale, 1, -1, micros);
        }
        micros += ticks * 25000;
        tv._tv_frame(-1, micros);
      }
      return performance.now() - t0;
    }, [song, songTicks, repeats]);
    await context.close();
    return took;
  };
  const took = median([await pageRun(), await pageRun(), await pageRun()]);
  const again = `press motieven.${target[0]} ${song[19][0]}\nrelease - ${song[19][0]}\n`;
  const script = `tick\n${song.map(([x], i) => `press motieven.${target[19 - i]} ${x}\nrelease - ${x}\n`).join('')}` +
    `tick ${songTicks}\n${`${again}tick ${songTicks}\n`.repeat(repeats - 1)}`;
  const time = (fn) => { const t = process.hrtime.bigint(); fn(); return Number(process.hrtime.bigint() - t) / 1e6; };
  const native = median([0, 1, 2].map(() => time(() => traceOut(script))));
  const wasm = median([0, 1, 2].map(() => time(() => traceOut(script, traceJs, true))));
  const empty = median([0, 1, 2].map(() => time(() => traceOut(''))));
  const emptyJs = median([0, 1, 2].map(() => time(() => traceOut('', traceJs, true))));
  console.log(`\nwhole song ${repeats} times (${songTicks} ticks each): page ${took.toFixed(1)} ms, native ${(native - empty).toFixed(1)} ms` +
    ` (ratio ${(took / (native - empty)).toFixed(2)}), node ${(wasm - emptyJs).toFixed(1)} ms` +
    ` (start-up of each process taken off)`);
}

// CPU of all of Chromium's processes, from /proc: this script's descendants but the servers.
function descendants(pid) {
  const parent = new Map();
  for (const p of readdirSync('/proc').filter((d) => /^\d+$/.test(d))) {
    try { parent.set(p, readFileSync(`/proc/${p}/stat`, 'utf8').split(') ')[1].split(' ')[1]); } catch {}
  }
  const out = [String(pid)];
  for (let grew = true; grew;) {
    grew = false;
    for (const [p, pp] of parent) if (out.includes(pp) && !out.includes(p)) { out.push(p); grew = true; }
  }
  return out;
}
function jiffies() {
  let sum = 0;
  const skip = new Set(servers.flatMap((s) => descendants(s.pid)));
  for (const p of descendants(process.pid).filter((q) => q !== String(process.pid) && !skip.has(q))) {
    try { const f = readFileSync(`/proc/${p}/stat`, 'utf8').split(') ')[1].split(' '); sum += Number(f[11]) + Number(f[12]); } catch {}
  }
  return sum;
}
async function cpu(seconds) {
  const j0 = jiffies(), t0 = performance.now();
  await new Promise((r) => setTimeout(r, seconds * 1000));
  return (100 * (jiffies() - j0) / hz) / ((performance.now() - t0) / 1000);
}
// Each page alone in a browser of its own, at rest once its music is in; the two taken in
// turn a few times, so that the machine's own noise shows beside the difference.
const idle = { game: [], bare: [] };
let chain = 0;
for (const which of ['game', 'bare', 'game', 'bare', 'game', 'bare']) {
  await browser.close();
  browser = await launch();
  const page = await browser.newPage();
  await page.setViewport({ width: 810, height: 606 });
  if (which === 'game') await page.evaluateOnNewDocument(probe);
  await page.goto(urls[which]);
  await page.waitForSelector('html[data-ready]');
  // At rest: the music in, and the page's service worker done keeping its files.
  await page.waitForFunction(which === 'game' ? () => document.getElementById('loading').hidden && !!navigator.serviceWorker.controller
    : () => window.minimal.playableAt > 0);
  await new Promise((r) => setTimeout(r, 1000));
  idle[which].push(await cpu(10));
  if (which === 'game' && !chain) {
    // A chain over the first six slots of the song.
    const v = await page.evaluate(() => window.trivelo.view);
    for (const [x, y] of song.slice(14)) await page.mouse.click((v.ox + x * v.scale) / v.dpr, (v.oy + y * v.scale) / v.dpr);
    chain = await cpu(10);
  }
}
const runs = (xs) => xs.map((x) => x.toFixed(1)).join(', ');
console.log(`\nCPU, all Chromium processes, % of one core, 10 s each: at rest page ${runs(idle.game)}, bare minimal page ${runs(idle.bare)}` +
  ` (ratio of medians ${(median(idle.game) / median(idle.bare)).toFixed(2)}, goal <= 1.5); during a chain ${chain.toFixed(1)}`);
await done();
