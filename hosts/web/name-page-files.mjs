// name-page-files.mjs SOURCE_DIR MADE_DIR ICON PAGE_DIR FONT...: the page's folder,
// made afresh, with every file that the page loads under a name that carries its content
// (trivelo.<hash>.wasm, fonts/Carlito-Bold.<hash>.woff2), so that a server may let
// browsers keep them for good (tools/serve-web.mjs does): a new build with other bytes
// has other names. Only what is asked for by a name that cannot change keeps it:
// index.html, the service worker (sw.js), the manifest (an installed page looks for its
// updates there), and files.js with the host's modules, which only the tests load one by
// one.
//
// The names are made here and only here, by content-names.mjs's rule: index.html's links
// and preloads, the manifest's icon, files.js (which the one script carries inside it) and
// the service worker's name for its cache come from them, and the worker keeps what
// index.html and files.js name.
//
// SOURCE_DIR is hosts/web/page; MADE_DIR holds what the build made: trivelo.js and
// trivelo.wasm, vorbis.js and vorbis.wasm, calls.js, shell.svg, fonts/STEM.woff2 and
// music/fragmN.ogg (the game's own, from tools/encode-fragments); ICON is the game's
// icon; FONT... are the faces' font files, in the order the page lists them. The same
// sources give the same bytes.
import { execFileSync } from 'node:child_process';
import { copyFileSync, mkdirSync, readFileSync, readdirSync, rmSync, writeFileSync } from 'node:fs';
import { basename, extname, join } from 'node:path';
import { bundle } from './bundle-page.mjs';
import { contentName, contentNamed, hashOf } from './content-names.mjs';

const [source, made, icon, page, ...faces] = process.argv.slice(2);

rmSync(page, { recursive: true, force: true });
for (const folder of ['fonts', 'music']) mkdirSync(join(page, folder), { recursive: true });

function named(name, bytes) {
  const as = contentName(name, bytes);
  writeFileSync(join(page, as), bytes);
  return as;
}
const madeFile = (name) => named(name, readFileSync(join(made, name)));

const fonts = faces.map((face) => madeFile(`fonts/${basename(face, extname(face))}.woff2`));
const music = readdirSync(join(made, 'music')).filter((f) => /^fragm\d+\.ogg$/.test(f))
  .sort((a, b) => parseInt(a.slice(5), 10) - parseInt(b.slice(5), 10)).map((f) => madeFile(`music/${f}`));
const program = madeFile('trivelo.wasm');
const decoder = { script: madeFile('vorbis.js'), program: madeFile('vorbis.wasm') };
// The worker that times a hidden page's looks (looks.js), loaded by its own name.
const workerFile = 'waker.js';
const wakeWorker = named(workerFile, readFileSync(join(source, workerFile)));

const files = `// Made by hosts/web/name-page-files.mjs: the page's files that its scripts ask for, by
// the names that carry their content: the fonts by the face's font file, the music
// (fragment 1 first), the program, the page's own Ogg decoder with its program, and the
// worker that times a hidden page's looks.
export const fonts = {
${faces.map((face, i) => `  '${basename(face)}': '${fonts[i]}',`).join('\n')}
};
export const music = [
${music.map((m) => `  '${m}',`).join('\n')}
];
export const program = '${program}';
export const decoder = { script: '${decoder.script}', program: '${decoder.program}' };
export const wakeWorker = '${wakeWorker}';
`;
writeFileSync(join(page, 'files.js'), files);

// The host's modules as they are, beside the one script made of them.
const modules = readdirSync(source).filter((f) => f.endsWith('.js') && f !== 'sw.js' && f !== workerFile);
for (const name of modules) copyFileSync(join(source, name), join(page, name));
copyFileSync(join(made, 'calls.js'), join(page, 'calls.js'));
// The one script, shrunk by terser (comments, spaces and local names: half its bytes as
// sent, which a slow link waits for before the first frame) before it is named.
function shrunk(text) {
  try {
    return execFileSync('terser', ['--compress', '--mangle'], { input: text, maxBuffer: 1 << 26 });
  } catch (e) {
    throw new Error(e.code === 'ENOENT' ? 'terser is missing (tools/packages/web.txt lists it)' : `terser: ${e.message}`);
  }
}
// Its first line asks the engine to compile every function of it while it streams in, off
// the page's thread (a comment to any engine that does not take such a hint): nearly all
// of them run before the first frame, and compiled one by one at their first call they
// held that frame back, most on a slow CPU.
const compileAll = '//# allFunctionsCalledOnLoad\n';
const script = named('trivelo-page.js', compileAll + shrunk(bundle((name) => readFileSync(name === 'trivelo.js' ? join(made, name) : join(page, name), 'utf8'))));

// The files that index.html and the manifest name, by their content names.
const linked = {
  'page.css': named('page.css', readFileSync(join(source, 'page.css'))),
  'icon.svg': named('icon.svg', readFileSync(icon)),
  'trivelo-page.js': script,
  'trivelo.wasm': program,
};
function relinked(text, pattern) {
  const found = new Set();
  const out = text.replace(pattern, (whole, before, name, after) => {
    if (!linked[name]) return whole;
    found.add(name);
    return `${before}${linked[name]}${after}`;
  });
  return { out, found };
}
const manifest = relinked(readFileSync(join(source, 'trivelo.webmanifest'), 'utf8'),
  /("src": ")([^"]+)(")/g);
if (!manifest.found.has('icon.svg')) throw new Error('trivelo.webmanifest names no icon.svg');
writeFileSync(join(page, 'trivelo.webmanifest'), manifest.out);

const html = readFileSync(join(source, 'index.html'), 'utf8');
for (const line of ['<!-- fonts -->\n', '<!-- shell -->\n']) if (!html.includes(line)) throw new Error(`index.html has no ${line.trim()} line`);
// The fonts' preloads (as fetches: host.js says why), and the first frame's picture
// (make-shell.py), painted before any script has come and covered by the canvas's own
// first frame.
const index = relinked(html.replace('<!-- fonts -->\n', fonts.map((f) =>
  `<link rel="preload" href="${f}" as="fetch" type="font/woff2" crossorigin>\n`).join(''))
  .replace('<!-- shell -->\n', readFileSync(join(made, 'shell.svg'), 'utf8')), /((?:href|src)=")([^"]+)(")/g);
for (const name of Object.keys(linked)) if (!index.found.has(name)) throw new Error(`index.html does not link ${name}`);
writeFileSync(join(page, 'index.html'), index.out);
// The page's content policy, for its server to send as a header (tools/serve-web.mjs does).
// index.html carries none: a policy in a <meta> holds back the browser's early look
// through the page for what to fetch until the page's own thread has parsed that far,
// which on a slow CPU came late, and every file of the first frame with it.
copyFileSync(join(source, 'content-policy.txt'), join(page, 'content-policy.txt'));

// The worker's cache is named by the build: a new build is a new worker, which keeps the
// new page whole before it takes over (sw.js). Every content name is in these three. The
// worker is told too which names carry their content.
let worker = readFileSync(join(source, 'sw.js'), 'utf8');
const written = {
  "const build = 'trivelo';\n": `const build = 'trivelo-${hashOf([index.out, files, manifest.out].join('\0'))}';\n`,
  'const contentNamed = /(?!)/;\n': `const contentNamed = ${contentNamed};\n`,
};
for (const [line, as] of Object.entries(written)) {
  if (!worker.includes(line)) throw new Error(`sw.js has no line ${line.trim()} for the build to write in`);
  worker = worker.replace(line, as);
}
writeFileSync(join(page, 'sw.js'), worker);
