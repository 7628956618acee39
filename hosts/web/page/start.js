// The page's start: the host, started here so that whatever keeps it from starting (a
// file that does not come, a browser without WebAssembly, a page opened from the disk) is
// said on the page instead of leaving it blank. Its code ends the page's one script
// (bundle-page.mjs); where that script itself does not come, the page says so alone.
(() => {
  document.documentElement.dataset.started = '1';
  const fail = (text) => {
    console.error(`trivelo: ${text}`);
    const notice = document.getElementById('notice');
    notice.textContent = text;
    notice.hidden = false;
  };
  if (location.protocol === 'file:') {
    fail('trivelo cannot start from a file on the disk: serve its folder with a web server (./run.sh --web does) and open that address');
    return;
  }
  if (typeof WebAssembly !== 'object') {
    fail('trivelo needs a browser with WebAssembly; this one has none');
    return;
  }
  import('./host.js').catch((e) => fail(`trivelo could not start: ${e.message || e}. Reload the page; if that does not help, try another browser`));
})();
