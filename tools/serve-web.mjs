// serve-web.mjs DIR: serves the built page from DIR on 127.0.0.1, on a free port, and
// prints its address. Only files under DIR, only GET and HEAD, nothing listed.
//
// What a fast and safe page needs from its server, and nothing more: the page's strict
// content policy; the copies that the build compressed beside each file (NAME.br,
// NAME.gz), chosen by the request's Accept-Encoding; and a validator (ETag) on every
// answer, so that a browser that has the file asks again for a few bytes, not all of it,
// and long keeping for the files whose names carry their content.
// Node's own http module serves: a kept static server would bring more than these rules.
import { createHash } from 'node:crypto';
import { createServer } from 'node:http';
import { readFileSync, realpathSync } from 'node:fs';
import { readFile, realpath, stat } from 'node:fs/promises';
import { extname, join, sep } from 'node:path';

const root = realpathSync(process.argv[2] || '.');
const types = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript; charset=utf-8', '.css': 'text/css; charset=utf-8',
  '.wasm': 'application/wasm', '.woff2': 'font/woff2', '.ogg': 'audio/ogg', '.svg': 'image/svg+xml',
  '.webmanifest': 'application/manifest+json', '.png': 'image/png',
};
// The page's content policy is its own (its index.html carries it, so that it goes along
// to any server); sent as a header too, with what only a header can say.
const page = (() => { try { return readFileSync(join(root, 'index.html'), 'utf8'); } catch { return ''; } })();
const own = page.match(/<meta http-equiv="Content-Security-Policy" content="([^"]*)">/);
const policy = own ? `${own[1]}; frame-ancestors 'none'` : null;
// Compressed copies by preference; music and fonts are compressed already and have none.
const encodings = [['br', '.br'], ['gzip', '.gz']];
// The names the build gives by content (hosts/web/name-page-files.mjs).
const contentNamed = /\.[0-9a-f]{10}\.[a-z0-9]+$/;

// A compressed copy that is older than its file is not its copy any more.
async function copyOf(file, suffix) {
  try {
    const [plain, packed] = await Promise.all([stat(file), stat(file + suffix)]);
    return packed.mtimeMs >= plain.mtimeMs ? await readFile(file + suffix) : null;
  } catch {
    return null;
  }
}

function etagOf(body) {
  return `"${createHash('sha256').update(body).digest('base64url').slice(0, 22)}"`;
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
  let file;
  try {
    // Where the file really lies, links followed: under DIR, or it is not served.
    file = await realpath(join(root, path));
    if (!file.startsWith(root + sep)) throw new Error('outside');
  } catch {
    res.writeHead(404).end();
    return;
  }
  try {
    const accepted = String(req.headers['accept-encoding'] || '');
    let body = null, encoding = null;
    for (const [name, suffix] of encodings) {
      if (!new RegExp(`\\b${name}\\b`).test(accepted)) continue;
      body = await copyOf(file, suffix);
      if (body) { encoding = name; break; }
    }
    if (!body) body = await readFile(file);
    const etag = etagOf(body);
    const headers = {
      'Content-Type': types[extname(file)] || 'application/octet-stream',
      // A name that carries its content (NAME.<hash>.EXT) is kept for good; any other file
      // is asked for again each time, and answered with 304 while it stands.
      'Cache-Control': contentNamed.test(file) ? 'public, max-age=31536000, immutable' : 'no-cache',
      ETag: etag, Vary: 'Accept-Encoding',
      'X-Content-Type-Options': 'nosniff',
    };
    if (policy) headers['Content-Security-Policy'] = policy;
    if (encoding) headers['Content-Encoding'] = encoding;
    if (String(req.headers['if-none-match'] || '').split(/\s*,\s*/).includes(etag)) {
      res.writeHead(304, headers).end();
      return;
    }
    headers['Content-Length'] = body.length;
    res.writeHead(200, headers);
    res.end(req.method === 'HEAD' ? undefined : body);
  } catch {
    res.writeHead(404).end();
  }
});
server.listen(0, '127.0.0.1', () => {
  console.log(`trivelo: the page is at http://127.0.0.1:${server.address().port}/ (Ctrl-C ends it)`);
});
