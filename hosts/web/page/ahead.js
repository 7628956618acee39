// How far a hidden page runs the game ahead of its audio clock. A browser wakes a hidden
// page's timers once a second, or less often, even while it plays: a tick that came due
// meanwhile would run late, and its sound start part-way in, a seam cut. While hidden,
// the game runs ahead by more than the longest wait between two looks seen so far (a
// second and a half before any is seen), so every request still reaches the context
// before its frame. The sound keeps its frames; only what is drawn, which no one sees,
// runs early. Shown again, the game runs on the clock itself: the ticks that already ran
// wait for it, so none runs twice and none comes in a burst.
const firstGuess = 1500; // ms: a second's wake-up, and room for a busy machine
const room = 500; // ms beyond the longest wait seen

export class HiddenLead {
  constructor(sampleRate) {
    this.rate = sampleRate;
    this.lastLook = 0;
    this.longest = 0;
  }

  // The frames to run ahead at this look at the clock.
  frames(hidden = document.hidden, now = performance.now()) {
    if (!hidden) {
      this.lastLook = 0;
      return 0;
    }
    if (this.lastLook) this.longest = Math.max(this.longest, now - this.lastLook);
    this.lastLook = now;
    return Math.round(Math.max(firstGuess, this.longest + room) * this.rate / 1000);
  }
}
