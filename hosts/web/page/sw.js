// The page's service worker: after the first visit the page loads and plays with the
// network gone. It keeps what the page is made of, which the page itself names: the files
// that index.html links and preloads, and the fonts and music of files.js. Each answer
// comes from what it kept, and the network's answer, asked for beside it, replaces that
// for the next visit; a file it has not kept comes from the network.
const keep = 'trivelo';

async function pageFiles() {
  const named = (text, pattern) => [...text.matchAll(pattern)].map((m) => m[1]);
  const [html, files] = await Promise.all(['./', 'files.js'].map((f) => fetch(f, { cache: 'no-cache' }).then((r) => r.text())));
  // The page's own decoder too, which a browser without an Ogg decoder of its own needs
  // (sound.js loads it by these names).
  return ['./', 'files.js', 'vorbis.js', 'vorbis.wasm', ...named(html, /(?:href|src)="([^":]+)"/g),
    ...named(files, /'([^']+\.[a-z0-9]+)'/g)];
}

self.addEventListener('install', (e) => {
  e.waitUntil(pageFiles().then(async (files) => {
    const cache = await caches.open(keep);
    await cache.addAll([...new Set(files)].filter((f) => !/\.(ttf|otf)$/.test(f)));
    await self.skipWaiting();
  }));
});

// The page that registered it is kept from its first visit on.
self.addEventListener('activate', (e) => e.waitUntil(self.clients.claim()));

self.addEventListener('fetch', (e) => {
  const request = e.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
  const fresh = fetch(request).then(async (answer) => {
    if (answer.ok) await (await caches.open(keep)).put(request, answer.clone());
    return answer;
  });
  e.waitUntil(fresh.then(() => {}, () => {})); // offline: what was kept is the answer
  e.respondWith(caches.match(request, { ignoreSearch: true }).then((kept) => kept || fresh));
});
