// bundle-page.mjs: the page's scripts as the one script that the page loads: the module
// (trivelo.js), then the host's modules in the order they import each other, inside one
// async function that start.js's code calls. On a slow link each file costs a round trip,
// and a browser opens only six connections at a time: one script, one style, the wasm
// and the fonts are asked for in a single round. name-page-files.mjs calls it and names
// the result by its content; the modules stay beside it as they are (the tests load them
// one by one).
//
// `read(name)` gives the text of trivelo.js and of each of the host's scripts.
const modules = ['files.js', 'calls.js', 'notice.js', 'canvas.js', 'looks.js', 'ahead.js', 'sound.js', 'access.js', 'coming.js', 'host.js'];
const scopeOf = (name) => `module_${name.replace(/\.js$/, '')}`;

export function bundle(read) {
  // Our modules import only each other, by name, on lines of their own, and export by
  // declaration. Each keeps a scope of its own inside that function (two may use one
  // name, and an import may rename what it takes): its imports become names taken from
  // the scope of the module they come from, which comes earlier in the list. host.js, the
  // last, runs in the function's own scope, where it may wait.
  const imported = [];
  const plain = (name) => read(name)
    .replace(/^import \{([^}]*)\} from '\.\/([a-z]+\.js)';\n/gm, (_, names, from) => {
      if (!imported.includes(from)) throw new Error(`${name} imports ${from}, which does not come before it in the bundle`);
      return `const {${names.replace(/\bas\b/g, ':')}} = ${scopeOf(from)};\n`;
    })
    .replace(/^export (const|function|class) /gm, '$1 ');
  const exportsOf = (name) => [...read(name).matchAll(/^export (?:const|function|class) ([A-Za-z_$][\w$]*)/gm)].map((m) => m[1]);
  const parts = modules.map((name) => {
    const body = plain(name);
    if (/^\s*(import|export)\b/m.test(body)) throw new Error(`${name}: an import or export that the bundle cannot take`);
    imported.push(name);
    if (name === 'host.js') return `// ${name}\n${body}`;
    return `// ${name}\nconst ${scopeOf(name)} = (() => {\n${body}\nreturn { ${exportsOf(name).join(', ')} };\n})();`;
  });
  const start = read('start.js');
  if (!start.includes("import('./host.js')")) throw new Error('start.js no longer starts the host with import(\'./host.js\')');
  return [
    '// Made by hosts/web/bundle-page.mjs from trivelo.js and the host\'s scripts.',
    read('trivelo.js'),
    'async function startHost() {',
    // As modules, the host's scripts run strict; so they do here.
    "'use strict';",
    ...parts,
    '}',
    start.replace("import('./host.js')", 'startHost()'),
  ].join('\n');
}
