// compress-page.mjs DIR: beside every file of the page that compresses (the wasm, the
// scripts, the page, its style), NAME.br and NAME.gz at the strongest settings, which a
// server sends to a browser that takes them (tools/serve-web.mjs does). Fonts and music
// are compressed already. The same bytes every time: neither format here records a date.
import { brotliCompressSync, constants, gzipSync } from 'node:zlib';
import { readdirSync, readFileSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';

const dir = process.argv[2];
const compressible = /\.(html|js|css|wasm|svg|webmanifest)$/;
for (const name of readdirSync(dir, { recursive: true })) {
  if (!compressible.test(name)) continue;
  const body = readFileSync(join(dir, name));
  writeFileSync(join(dir, `${name}.br`), brotliCompressSync(body, {
    params: { [constants.BROTLI_PARAM_QUALITY]: 11, [constants.BROTLI_PARAM_SIZE_HINT]: body.length } }));
  writeFileSync(join(dir, `${name}.gz`), gzipSync(body, { level: 9 }));
}
