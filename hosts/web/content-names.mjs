// content-names.mjs: how the name of one of the page's files carries its content,
// NAME.<the first 10 hex digits of its SHA-256>.EXT. The build names the files so
// (name-page-files.mjs), and tells the service worker (sw.js) and tools/serve-web.mjs
// which names those are: a browser may keep such a file for good.
import { createHash } from 'node:crypto';
import { basename, dirname, extname } from 'node:path';

const digits = 10;

export const hashOf = (bytes) => createHash('sha256').update(bytes).digest('hex').slice(0, digits);

// FOLDER/NAME.EXT as FOLDER/NAME.<hash>.EXT.
export function contentName(name, bytes) {
  const ext = extname(name);
  const dir = dirname(name);
  return `${dir === '.' ? '' : `${dir}/`}${basename(name, ext)}.${hashOf(bytes)}${ext}`;
}

export const contentNamed = new RegExp(`\\.[0-9a-f]{${digits}}\\.[a-z0-9]+$`);
