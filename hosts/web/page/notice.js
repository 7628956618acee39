// The page's one line to the player, at the top: what went wrong and what to do. Said on
// the console too, where a developer looks.
export function say(text) {
  console.log(`trivelo: ${text}`);
  const notice = document.getElementById('notice');
  notice.textContent = text;
  notice.hidden = false;
}
