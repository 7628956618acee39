// The least a page like the game's does, for tools/measure-web.sh to hold the game's page
// against in the same run: a canvas drawn once, an AudioContext and one buffer of music.
// It marks its first frame as the game's page does and says when its sound is playable.
// As the game's page does, it opens its audio once that frame is out (after the browser's
// next frame): opened in the frame's own task, the context would hold the paint back.
//
// Its copy texts.js (texts.html) does the same work as the game's first frame, no more:
// measure-web.mjs puts in place of `shown` below the texts of the game's first draw list,
// read off the game in the same run, and the game's font files. That copy loads every one
// of those files as the game does (texts.html preloads them as the game's page does, then
// a fetch and a FontFace of the bytes), and once the faces its texts are in have come, draws the backdrop and those
// texts in them: the same strings at the same sizes, places and colours.
const shown = null; // { fonts: [{ family, url, used }], runs: [{ font, colour, text, x, y }] }
(() => {
  const canvas = document.getElementById('screen');
  canvas.width = innerWidth * devicePixelRatio;
  canvas.height = innerHeight * devicePixelRatio;
  const g = canvas.getContext('2d');
  window.minimal = { firstFrameAt: 0, playableAt: 0 };
  const draw = () => {
    g.fillStyle = '#25304a';
    g.fillRect(0, 0, canvas.width, canvas.height);
    for (const run of shown ? shown.runs : []) {
      g.font = run.font;
      g.fillStyle = run.colour;
      g.fillText(run.text, run.x, run.y);
    }
    window.minimal.firstFrameAt = performance.now();
    requestAnimationFrame(() => setTimeout(() => {
      document.documentElement.dataset.ready = '1';
      const ctx = new AudioContext({ sampleRate: 48000 });
      fetch('fragm1.ogg').then((r) => r.arrayBuffer()).then((b) => ctx.decodeAudioData(b))
        .then(() => { window.minimal.playableAt = performance.now(); });
    }, 0));
  };
  if (!shown) {
    draw();
    return;
  }
  const loads = shown.fonts.map(({ family, url, used }) => {
    const loaded = fetch(url).then((r) => r.arrayBuffer()).then((bytes) => {
      const face = new FontFace(family, bytes);
      document.fonts.add(face);
      return face.load();
    });
    return used ? loaded : null;
  });
  Promise.all(loads.filter(Boolean)).then(draw);
})();
