// measure-revisit.mjs [BUILD]: what a second visit of the page asks of the network, with
// the browser's HTTP cache only (the service worker bypassed): the files whose names
// carry their content come from the cache without a word, the others are revalidated.
// Headless Chromium (Debian's), the page served by tools/serve-web.mjs from BUILD/web/page.
import { spawn } from 'node:child_process';
import { createRequire } from 'node:module';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';

const here = dirname(fileURLToPath(import.meta.url));
const build = resolve(process.argv[2] || 'build');
const puppeteer = createRequire(join(build, 'web-tests', 'node_modules', 'x.js'))('puppeteer-core');
const server = spawn('node', [join(here, 'serve-web.mjs'), join(build, 'web', 'page')],
  { env: { ...process.env, NODE_PATH: '/usr/share/nodejs' }, stdio: ['ignore', 'pipe', 'inherit'] });
const url = await new Promise((done, fail) => {
  server.stdout.on('data', (d) => { const m = String(d).match(/http:\S+/); if (m) done(m[0]); });
  server.on('exit', () => fail(new Error('the server ended')));
});
const browser = await puppeteer.launch({ browser: 'chrome', executablePath: process.env.TRIVELO_CHROMIUM || '/usr/bin/chromium',
  headless: true, args: ['--no-sandbox', '--disable-gpu'] });
try {
  const page = await (await browser.createBrowserContext()).newPage();
  await page.setBypassServiceWorker(true);
  const visit = async () => {
    const cdp = await page.createCDPSession();
    await cdp.send('Network.enable');
    const files = [];
    let bytes = 0;
    cdp.on('Network.responseReceived', (e) => files.push({ name: e.response.url.replace(url, '') || 'index.html',
      cached: e.response.fromDiskCache || e.response.fromMemoryCache }));
    cdp.on('Network.loadingFinished', (e) => { bytes += e.encodedDataLength; });
    await page.goto(url);
    // Until the first frame is drawn and all the music is in.
    await page.waitForFunction(() => document.documentElement.dataset.ready && document.getElementById('loading').hidden,
      { timeout: 60000 });
    await cdp.detach();
    const asked = files.filter((f) => !f.cached).map((f) => f.name);
    return `${files.length} files, ${asked.length} asked of the network, ${(bytes / 1024).toFixed(1)} KB over the wire` +
      (asked.length < files.length ? ` (${asked.join(', ')})` : '');
  };
  console.log(`first visit:  ${await visit()}`);
  console.log(`second visit: ${await visit()}`);
} finally {
  await browser.close();
  server.kill();
}
