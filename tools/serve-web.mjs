// serve-web.mjs DIR: serves the built page from DIR on 127.0.0.1, on a free port, and
// prints its address. Only files under DIR, only GET and HEAD, nothing listed.
import { createServer } from 'node:http';
import { realpathSync } from 'node:fs';
import { readFile, realpath } from 'node:fs/promises';
import { extname, join, sep } from 'node:path';

const root = realpathSync(process.argv[2] || '.');
const types = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript; charset=utf-8', '.wasm': 'application/wasm',
  '.woff2': 'font/woff2', '.ogg': 'audio/ogg',
};

const server = createServer(async (req, res) => {
  if (req.method !== 'GET' && req.method !== 'HEAD') { res.writeHead(405).end(); return; }
  let path;
  try {
    path = decodeURIComponent(new URL(req.url, 'http://x').pathname);
  } catch {
    res.writeHead(400).end(); // no URL, or an escape that stands for no character
    return;
  }
  if (path.endsWith('/')) path += 'index.html';
  try {
    // Where the file really lies, links followed: under DIR, or it is not served.
    const file = await realpath(join(root, path));
    if (!file.startsWith(root + sep)) throw new Error('outside');
    const body = await readFile(file);
    res.writeHead(200, { 'Content-Type': types[extname(file)] || 'application/octet-stream',
      'Content-Length': body.length, 'Cache-Control': 'no-cache' });
    res.end(req.method === 'HEAD' ? undefined : body);
  } catch {
    res.writeHead(404).end();
  }
});
server.listen(0, '127.0.0.1', () => {
  console.log(`trivelo: the page is at http://127.0.0.1:${server.address().port}/ (Ctrl-C ends it)`);
});
