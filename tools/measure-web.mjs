// measure-web.mjs PAGE_DIR TRACE TRACE_JS: the page's figures in headless Chromium (see
// measure-web.sh), each beside the minimal page's (tools/measure/minimal-page: a canvas,
// an AudioContext and one buffer of music) in the same run: load to first frame over
// loopback, over a 3G-like link and with the CPU slowed four times; the first fragment
// playable over that link; the whole song against native; CPU at rest and in a chain.
import { execFileSync, spawn } from 'node:child_process';
import { copyFileSync, cpSync, mkdtempSync, readFileSync, readdirSync, rmSync } from 'node:fs';
import { createRequire } from 'node:module';
import { tmpdir } from 'node:os';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';

const puppeteer = createRequire(join(process.env.TRIVELO_DRIVERS, 'x.js'))('puppeteer-core');
const [pageDir, trace, traceJs] = process.argv.slice(2);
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
// before the page's own scripts (and costs no request), and the minimal page, each on a
// server of its own.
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
const urls = { game: await serve(game), minimal: await serve(minimal) };

const launch = () => puppeteer.launch({
  executablePath: process.env.TRIVELO_CHROMIUM || '/usr/bin/chromium', headless: true,
  args: ['--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
    '--disable-component-update', '--disable-sync'],
});
let browser = await launch();

// One load in a fresh context, so nothing comes from a cache: the first frame as the
// browser painted it (its first contentful paint, the presentation of the first frame
// with the canvas drawn: the same event on both pages), the script's own mark once it had
// drawn the canvas, and when fragment 1's music became playable (with `sound`).
const link3g = { download: 180 * 1024, upload: 84 * 1024, latency: 562 };
async function load(which, { network = null, cpu = 1, sound = false } = {}) {
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  await page.setViewport({ width: 810, height: 606 });
  if (network) await page.emulateNetworkConditions(network);
  if (cpu > 1) await page.emulateCPUThrottling(cpu);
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
    .find((e) => e.name === 'first-contentful-paint').startTime), playable, drawn];
  await context.close();
  return times;
}

const rows = [];
for (const [what, options, runs] of [
  ['loopback', {}, 9], ['3G-like (562 ms, 180 KB/s)', { network: link3g, sound: true }, 3], ['CPU slowed 4x', { cpu: 4 }, 5],
]) {
  const got = { game: [], minimal: [] };
  for (let i = 0; i < runs; ++i) for (const which of ['game', 'minimal']) got[which].push(await load(which, options));
  const at = (w, i) => median(got[w].map((t) => t[i]));
  const row = [what, at('game', 0), at('minimal', 0), at('game', 2), at('minimal', 2)];
  if (options.sound) row.push(at('game', 1), at('minimal', 1));
  rows.push(row);
}
const ms = (x) => `${x.toFixed(0)} ms`;
const three = (page, min) => `${ms(page)} / ${ms(min)} / ${(page / min).toFixed(2)}`.padEnd(30);
console.log(`\nload (median; fresh context each)      first frame painted: page / minimal / ratio  canvas drawn: page / minimal / ratio  first fragment playable: page / minimal / ratio`);
for (const [what, page, min, drawnPage, drawnMin, sp, sm] of rows) {
  const sound = sp === undefined ? '' : three(sp, sm);
  console.log(`  ${what.padEnd(36)} ${three(page, min)}               ${three(drawnPage, drawnMin)}        ${sound}`);
}
console.log('  goals: first frame painted <= 1.5x the minimal page in each row; first fragment <= 1.5x on the 3G-like link');
console.log('  (first frame painted: the browser\'s first contentful paint, in steps of a few ms; canvas drawn: each script\'s own');
console.log('  mark once its canvas is drawn, before the browser has laid out, rastered and shown that frame)');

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
const idle = { game: [], minimal: [] };
let chain = 0;
for (const which of ['game', 'minimal', 'game', 'minimal', 'game', 'minimal']) {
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
console.log(`\nCPU, all Chromium processes, % of one core, 10 s each: at rest page ${runs(idle.game)}, minimal page ${runs(idle.minimal)}` +
  ` (ratio of medians ${(median(idle.game) / median(idle.minimal)).toFixed(2)}, goal <= 1.5); during a chain ${chain.toFixed(1)}`);
await browser.close();
for (const s of servers) s.kill();
rmSync(work, { recursive: true, force: true });
