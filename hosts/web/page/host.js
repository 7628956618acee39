// The page's host: the canvas, the mouse and touch, the frame clock on the audio clock,
// the sound, and the invisible texts that make the game's texts selectable. The module
// (trivelo.js, from hosts/web/page_glue.cpp) holds the game and its look; nothing here
// decides what anything looks like or does.
import { startAccess } from './access.js';
import { pointer as kind, reply as bit, soundFigure, viewFigure } from './calls.js';
import { CanvasRenderer } from './canvas.js';
import { ComingMarks } from './coming.js';
import { fonts, program } from './files.js';
import { LookTimer, startWaker } from './looks.js';
import { say } from './notice.js';
import { Sound } from './sound.js';

const stage = document.getElementById('stage');
const canvas = document.getElementById('screen');
const texts = document.getElementById('texts');

let sound = null;
const faceFamily = [];
const domMetrics = new Map();
// A throw must never unwind through the module, which would be left inside a tick: a
// sound request that fails is said once for its kind and dropped, and the game goes on.
const failed = new Set();
function guarded(kind, request) {
  return (...args) => {
    try {
      if (sound) request(...args);
    } catch (e) {
      if (!failed.has(kind)) console.error(`trivelo: the browser refused a sound request (${kind}: ${e.message || e}); it is dropped`);
      failed.add(kind);
    }
  };
}
const host = {
  soundStart: guarded('start', (fragment, frame, goneFragment, goneFrame) => sound.start(fragment, frame, goneFragment, goneFrame)),
  soundStopAll: guarded('stop', (frame) => sound.stopAll(frame)),
  soundGains: guarded('volume', (left, right, frame) => sound.gains(left, right, frame)),
  textWidth(face, px, text) {
    measure.font = `${px}px ${faceFamily[face]}`;
    return measure.measureText(text).width;
  },
};

// How the browser itself lays a line of a face out, to put a DOM text's baseline on the
// drawn one.
function lineOf(face, px) {
  const key = `${face}/${px}`;
  if (!domMetrics.has(key)) {
    measure.font = `${px}px ${faceFamily[face]}`;
    const m = measure.measureText('Hg');
    domMetrics.set(key, { ascent: m.fontBoundingBoxAscent, descent: m.fontBoundingBoxDescent });
  }
  return domMetrics.get(key);
}

// The program is asked for before anything else, so that it compiles while the page sets
// itself up; without it nothing can start (start.js says so on the page).
const compiling = createTrivelo({ host, locateFile: () => program });
// Where the program measures its texts, once it lays its first look out: the screen's own
// context, which sets its face before every text it draws (a context of its own would
// cost the first frame a few milliseconds more).
const measure = canvas.getContext('2d');

// Every font the page carries starts loading now, while the program compiles, rather than
// once the program has named its faces. A load that fails is said once the program asks
// for that face. Each comes as bytes that index.html preloaded as a fetch, not as a font:
// a font's preload holds the page's first paint back until the font has come (in
// Chromium), and that paint is the first frame's picture, which draws no text in fonts.
const fontLoads = new Map(); // font file -> { family, loaded }
for (const [source, url] of Object.entries(fonts)) {
  const family = `trivelo-${source.replace(/\.[^.]*$/, '')}`;
  const loaded = fetch(url).then((r) => {
    if (!r.ok) throw new Error(`${url}: ${r.status} ${r.statusText}`);
    return r.arrayBuffer();
  }).then((bytes) => {
    const font = new FontFace(family, bytes);
    document.fonts.add(font);
    return font.load();
  });
  loaded.catch(() => {}); // awaited below; no unhandled rejection meanwhile
  fontLoads.set(source, { family, loaded });
}

const tv = await compiling.catch((e) => {
  throw new Error(`its program (trivelo.wasm) did not load (${e.message || e})`);
});
// What the page did. Only the tests' copy of the page, which loads a probe before
// anything else, is handed it; the page as served shows nothing of it.
const trace = { sound: [], frames: 0, firstFrameAt: 0, module: tv };
if (window.triveloProbe) window.triveloProbe(trace);

// The figures by their names in calls.js: each the module's number for it.
const figures = (names, get) => Object.fromEntries(Object.entries(names).map(([name, n]) => [name, get(n)]));
trace.soundFigures = figures(soundFigure, (n) => tv._tv_sound_figure(n));
sound = new Sound(trace.soundFigures, trace.sound, null, say);
trace.player = sound;
// The game starts while the fonts may still be coming: it measures no text until its
// first look is laid out, in draw().
tv._tv_start();

// The faces, in before the first frame: text is measured and drawn only in them, never in
// one of the machine's.
const loads = [];
for (let face = 0; face < tv._tv_face_count(); ++face) {
  const source = tv.UTF8ToString(tv._tv_face_file(face));
  const font = fontLoads.get(source);
  if (!font) {
    loads.push(Promise.reject(new Error(`the page carries no font for ${source}`)));
    continue;
  }
  faceFamily[face] = `"${font.family}"`;
  loads.push(font.loaded);
}
await Promise.all(loads).catch((e) => { throw new Error(`a font of the game did not load (${e.message || e})`); });

const renderer = new CanvasRenderer(canvas, faceFamily);
trace.renderer = renderer;
let view = null;
let ended = false;
let coming = null; // the rows' marks while their music comes

// The backing store's largest area: beyond it a browser may give a blank canvas without a
// word, so the canvas then has fewer pixels than the device (an 8K screen still fits).
const maxPixels = 1 << 25;
let saidTooLarge = false;

function fitCanvas() {
  const rect = stage.getBoundingClientRect();
  const css = Math.max(1, rect.width) * Math.max(1, rect.height);
  let dpr = window.devicePixelRatio || 1;
  const capped = css * dpr * dpr > maxPixels;
  if (capped) {
    dpr = Math.sqrt(maxPixels / css);
    if (!saidTooLarge) {
      console.warn(`trivelo: a canvas of ${Math.round(rect.width * window.devicePixelRatio)} x ${Math.round(rect.height * window.devicePixelRatio)} pixels is too large; drawn at ${dpr.toFixed(2)} pixels a CSS pixel`);
      saidTooLarge = true;
    }
  }
  const whole = capped ? Math.floor : Math.round;
  const w = Math.max(1, whole(rect.width * dpr)), h = Math.max(1, whole(rect.height * dpr));
  // A zoom changes the ratio and may keep the pixels: the texts' places change all the same.
  if (canvas.width === w && canvas.height === h && view && view.dpr === dpr) return;
  canvas.width = w;
  canvas.height = h;
  tv._tv_view(w, h);
  view = { ...figures(viewFigure, (n) => tv._tv_view_figure(n)), dpr };
  trace.view = view;
  if (coming) coming.place(view);
}

function clock() {
  return [sound.frame(), Math.round(performance.now() * 1000)];
}

// The selectable texts: one transparent span per glyph run, on the drawn glyphs. A span
// whose run stands as it was is left in place, so that a selection in it outlives a
// change of another text (the level beside the knob, a label).
let shownTexts = '';
let spans = new Map(); // a run's key -> its span
function placeTexts() {
  const runs = renderer.glyphRuns();
  const key = JSON.stringify([view, runs.map((c) => [c.t, c.face, c.px, c.p])]);
  if (key === shownTexts) return;
  shownTexts = key;
  const kept = new Map();
  for (const c of runs) {
    const runKey = JSON.stringify([view, c.t, c.e, c.face, c.px, c.p, c.asc]);
    kept.set(runKey, spans.get(runKey) || spanOf(c));
  }
  for (const [runKey, span] of spans) if (!kept.has(runKey) || kept.get(runKey) !== span) span.remove();
  for (const span of kept.values()) if (!span.isConnected) texts.append(span);
  spans = kept;
}
function spanOf(c) {
  const span = document.createElement('span');
  const m = lineOf(c.face, c.px);
  span.textContent = c.t;
  span.dataset.element = c.e;
  span.style.font = `${c.px / view.dpr}px ${faceFamily[c.face]}`;
  span.style.lineHeight = `${(m.ascent + m.descent) / view.dpr}px`;
  span.style.left = `${Math.round(view.ox + c.p[0] * view.scale) / view.dpr}px`;
  const baseline = Math.round(view.oy + c.p[1] * view.scale) + Math.round(c.asc * view.scale);
  span.style.top = `${(baseline - m.ascent) / view.dpr}px`;
  return span;
}

// Once the first frame is on the screen: the sound and the music, which nothing of it
// needs (opening an audio context takes the browser some milliseconds), the rows' marks
// while the music comes, and the keys. The page is ready for the player then; a press
// that comes sooner starts it at once, so that its sound is not lost.
let afterFirst = false;
function afterFirstFrame() {
  if (afterFirst || trace.frames === 0) return;
  afterFirst = true;
  // The first frame's picture, painted with the page before this script came, lies under
  // the canvas, which has covered it since its first frame: it goes.
  document.getElementById('shell')?.remove();
  const loading = document.getElementById('loading');
  sound.open();
  coming = new ComingMarks(tv, stage);
  coming.place(view);
  sound.load((left, fragment) => {
    loading.hidden = left === 0;
    coming.arrived(left, fragment);
    if (left === 0) keep();
  });
  startKeys();
  startWaker();
  document.documentElement.dataset.ready = '1';
}

// Kept for the next visit, which then needs no network (sw.js). Only once the music is
// all here: on a slow link the worker's copies, asked for sooner, would come between the
// player and the music; now they are the browser's own copies, revalidated.
function keep() {
  if (!navigator.serviceWorker) return;
  navigator.serviceWorker.register('sw.js').catch((e) => console.warn(`trivelo: the page cannot be kept for offline use (${e.message || e})`));
}

// The module's text at `at`, up to its terminating zero. A whole frame's list is tens of
// kilobytes, which the module's own reader walks byte by byte in JavaScript to find its
// end: here the end is found natively. (The memory may have grown: its view is read anew.)
const decoder = new TextDecoder();
function moduleText(at) {
  const heap = tv.HEAPU8;
  return decoder.decode(heap.subarray(at, heap.indexOf(0, at)));
}

// Whether anything was drawn.
function draw() {
  const json = moduleText(tv._tv_draw());
  if (!json) return false;
  const list = JSON.parse(json);
  renderer.render(list, view);
  // A tick of a chain resends only the top layer, the pointer: the texts stand.
  if (list.layers[0] || list.layers[1] || (list.layers[2] || []).some((c) => c.t !== undefined)) placeTexts();
  trace.frames += 1;
  if (trace.frames === 1) {
    trace.firstFrameAt = performance.now();
    // In a hidden page no frame comes to wait for.
    if (document.hidden) setTimeout(afterFirstFrame, 0);
    else requestAnimationFrame(() => setTimeout(afterFirstFrame, 0));
  }
  return true;
}

// The run has ended: the page closes itself, as a page may, or else says so; either way
// the clock and the sound stop here.
function end() {
  ended = true;
  sound.close();
  window.close();
  setTimeout(() => { document.getElementById('ended').hidden = false; }, 0);
}

function reply(bits) {
  if (bits & bit.close) end();
  return bits;
}

// The clock is looked at twice a tick, on a timer rather than on every animation frame:
// a canvas that is drawn only when something changed costs nothing between changes,
// while animation frames would keep the browser compositing sixty times a second. The
// sound's lead covers the wait, as it covers the desktop's sleep.
const lookEvery = 1000 / 80;
// Nothing drawn for half a second, no sound on its way and no press held: nothing can
// change until the player does something, so the clock is looked at four times a second
// only, the ticks due meanwhile run at the next look (a few, in the same state), and any
// pointer event brings the quick looks back at once.
const restingAfter = 40;
const restingEvery = 250;
let stillLooks = 0;
const looks = new LookTimer(frame);

function nextLook(ms) {
  looks.after(ms);
}

// Whatever one look throws, the next one comes: the loop is the game's clock.
function frame() {
  if (ended) return;
  let drew = false;
  try {
    fitCanvas();
    reply(tv._tv_frame(...clock()));
    if (!ended) drew = draw();
    // The words change only with what is drawn (the keys and the focus update them themselves).
    if (!ended && access && drew) access.update();
  } finally {
    stillLooks = drew || sound.busy() || held !== null ? 0 : stillLooks + 1;
    // A hidden page at rest does not look at all until it is shown again.
    const resting = stillLooks >= restingAfter;
    if (!ended && !(resting && document.hidden)) nextLook(resting ? restingEvery : lookEvery);
  }
}
function wake() {
  if (stillLooks >= restingAfter && !ended) nextLook(0);
  stillLooks = 0;
}

// Mouse and touch alike: a touch presses and releases where it lands, a drag follows it.
function devicePoint(e) {
  const rect = canvas.getBoundingClientRect();
  return [(e.clientX - rect.left) * (canvas.width / rect.width), (e.clientY - rect.top) * (canvas.height / rect.height)];
}
function inside(e) {
  const rect = canvas.getBoundingClientRect();
  return e.clientX >= rect.left && e.clientY >= rect.top && e.clientX < rect.right && e.clientY < rect.bottom;
}
function pointer(which, e, over = inside(e)) {
  if (ended || !view) return 0;
  const [x, y] = devicePoint(e);
  const bits = reply(tv._tv_pointer(which, x, y, over ? 1 : 0, ...clock()));
  if (!ended) draw();
  return bits;
}

// Only the left (primary) button presses, as on the desktop. A browser reports a second
// button's press or release, or the first's while another is held, as a move; so the
// left button's bit is followed on every event, and a press and a release are sent when
// it changes. One pointer at a time: while a press is held, other pointers (a second
// finger) are not the game's.
let held = null; // the pointerId whose press is held
let taken = false;
function follow(e) {
  if (held !== null ? e.pointerId !== held : !e.isPrimary) return;
  const down = (e.buttons & 1) !== 0;
  if (down && held === null) {
    held = e.pointerId;
    afterFirstFrame();
    sound.resume();
    taken = (pointer(kind.press, e) & bit.taken) !== 0;
    if (taken) {
      // A press the game takes is no start of a text selection.
      e.preventDefault();
      window.getSelection().removeAllRanges();
      stage.setPointerCapture(e.pointerId);
    }
  } else if (!down && held !== null) {
    held = null;
    taken = false;
    pointer(kind.release, e);
  } else {
    pointer(kind.move, e);
  }
}
for (const type of ['pointerdown', 'pointermove', 'pointerup']) stage.addEventListener(type, follow);
stage.addEventListener('mousedown', (e) => { if (taken) e.preventDefault(); });
// An aborted gesture (the browser took the touch, say) does nothing: its release falls
// over no element.
stage.addEventListener('pointercancel', (e) => {
  if (e.pointerId !== held) return;
  held = null;
  taken = false;
  pointer(kind.release, e, false);
});
// The pointer left the page. A press the game took holds the pointer and goes on outside;
// one it did not take has nothing to carry on, and its release would come nowhere.
stage.addEventListener('pointerleave', (e) => {
  if (taken) return;
  if (e.pointerId === held) {
    held = null;
    pointer(kind.release, e, false);
  }
  if (e.isPrimary) pointer(kind.leave, e);
});
window.addEventListener('resize', () => { fitCanvas(); draw(); });
// The keys, and what a screen reader reads and hears (access.js), once the first frame is
// out: laying out its words was most of the page's first layout.
let access = null;
function startKeys() {
  access = startAccess(tv, stage, {
    taken: bit.taken,
    key(which) {
      if (ended) return 0;
      sound.resume();
      wake();
      const bits = reply(tv._tv_key(which, ...clock()));
      if (!ended) draw();
      return bits;
    },
    focus(stop, row) {
      wake();
      tv._tv_focus(stop, row);
      if (!ended) draw();
    },
  });
  trace.access = access;
}
for (const type of ['pointerdown', 'pointermove', 'pointerup']) stage.addEventListener(type, wake);
document.addEventListener('visibilitychange', () => { if (!document.hidden && !ended) nextLook(0); });

// Full screen, turned on its side where the browser lets a page turn itself.
const full = document.getElementById('full');
full.hidden = !document.fullscreenEnabled;
full.addEventListener('click', () => {
  document.documentElement.requestFullscreen()
    .then(() => screen.orientation && screen.orientation.lock && screen.orientation.lock('landscape'))
    .catch(() => {});
});

// A page that the browser freezes (or keeps in its back-forward cache) stops its sound
// with it: the audio clock stands while the page stands, so on its return the ticks and
// the music go on in step, with no burst of ticks and no seam cut. A page that is only
// hidden plays on, where the browser keeps an audible page running.
document.addEventListener('freeze', () => sound.pause());
document.addEventListener('resume', () => sound.unpause());
window.addEventListener('pagehide', () => sound.pause());
window.addEventListener('pageshow', () => sound.unpause());

fitCanvas();
reply(tv._tv_frame(...clock()));
draw();
nextLook(lookEvery);
