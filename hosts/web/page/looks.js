// The timer of the page's looks at its clock (host.js). Shown, the page's own timer
// serves. Hidden, a browser wakes the page's timers once a second or less often, even
// while it plays: a tick that came due meanwhile would run late and its sound start
// part-way in. A message from a dedicated worker is no timer of the page's and is not
// held back like one, so a hidden page waits on the worker's timer (waker.js), and its
// looks stay on time. A wait that is under way when the page is hidden or shown moves to
// the other timer, due when it was. Where no worker runs, the page's own timer serves
// hidden too, and the game runs ahead of its clock instead (ahead.js).
import { wakeWorker } from './files.js';

// The one worker of the page, made once the first frame is out (startWaker, from
// host.js), so that it has started (or failed) before the page is first hidden; or at the
// first wait of a page that is hidden sooner. Not in the first frame's task: starting a
// worker costs the page's thread a few milliseconds. null where none may run (no
// workers, a policy that forbids its file, the file missing). Only once it has answered a
// first wait is it known to run.
let worker;
let answered = false;
let timing = null; // the LookTimer whose wait the worker runs

function waker() {
  if (worker !== undefined) return worker;
  try {
    worker = new Worker(wakeWorker);
  } catch (e) {
    return lost(e);
  }
  worker.onmessage = (e) => {
    answered = true;
    if (timing) timing.ring(e.data);
  };
  worker.postMessage([0, 0]);
  worker.onerror = (e) => {
    const before = timing;
    lost(e);
    // The wait it had goes to the page's own timer.
    if (before && before.due) before.after(before.due - performance.now());
  };
  return worker;
}

export function startWaker() { waker(); }

function lost(e) {
  if (worker) worker.terminate();
  worker = null;
  console.warn(`trivelo: a hidden page's looks at the clock run on its slowed timers (${e.message || 'the worker did not start'})`);
  return null;
}

// Whether a hidden page's looks come on time, as far as the page can tell: its waits go
// to a worker that runs.
export function hiddenLooksOnTime() { return answered && !!worker; }

export class LookTimer {
  constructor(look) {
    this.look = look;
    this.due = 0; // when the wait under way ends, on performance.now(); 0: none
    this.n = 0; // the wait under way; a message or timer of an older one is dropped
    this.timer = 0;
    document.addEventListener('visibilitychange', () => { if (this.due) this.after(this.due - performance.now()); });
  }

  // The look, once `ms` have passed. A wait under way is dropped (one on the other timer,
  // where the page has been hidden or shown since, still ends, and does nothing).
  after(ms) {
    clearTimeout(this.timer);
    const n = ++this.n;
    this.due = performance.now() + ms;
    if (document.hidden && waker()) {
      timing = this;
      worker.postMessage([n, Math.max(0, ms)]);
    } else {
      this.timer = setTimeout(() => this.ring(n), ms);
    }
  }

  ring(n) {
    if (n !== this.n || !this.due) return;
    this.due = 0;
    this.look();
  }
}
