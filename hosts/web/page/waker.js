// The hidden page's waits between its looks at the clock (looks.js). A browser wakes
// a hidden page's own timers once a second or less often, even while it plays; a
// dedicated worker's timers, and the messages it posts, are not held back with them.
// Each message from the page is one wait, [its number, ms], which ends in a message with
// that number; a newer wait replaces it.
let timer = 0;
self.onmessage = (e) => {
  const [n, ms] = e.data;
  clearTimeout(timer);
  timer = setTimeout(() => self.postMessage(n), ms);
};
