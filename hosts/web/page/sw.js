// The page's service worker: after the first visit the page loads and plays with the
// network gone. It keeps what the page is made of, which the page itself names: the files
// that index.html links and preloads, and those of files.js.
//
// Each build's page is kept whole in a cache of its own, named by the build
// (name-page-files.mjs writes the name in), and only that cache answers: a new build is a
// new worker, which the browser finds when it looks at this file again; it keeps the new
// page before it takes over, and drops the old one once it has. So the page is never made
// of two builds' files, and a visit cut off while the new page is being kept still has
// the old one whole.
const build = 'trivelo';
// A folder of the same site may hold another page, or another build of this one. The
// first worker kept the page in one cache for the whole site, named `trivelo`, which no
// build answers from now.
const keep = `${build} ${self.registration.scope}`;
const older = (name) => name !== keep
  && (name === 'trivelo' || (name.startsWith('trivelo') && name.endsWith(` ${self.registration.scope}`)));

// A file whose name carries its content may come from the browser's own copy; any other
// is asked for again. The build writes in which names those are (content-names.mjs).
const contentNamed = /(?!)/;

async function keepPage() {
  const [html, files] = await Promise.all(['./', 'files.js'].map(async (f) => {
    const answer = await fetch(f, { cache: 'no-cache' });
    if (!answer.ok) throw new Error(`${f}: ${answer.status}`);
    return answer;
  }));
  const named = (text, pattern) => [...text.matchAll(pattern)].map((m) => m[1]);
  const [page, list] = await Promise.all([html.clone().text(), files.clone().text()]);
  const names = [...new Set([...named(page, /(?:href|src)="([^":]+)"/g), ...named(list, /'([^']+\.[a-z0-9]+)'/g)])]
    .filter((f) => !/\.(ttf|otf)$/.test(f)); // files.js names the fonts by the faces' font files too
  const cache = await caches.open(keep);
  await cache.addAll(names.map((f) => new Request(f, { cache: contentNamed.test(f) ? 'default' : 'no-cache' })));
  await Promise.all([cache.put('./', html), cache.put('files.js', files)]);
}

self.addEventListener('install', (e) => e.waitUntil(keepPage().then(() => self.skipWaiting())));

// The page that registered it is kept from its first visit on; this page's builds before
// it go.
self.addEventListener('activate', (e) => e.waitUntil((async () => {
  for (const name of (await caches.keys()).filter(older)) await caches.delete(name);
  await self.clients.claim();
})()));

self.addEventListener('fetch', (e) => {
  const request = e.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
  e.respondWith(caches.open(keep).then((cache) => cache.match(request, { ignoreSearch: true }))
    .then((kept) => kept || fetch(request)));
});
