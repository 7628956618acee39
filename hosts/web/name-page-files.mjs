// name-page-files.mjs INDEX_HTML MADE_DIR PAGE_DIR FONT...: the page's fonts and music
// under names that carry their content (fonts/Carlito-Bold.<hash>.woff2), so that a
// server may let browsers keep them for good (tools/serve-web.mjs does): a new build with
// other bytes has other names. Writes the page's files.js (the fonts by the face's font
// file, and the music, fragment 1 first) and its index.html, which preloads the fonts.
// MADE_DIR holds fonts/STEM.woff2 and music/fragmN.ogg as make-font.sh and tools/encode-fragments
// made them; FONT... are the faces' font files, in the order the page lists them.
import { createHash } from 'node:crypto';
import { copyFileSync, mkdirSync, readFileSync, readdirSync, rmSync, writeFileSync } from 'node:fs';
import { basename, extname, join } from 'node:path';

const [index, made, page, ...faces] = process.argv.slice(2);

// FOLDER/NAME.EXT as FOLDER/NAME.<first 10 hex digits of its SHA-256>.EXT in the page;
// older names of the folder's files go.
function named(folder, files) {
  mkdirSync(join(page, folder), { recursive: true });
  const names = files.map((file) => {
    const bytes = readFileSync(join(made, folder, file));
    const hash = createHash('sha256').update(bytes).digest('hex').slice(0, 10);
    const name = `${folder}/${basename(file, extname(file))}.${hash}${extname(file)}`;
    copyFileSync(join(made, folder, file), join(page, name));
    return name;
  });
  for (const old of readdirSync(join(page, folder))) {
    if (!names.includes(`${folder}/${old}`)) rmSync(join(page, folder, old));
  }
  return names;
}

const fonts = named('fonts', faces.map((face) => `${basename(face, extname(face))}.woff2`));
const fragments = readdirSync(join(made, 'music')).filter((f) => /^fragm\d+\.ogg$/.test(f))
  .sort((a, b) => parseInt(a.slice(5), 10) - parseInt(b.slice(5), 10));
const music = named('music', fragments);

writeFileSync(join(page, 'files.js'), `// Made by hosts/web/name-page-files.mjs: the page's fonts by the face's font file, and
// its music, fragment 1 first.
export const fonts = {
${faces.map((face, i) => `  '${basename(face)}': '${fonts[i]}',`).join('\n')}
};
export const music = [
${music.map((m) => `  '${m}',`).join('\n')}
];
`);

const html = readFileSync(index, 'utf8');
if (!html.includes('<!-- fonts -->\n')) throw new Error(`${index} has no <!-- fonts --> line for the fonts' preloads`);
writeFileSync(join(page, 'index.html'), html.replace('<!-- fonts -->\n', fonts.map((f) =>
  `<link rel="preload" href="${f}" as="font" type="font/woff2" crossorigin>\n`).join('')));
