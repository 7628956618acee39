// The least a page like the game's does, for tools/measure-web.sh to hold the game's page
// against in the same run: a canvas drawn once, an AudioContext and one buffer of music.
// It marks its first frame as the game's page does and says when its sound is playable.
// As the game's page does, it opens its audio once that frame is out (after the browser's
// next frame): opened in the frame's own task, the context would hold the paint back.
(() => {
  const canvas = document.getElementById('screen');
  canvas.width = innerWidth * devicePixelRatio;
  canvas.height = innerHeight * devicePixelRatio;
  const g = canvas.getContext('2d');
  g.fillStyle = '#25304a';
  g.fillRect(0, 0, canvas.width, canvas.height);
  window.minimal = { firstFrameAt: performance.now(), playableAt: 0 };
  requestAnimationFrame(() => setTimeout(() => {
    document.documentElement.dataset.ready = '1';
    const ctx = new AudioContext({ sampleRate: 48000 });
    fetch('fragm1.ogg').then((r) => r.arrayBuffer()).then((b) => ctx.decodeAudioData(b))
      .then(() => { window.minimal.playableAt = performance.now(); });
  }, 0));
})();
