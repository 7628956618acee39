// measure-web.mjs PAGE_DIR TRACE TRACE_JS: the page's figures in headless Chromium (see
// measure-web.sh): load to first frame, the whole song against native, CPU.
import { execFileSync, spawn } from 'node:child_process';
import { readFileSync, readdirSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';

const { chromium } = await import(process.env.TRIVELO_PLAYWRIGHT);
const [pageDir, trace, traceJs] = process.argv.slice(2);
const here = dirname(fileURLToPath(import.meta.url));
const hz = Number(execFileSync('getconf', ['CLK_TCK']).toString());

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
const median = (xs) => xs.sort((a, b) => a - b)[Math.floor(xs.length / 2)];

const server = spawn('node', [join(here, 'serve-web.mjs'), pageDir]);
const url = await new Promise((ok) => server.stdout.on('data', (d) => ok(String(d).match(/http:\S+/)[0])));
const browser = await chromium.launch({
  executablePath: process.env.TRIVELO_CHROMIUM || '/usr/bin/chromium',
  args: ['--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
    '--disable-component-update', '--disable-sync'],
});

// Load to first frame, each load in a fresh context, so nothing comes from a cache.
const loads = [];
for (let i = 0; i < 15; ++i) {
  const context = await browser.newContext({ viewport: { width: 810, height: 606 } });
  const page = await context.newPage();
  await page.goto(url);
  await page.waitForSelector('html[data-ready]');
  loads.push(await page.evaluate(() => window.trivelo.firstFrameAt));
  await context.close();
}
console.log(`load to first frame (median of 15): ${median(loads).toFixed(1)} ms   goal < 150 ms` +
  `   (min ${Math.min(...loads).toFixed(1)}, max ${Math.max(...loads).toFixed(1)})`);

// The whole song: the target placed, then its ticks run at once on the steady clock of a
// page without audio, against the same script natively and under node.
{
  const pageRun = async () => {
    const context = await browser.newContext({ viewport: { width: 810, height: 606 } });
    await context.addInitScript(() => { delete window.AudioContext; delete window.webkitAudioContext; });
    const page = await context.newPage();
    await page.goto(url);
    await page.waitForSelector('html[data-ready]');
    const ms = await page.evaluate(async ([presses, ticks, repeats]) => {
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
    return ms;
  };
  const ms = median([await pageRun(), await pageRun(), await pageRun()]);
  const again = `press motieven.${target[0]} ${song[19][0]}\nrelease - ${song[19][0]}\n`;
  const script = `tick\n${song.map(([x], i) => `press motieven.${target[19 - i]} ${x}\nrelease - ${x}\n`).join('')}` +
    `tick ${songTicks}\n${`${again}tick ${songTicks}\n`.repeat(repeats - 1)}`;
  const time = (fn) => { const t = process.hrtime.bigint(); fn(); return Number(process.hrtime.bigint() - t) / 1e6; };
  const native = median([0, 1, 2].map(() => time(() => traceOut(script))));
  const wasm = median([0, 1, 2].map(() => time(() => traceOut(script, traceJs, true))));
  const empty = median([0, 1, 2].map(() => time(() => traceOut(''))));
  const emptyJs = median([0, 1, 2].map(() => time(() => traceOut('', traceJs, true))));
  console.log(`whole song ${repeats} times (${songTicks} ticks each): page ${ms.toFixed(1)} ms, native ${(native - empty).toFixed(1)} ms` +
    ` (ratio ${(ms / (native - empty)).toFixed(2)}), node ${(wasm - emptyJs).toFixed(1)} ms` +
    ` (start-up of each process taken off)`);
}

// CPU of all of Chromium's processes, from /proc.
function descendants(pid) {
  const all = readdirSync('/proc').filter((d) => /^\d+$/.test(d));
  const parent = new Map();
  for (const p of all) {
    try { parent.set(p, readFileSync(`/proc/${p}/stat`, 'utf8').split(') ')[1].split(' ')[1]); } catch {}
  }
  const out = [String(pid)];
  for (let grew = true; grew;) {
    grew = false;
    for (const [p, pp] of parent) if (out.includes(pp) && !out.includes(p)) { out.push(p); grew = true; }
  }
  return out;
}
// Chromium's processes are this script's descendants, all but the page's server.
function jiffies() {
  let sum = 0;
  const server_ = new Set(descendants(server.pid));
  for (const p of descendants(process.pid).filter((q) => q !== String(process.pid) && !server_.has(q))) {
    try { const f = readFileSync(`/proc/${p}/stat`, 'utf8').split(') ')[1].split(' '); sum += Number(f[11]) + Number(f[12]); } catch {}
  }
  return sum;
}
async function cpu(seconds) {
  const j0 = jiffies(), t0 = performance.now();
  await new Promise((r) => setTimeout(r, seconds * 1000));
  return (100 * (jiffies() - j0) / hz) / ((performance.now() - t0) / 1000);
}
{
  const context = await browser.newContext({ viewport: { width: 810, height: 606 } });
  const page = await context.newPage();
  await page.goto(url);
  await page.waitForSelector('html[data-ready]');
  await page.waitForTimeout(1000);
  const idle = await cpu(10);
  // A chain over the first six slots of the song.
  const v = await page.evaluate(() => window.trivelo.view);
  for (const [x, y] of song.slice(14)) await page.mouse.click((v.ox + x * v.scale) / v.dpr, (v.oy + y * v.scale) / v.dpr);
  const chain = await cpu(10);
  console.log(`CPU, all Chromium processes: idle ${idle.toFixed(1)} %, during a chain ${chain.toFixed(1)} % of one core`);
  await context.close();
}
await browser.close();
server.kill();
