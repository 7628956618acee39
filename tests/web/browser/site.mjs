// site.mjs: the tests' (and the measuring script's) copy of the built page: the page as
// it is, with probe.js loaded before anything else, less the files named in `without`.
import assert from 'node:assert/strict';
import { cpSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';

const here = dirname(fileURLToPath(import.meta.url));

export function probedCopy(pageDir, site, without = []) {
  cpSync(pageDir, site, { recursive: true });
  for (const file of without) for (const suffix of ['', '.br', '.gz']) rmSync(join(site, file + suffix), { force: true });
  cpSync(join(here, 'probe.js'), join(site, 'probe.js'));
  const html = readFileSync(join(site, 'index.html'), 'utf8');
  assert.ok(html.includes('<script'), 'the page loads no script');
  writeFileSync(join(site, 'index.html'), html.replace('<script', '<script src="probe.js"></script>\n<script'));
  // Its compressed copies are the page's as built, not this one's.
  for (const suffix of ['.br', '.gz']) rmSync(join(site, `index.html${suffix}`), { force: true });
  return site;
}
