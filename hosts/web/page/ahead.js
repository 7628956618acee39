// How far a hidden page runs the game ahead of its audio clock: no further than its looks
// at the clock need. A tick that comes due between two looks runs at the next one, and
// its sound must still reach the context before its frame, or it starts part-way in, a
// seam cut. A hidden page whose waits run on a worker (looks.js) looks on time and runs
// on the clock itself, as a shown one does: the device's own lead (WebDevice::tickLead)
// covers a look that comes a little late, and a busy moment that holds one back longer
// is met as a shown page meets it. Where no worker runs (or the browser holds the
// worker's looks back all the same), the page's looks wake once a second or less often:
// the game runs ahead by more than the longest wait seen between two of them, and never
// by less than a second and a half, since the first waits seen may be cut short to meet
// the browser's second. The sound keeps its frames; only what is drawn, which no one
// sees, runs early. Shown again, the game runs on the clock itself: the ticks that
// already ran wait for it, so none runs twice and none comes in a burst.
import { hiddenLooksOnTime } from './looks.js';

const slowed = 200; // ms: a wait this long between two looks is the browser's doing
const firstGuess = 1500; // ms: a second's wake-up, and room for a busy machine
const room = 500; // ms beyond the longest wait seen

export class HiddenLead {
  constructor(sampleRate) {
    this.rate = sampleRate;
    this.lastLook = 0;
    this.longest = 0; // ms: the longest wait between two looks while hidden
  }

  // The frames to run ahead at this look at the clock.
  frames(hidden = document.hidden, now = performance.now(), onTime = hiddenLooksOnTime) {
    if (!hidden) {
      this.lastLook = 0;
      return 0;
    }
    if (this.lastLook) this.longest = Math.max(this.longest, now - this.lastLook);
    this.lastLook = now;
    if (onTime() && this.longest < slowed) return 0;
    return Math.round(Math.max(firstGuess, this.longest + room) * this.rate / 1000);
  }
}
