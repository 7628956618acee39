// bundle-page.mjs DIR: the page's scripts as the one file that the page loads,
// DIR/trivelo-page.js: the module (trivelo.js), then the host's modules in the order they
// import each other, inside one async function that start.js's code calls. On a slow link
// each file costs a round trip, and a browser opens only six connections at a time: one
// script, one style, the wasm and the fonts are asked for in a single round. The modules
// stay beside it as they are (the tests load them one by one).
import { readFileSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';

const dir = process.argv[2];
const read = (name) => readFileSync(join(dir, name), 'utf8');
// Our modules import only each other, by name, on lines of their own, and export by
// declaration: inside one function, the imports go and the declarations stay.
const plain = (name) => read(name)
  .replace(/^import \{[^}]*\} from '\.\/[a-z]+\.js';\n/gm, '')
  .replace(/^export (const|function|class) /gm, '$1 ');
const modules = ['files.js', 'notice.js', 'canvas.js', 'sound.js', 'host.js'];
for (const name of modules) {
  if (/^\s*(import|export)\b/m.test(plain(name))) throw new Error(`${name}: an import or export that the bundle cannot take`);
}
const start = read('start.js');
if (!start.includes("import('./host.js')")) throw new Error('start.js no longer starts the host with import(\'./host.js\')');
writeFileSync(join(dir, 'trivelo-page.js'), [
  '// Made by hosts/web/bundle-page.mjs from trivelo.js and the host\'s scripts.',
  read('trivelo.js'),
  'async function startHost() {',
  ...modules.map((name) => `// ${name}\n${plain(name)}`),
  '}',
  start.replace("import('./host.js')", 'startHost()'),
].join('\n'));
