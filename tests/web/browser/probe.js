// probe.js: loaded first by the tests' copy of the page (site.mjs puts it there), or run
// before the page by the measuring script; never part of the page that is served. It hands the page's trace to the tests as window.trivelo,
// keeps what the page says on its console as window.triveloLines, the same in every
// engine, and sets up the trouble a case asks for in the address: ?audio=...&music=...
(() => {
  const lines = [];
  window.triveloLines = lines;
  for (const type of ['log', 'info', 'warn', 'error']) {
    const real = console[type].bind(console);
    console[type] = (...args) => { lines.push(`${type}: ${args.join(' ')}`); real(...args); };
  }
  window.addEventListener('error', (e) => lines.push(`pageerror: ${e.message}`));
  document.addEventListener('securitypolicyviolation', (e) => lines.push(`policy: ${e.violatedDirective} ${e.blockedURI}`));
  window.addEventListener('unhandledrejection', (e) => lines.push(`pageerror: ${e.reason && e.reason.message || e.reason}`));
  // How many music files the page had asked for when each sound request came.
  const askedBefore = [];
  window.triveloAskedBefore = askedBefore;
  // When fragment 1's music became playable, for the measuring script.
  window.triveloPlayableAt = 0;
  // after(list, view, canvas) after each draw list the page's renderer draws, once the
  // page has made its renderer; for one watcher a page.
  window.triveloAfterRender = (trace, after) => {
    let renderer = null;
    Object.defineProperty(trace, 'renderer', {
      get: () => renderer,
      set(r) {
        renderer = r;
        const render = r.render.bind(r);
        r.render = (list, view) => {
          render(list, view);
          after(list, view, r.canvas);
        };
      },
    });
  };
  window.triveloProbe = (trace) => {
    window.trivelo = trace;
    const since = performance.now();
    const watch = setInterval(() => {
      if (performance.now() - since > 60000) clearInterval(watch);
      if (!trace.player || !trace.player.buffers[1]) return;
      window.triveloPlayableAt = performance.now();
      clearInterval(watch);
    }, 5);
    // With ?first=keep, the canvas's first frame as it stood once drawn, before anything
    // came over it (the shell case holds the page's picture of it against it).
    if (asked.get('first') === 'keep') {
      window.triveloAfterRender(trace, (list, view, c) => {
        if (!window.triveloFirstFrame) window.triveloFirstFrame = c.getContext('2d').getImageData(0, 0, c.width, c.height);
      });
    }
    const push = trace.sound.push.bind(trace.sound);
    trace.sound.push = (entry) => { askedBefore.push(window.triveloFetched.length); return push(entry); };
  };

  const asked = new URLSearchParams(location.search);
  const Real = window.AudioContext || window.webkitAudioContext;
  const audio = {
    // No audio at all.
    none() { delete window.AudioContext; delete window.webkitAudioContext; },
    // A browser that will not give a context.
    refused() {
      window.AudioContext = class { constructor() { throw new DOMException('too many contexts', 'NotSupportedError'); } };
      delete window.webkitAudioContext;
    },
    // A context that waits for a gesture and then takes a whole second to run.
    late() { window.AudioContext = Waiting(1000); delete window.webkitAudioContext; },
    // A context that never runs, whatever the page does (no sound server, say).
    never() { window.AudioContext = Waiting(Infinity); delete window.webkitAudioContext; },
  };
  function Waiting(ms) {
    return class extends Real {
      constructor(options) {
        super(options);
        this.waiting = true;
      }
      get state() { return this.waiting ? 'suspended' : super.state; }
      get currentTime() { return this.waiting ? 0 : super.currentTime; }
      resume() {
        if (Number.isFinite(ms)) setTimeout(() => { this.waiting = false; this.dispatchEvent(new Event('statechange')); }, ms);
        return super.resume();
      }
    };
  }
  if (asked.get('audio')) audio[asked.get('audio')]();

  // The music files in the order the page asks for them; with ?music=slow each takes a
  // fifth of a second more to come.
  const fetched = [];
  window.triveloFetched = fetched;
  {
    const fetch = window.fetch.bind(window);
    window.fetch = (what, ...rest) => {
      const url = String(what.url || what);
      const music = url.match(/music\/(fragm\d+)\.[0-9a-f]+\.ogg$/);
      if (!music) return fetch(what, ...rest);
      fetched.push(music[1]);
      const slow = asked.get('music') === 'slow' ? 200 : 0;
      return new Promise((done) => setTimeout(done, slow)).then(() => fetch(what, ...rest));
    };
  }

  // A browser whose decoder takes no Ogg.
  if (asked.get('ogg') === 'none') {
    const Base = window.BaseAudioContext || window.AudioContext;
    const real = Base.prototype.decodeAudioData;
    window.triveloOwnDecoder = (ctx, bytes) => real.call(ctx, bytes);
    Base.prototype.decodeAudioData = function decodeAudioData(bytes, ...rest) {
      const head = new Uint8Array(bytes, 0, 4);
      if (String.fromCharCode(...head) === 'OggS') return Promise.reject(new DOMException('no Ogg here', 'EncodingError'));
      return real.call(this, bytes, ...rest);
    };
  }

  // A missing and a corrupt music file.
  if (asked.get('music') === 'broken') {
    const fetch = window.fetch.bind(window);
    window.fetch = (what, ...rest) => {
      const url = String(what.url || what);
      if (/fragm6\.[0-9a-f]+\.ogg$/.test(url)) return Promise.resolve(new Response('', { status: 404, statusText: 'Not Found' }));
      if (/fragm8\.[0-9a-f]+\.ogg$/.test(url)) return Promise.resolve(new Response('not music at all', { status: 200 }));
      return fetch(what, ...rest);
    };
  }
})();
