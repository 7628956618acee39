// serve-web.mjs DIR: serves the built page from DIR on 127.0.0.1, on a free port, and
// prints its address. Only files under DIR, only GET and HEAD, nothing listed. Run as
// `NODE_PATH=/usr/share/nodejs node tools/serve-web.mjs DIR`: the files go out through
// Debian's node-send (tools/packages/web.txt), which Debian installs there.
//
// send answers by the rules of HTTP: validators (ETag, Last-Modified) and the
// conditional requests on them (304, 412), byte ranges, HEAD, paths that are no file or
// lead up out of DIR, each file streamed and typed. What is left here is this page's own
// policy, which no static-file library holds whole: its strict content policy; the copy
// that the build compressed beside each file (NAME.br, NAME.gz), chosen by the request's
// Accept-Encoding and only while it is not older than its file; long keeping for the
// files whose names carry their content and revalidation for the rest; no request line
// without an HTTP version, no method but GET and HEAD; and no link that leads out of DIR.
import { createRequire } from 'node:module';
import { createServer } from 'node:http';
import { readFileSync, realpathSync } from 'node:fs';
import { realpath, stat } from 'node:fs/promises';
import { extname, join, sep } from 'node:path';
import { contentNamed } from '../hosts/web/content-names.mjs';

const send = (() => {
  try {
    return createRequire(import.meta.url)('send');
  } catch {
    console.error('serve-web.mjs needs Debian\'s node-send (tools/install-deps.sh web) and NODE_PATH=/usr/share/nodejs');
    return process.exit(2);
  }
})();

const root = realpathSync(process.argv[2] || '.');
// The page's content policy is its own: the page's folder carries it (content-policy.txt),
// for whatever server serves the folder to send as a header.
const policy = (() => { try { return readFileSync(join(root, 'content-policy.txt'), 'utf8').trim() || null; } catch { return null; } })();
// Compressed copies by preference; music and fonts are compressed already and have none.
const encodings = [['br', '.br'], ['gzip', '.gz']];

// Where a file really lies, links followed: under DIR, or null.
async function within(file) {
  try {
    const real = await realpath(file);
    return real.startsWith(root + sep) ? real : null;
  } catch {
    return null;
  }
}

// The encoding that the browser takes (not refused by q=0) and whose copy stands beside
// the file, no older than it.
async function copyOf(file, accepted) {
  const taken = new Map(String(accepted || '').split(',').map((part) => {
    const [name, ...params] = part.trim().toLowerCase().split(';');
    const q = params.map((p) => p.trim().match(/^q=([0-9.]+)$/)).find(Boolean);
    return [name, q ? Number(q[1]) : 1];
  }));
  for (const [name, suffix] of encodings) {
    if (!(taken.get(name) > 0)) continue;
    const copy = await within(file + suffix);
    if (!copy) continue;
    const [plain, packed] = await Promise.all([stat(file), stat(copy)]);
    if (packed.mtimeMs >= plain.mtimeMs) return { encoding: name, copy };
  }
  return null;
}

const server = createServer(async (req, res) => {
  // A request line without an HTTP version is none of a browser's.
  if (req.httpVersionMajor < 1) { res.writeHead(400, { Connection: 'close' }).end(); return; }
  if (req.method !== 'GET' && req.method !== 'HEAD') { res.writeHead(405, { Allow: 'GET, HEAD' }).end(); return; }
  let path;
  try {
    path = decodeURIComponent(new URL(req.url, 'http://x').pathname);
  } catch {
    res.writeHead(400).end(); // no URL, or an escape that stands for no character
    return;
  }
  if (path.endsWith('/')) path += 'index.html';
  const file = await within(join(root, path));
  if (!file) { res.writeHead(404).end(); return; }
  const chosen = await copyOf(file, req.headers['accept-encoding']);
  const served = chosen ? chosen.copy : file;
  send(req, served.slice(root.length).split(sep).map(encodeURIComponent).join('/'),
    { root, index: false, cacheControl: false })
    .on('headers', () => {
      res.setHeader('Content-Type', send.mime.getType(extname(file).slice(1)) || 'application/octet-stream');
      if (chosen) res.setHeader('Content-Encoding', chosen.encoding);
      res.setHeader('Vary', 'Accept-Encoding');
      // A name that carries its content (NAME.<hash>.EXT) is kept for good; any other file
      // is asked for again each time, and answered with 304 while it stands.
      res.setHeader('Cache-Control', contentNamed.test(file) ? 'public, max-age=31536000, immutable' : 'no-cache');
      res.setHeader('X-Content-Type-Options', 'nosniff');
      if (policy) res.setHeader('Content-Security-Policy', policy);
    })
    .on('error', (e) => {
      if (res.headersSent) { res.destroy(); return; }
      for (const name of res.getHeaderNames()) res.removeHeader(name);
      res.writeHead(e.status || 500).end();
    })
    .pipe(res);
});
server.listen(0, '127.0.0.1', () => {
  console.log(`trivelo: the page is at http://127.0.0.1:${server.address().port}/ (Ctrl-C ends it)`);
});
