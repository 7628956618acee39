// The page's sound: the module's requests at frames of the audio clock, carried out with
// AudioBufferSourceNode.start(when). The browser's own scheduler puts each start on its
// exact frame of the context's clock; the module decides which frame, so starts stay on
// the tick grid and a chain's seams fall frame-exact, with no mixer of ours on the page.
//
// The figures (voices at once, fade and ramp lengths, the rate) come from the module.

import { HiddenLead } from './ahead.js';
import { decoder, music } from './files.js';

export class Sound {
  // How long a context may take to run once a press asked it to (one engine has taken
  // 0.8 s) before the page says it does not.
  static runWithin = 3000;

  // `context`: the page's own when none is given (the tests give an offline one), made by
  // open(). `tell(text)` says to the player, in one line, why the game runs silent.
  constructor(figures, log, context = null, tell = () => {}) {
    this.f = figures;
    this.tell = tell;
    this.log = log; // the latest requests as scheduled, for the tests
    this.buffers = []; // fragment -> AudioBuffer, null when it cannot be played
    this.waiting = new Map(); // fragment -> voices started before their music was there
    this.voices = [];
    this.ramps = [null, null]; // the last glide of each channel's gain: its end and value
    this.ctx = null;
    this.ahead = new HiddenLead(figures.sampleRate);
    if (context) this.wire(context);
  }

  // The page's own context, once: opening one takes the browser's audio some milliseconds,
  // which the first frame does not wait for. Until then the clock does not run (frame()).
  open() {
    if (!this.opened) this.wire(this.newContext(this.f.sampleRate));
  }

  // The volume and balance: one gain per channel, as the desktop's mixer applies them.
  wire(ctx) {
    this.opened = true;
    this.ctx = ctx;
    if (!ctx) return;
    this.input = ctx.createChannelSplitter(2);
    this.left = ctx.createGain();
    this.right = ctx.createGain();
    const merge = ctx.createChannelMerger(2);
    this.input.connect(this.left, 0);
    this.input.connect(this.right, 1);
    this.left.connect(merge, 0, 0);
    this.right.connect(merge, 0, 1);
    merge.connect(ctx.destination);
  }

  // The page's own context, or null, said once, when the browser has no audio or will
  // not give a context (too many open, say): the game then runs silent.
  newContext(sampleRate) {
    const Context = window.AudioContext || window.webkitAudioContext;
    if (!Context) {
      this.tell('this browser has no audio; the game runs silent');
      return null;
    }
    try {
      return new Context({ sampleRate, latencyHint: 'interactive' });
    } catch (e) {
      this.tell(`the browser gives no audio (${e.message || e}); the game runs silent`);
      return null;
    }
  }

  // The music, fetched and decoded after the first frame, two files at a time, in the
  // order a player needs it: fragment 1 first, and a fragment that a press wants and
  // that has not come goes to the head of the queue. A fragment that cannot be had stays
  // silent, said once. `waitingFor(left, fragment)` hears how many are still to come, and
  // which one has just come (or never will).
  load(waitingFor = () => {}) {
    if (!this.ctx) {
      waitingFor(0);
      return Promise.resolve();
    }
    this.queue = Array.from({ length: this.f.fragments }, (_, i) => i + 1);
    let left = this.f.fragments;
    waitingFor(left);
    const lane = async () => {
      while (this.queue.length) {
        const n = this.queue.shift();
        await this.fetchOne(n);
        waitingFor(--left, n);
      }
    };
    return Promise.all([lane(), lane()]);
  }

  fetchOne(n) {
    const file = music[n - 1];
    return Promise.resolve()
      .then(() => { if (!file) throw new Error('the page carries no file for it'); return fetch(file); })
      .then((r) => { if (!r.ok) throw new Error(`${r.status} ${r.statusText}`); return r.arrayBuffer(); })
      .then((bytes) => {
        const frames = Sound.oggFrames(bytes);
        const kept = bytes.slice(0); // decodeAudioData takes the bytes it is given
        return this.ctx.decodeAudioData(bytes).catch((e) => this.decodeOurselves(kept, e))
          .then((buffer) => this.exactly(buffer, frames));
      })
      .then((buffer) => { this.buffers[n] = buffer; })
      .catch((e) => {
        this.buffers[n] = null;
        console.warn(`trivelo: ${file || 'music'} cannot be played (${e.message || e}); fragment ${n} stays silent`);
      })
      .then(() => this.arrived(n));
  }

  // A browser whose decoder takes no Ogg (one engine's has varied by version): the page's
  // own decoder (hosts/web/vorbis_decoder.c), loaded the first time it is needed. It
  // decodes on this thread, a fragment at a time, only in such a browser.
  async decodeOurselves(bytes, why) {
    if (!Sound.vorbis) {
      Sound.vorbis = new Promise((done, fail) => {
        const script = document.createElement('script');
        script.src = decoder.script;
        script.onload = () => createVorbis({ locateFile: () => decoder.program }).then(done, fail);
        script.onerror = () => fail(new Error('vorbis.js did not load'));
        document.head.append(script);
      });
    }
    const v = await Sound.vorbis.catch((e) => { throw new Error(`the browser decodes no Ogg (${why.message || why}) and ${e.message || e}`); });
    const at = v._malloc(bytes.byteLength);
    const shape = v._malloc(12);
    try {
      v.HEAPU8.set(new Uint8Array(bytes), at);
      const samples = v._tv_vorbis_decode(at, bytes.byteLength, shape);
      if (!samples) throw new Error(`neither the browser (${why.message || why}) nor the page decodes it`);
      const [frames, channels, rate] = v.HEAP32.subarray(shape >> 2, (shape >> 2) + 3);
      const pcm = v.HEAP16.subarray(samples >> 1, (samples >> 1) + frames * channels);
      const buffer = this.ctx.createBuffer(channels, frames, rate);
      for (let c = 0; c < channels; ++c) {
        const out = buffer.getChannelData(c);
        for (let i = 0; i < frames; ++i) out[i] = pcm[i * channels + c] / 32768;
      }
      v._free(samples);
      return buffer;
    } finally {
      v._free(at);
      v._free(shape);
    }
  }

  // The frames an Ogg Vorbis file holds, to the frame: the granule position of its last
  // page. Null when the bytes end in no Ogg page.
  static oggFrames(bytes) {
    const b = new Uint8Array(bytes);
    for (let i = b.length - 27; i >= 0; --i) {
      if (b[i] === 0x4f && b[i + 1] === 0x67 && b[i + 2] === 0x67 && b[i + 3] === 0x53) {
        return Number(new DataView(bytes, i + 6, 8).getBigInt64(0, true));
      }
    }
    return null;
  }

  // Engines' decoders differ by a frame or so at the end (one gives one frame more): the
  // seams lie where the renders' lengths put them only with the file's own length.
  exactly(buffer, frames) {
    if (!frames || buffer.length === frames) return buffer;
    const exact = this.ctx.createBuffer(buffer.numberOfChannels, frames, buffer.sampleRate);
    for (let c = 0; c < buffer.numberOfChannels; ++c) {
      exact.copyToChannel(buffer.getChannelData(c).subarray(0, frames), c);
    }
    return exact;
  }

  // Inside a press: a browser that keeps audio waiting for a gesture lets it run now. A
  // context that has not run a few seconds after it was asked to never will (no sound
  // server, a browser that forbids it): the player is told, once; the game goes on.
  resume() {
    if (!this.ctx || this.ctx.state !== 'suspended') return;
    this.ctx.resume().catch(() => {});
    if (this.resumeAsked) return;
    this.resumeAsked = true;
    setTimeout(() => {
      if (this.ctx && this.ctx.state !== 'running') this.tell('the browser does not let the sound run; the game runs silent');
    }, Sound.runWithin);
  }

  // The frame the game runs to: the context's frame now, or -1 while it does not run.
  // While the page holds it (pause) its clock stands, and the frame it stands on is the
  // time. A hidden page whose looks come late runs ahead of it (ahead.js).
  frame() {
    if (!this.ctx || (this.ctx.state !== 'running' && !this.held)) return -1;
    return Math.round(this.ctx.currentTime * this.f.sampleRate) + this.ahead.frames();
  }

  // Something sounds or is to sound.
  busy() {
    return this.voices.some((v) => !v.ended) || this.waiting.size > 0;
  }

  // The page stops, and its sound with it, in place; unpause() goes on from there.
  pause() {
    if (!this.ctx || this.ctx.state !== 'running') return Promise.resolve();
    this.held = true;
    return this.ctx.suspend();
  }

  unpause() {
    if (!this.ctx || !this.held) return Promise.resolve();
    return this.ctx.resume().finally(() => { this.held = false; });
  }

  seconds(frame) { return frame / this.f.sampleRate; }

  // The log keeps the latest requests only: a long game must not grow it without end.
  note(entry) {
    this.log.push(entry);
    if (this.log.length > 2000) this.log.splice(0, 1000);
  }

  // The module keeps to its limit of voices at once: it names the voice that gives way to
  // this one (goneFragment 0: none).
  start(fragment, frame, goneFragment = 0, goneFrame = 0) {
    if (!this.ctx) return;
    const voice = { fragment, frame, source: null, gain: null };
    this.note({ kind: 'start', fragment, frame });
    // A voice that never sounded (its music missing, or cut before it came) has ended too.
    this.voices = this.voices.filter((v) => !v.ended);
    const gone = this.voices.find((v) => !v.ended && v.fragment === goneFragment && v.frame === goneFrame);
    if (gone) this.cut(gone, this.seconds(frame));
    this.voices.push(voice);
    if (this.buffers[fragment] === undefined) {
      const queued = this.queue ? this.queue.indexOf(fragment) : -1;
      if (queued > 0) this.queue.unshift(...this.queue.splice(queued, 1));
      if (!this.waiting.has(fragment)) this.waiting.set(fragment, []);
      this.waiting.get(fragment).push(voice);
      return;
    }
    this.play(voice);
  }

  arrived(fragment) {
    for (const voice of this.waiting.get(fragment) || []) if (!voice.ended) this.play(voice);
    this.waiting.delete(fragment);
  }

  play(voice) {
    const buffer = this.buffers[voice.fragment];
    if (!buffer) { voice.ended = true; return; }
    const ctx = this.ctx;
    const when = this.seconds(voice.frame);
    // A voice that should have begun already (the context has only just started) starts
    // part-way in, where it would be now.
    const late = Math.max(0, ctx.currentTime - when);
    if (late >= buffer.duration) { voice.ended = true; return; }
    voice.source = ctx.createBufferSource();
    voice.source.buffer = buffer;
    voice.gain = ctx.createGain();
    voice.source.connect(voice.gain).connect(this.input);
    voice.source.onended = () => { voice.ended = true; this.voices = this.voices.filter((v) => v !== voice); };
    if (late > 0) voice.source.start(ctx.currentTime, late); else voice.source.start(when);
    this.note({ kind: 'scheduled', fragment: voice.fragment, when, late });
  }

  cut(voice, at) {
    voice.ended = true;
    if (voice.source) voice.source.stop(Math.max(at, this.ctx.currentTime));
  }

  // Every voice falls silent on a short ramp from this frame on; one that was to begin
  // later does not begin.
  stopAll(frame) {
    if (!this.ctx) return;
    this.note({ kind: 'stop-all', frame });
    const t = Math.max(this.seconds(frame), this.ctx.currentTime);
    const fade = this.f.stopFadeFrames / this.f.sampleRate;
    for (const v of this.voices) {
      if (v.ended) continue;
      v.ended = true;
      if (!v.source) continue;
      if (this.seconds(v.frame) >= t) { v.source.stop(); continue; }
      v.gain.gain.setValueAtTime(1, t);
      v.gain.gain.linearRampToValueAtTime(0, t + fade);
      v.source.stop(t + fade);
    }
    this.voices = [];
  }

  // The channel gains glide to their new values, as on the desktop.
  gains(left, right, frame) {
    if (!this.ctx) return;
    this.note({ kind: 'gains', left, right, frame });
    const t = Math.max(this.seconds(frame), this.ctx.currentTime);
    const ramp = this.f.volumeRampFrames / this.f.sampleRate;
    [[this.left.gain, left], [this.right.gain, right]].forEach(([param, value], side) => {
      // A ramp runs from the event before it: the glide must start at this frame, from
      // the value the last glide left (or, inside one, from where it has got to).
      const last = this.ramps[side];
      const from = !last ? param.value : last.end <= t ? last.value : Sound.along(last, t);
      const inside = last && last.end > t;
      if (inside && param.cancelAndHoldAtTime) {
        param.cancelAndHoldAtTime(t);
      } else if (inside && t > last.start) {
        // Not every engine can hold a glide where it stands (AudioParam without
        // cancelAndHoldAtTime): the glide is cut at t and ends there, on its own line.
        param.cancelScheduledValues(t);
        param.linearRampToValueAtTime(from, t);
      } else {
        param.cancelScheduledValues(t);
        param.setValueAtTime(from, t);
      }
      param.linearRampToValueAtTime(value, t + ramp);
      this.ramps[side] = { start: t, from, end: t + ramp, value };
    });
  }

  // Where a linear glide stands at time t inside it.
  static along(glide, t) {
    const part = Math.min(1, Math.max(0, (t - glide.start) / (glide.end - glide.start)));
    return glide.from + (glide.value - glide.from) * part;
  }

  // For good: no context opens after this.
  close() {
    if (this.ctx) this.ctx.close();
    this.ctx = null;
    this.opened = true;
  }
}
