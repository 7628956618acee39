// The page's game for the keyboard and for assistive technology. Beside the canvas stands
// a structure that a screen reader reads: the motifs as a list box of their colours and
// marks, the playing half of the highlighted row, the slots with what each holds, the
// volume as a slider with its level, quit as a button, and a polite live region that
// says what changed. The browser's focus goes from one of these to the next as the
// game's focus does (one of them at a time takes Tab, so that Tab leaves the game at its
// ends); their keys go to the module, whose rules (hosts/shared/key_focus.hpp) decide
// what each does. The words are the module's (tv_words, tv_motif_words), and so are the
// counts of motifs and slots (tv_board_figure).
import { boardFigure, key as keyOf, stop as stopOf } from './calls.js';

const keys = {
  ArrowLeft: keyOf.left, ArrowRight: keyOf.right, ArrowUp: keyOf.up, ArrowDown: keyOf.down,
  PageUp: keyOf.pageUp, PageDown: keyOf.pageDown, Home: keyOf.home, End: keyOf.end,
};
const presses = new Set(['Enter', ' ']);

function made(tag, attributes, text) {
  const e = document.createElement(tag);
  for (const [name, value] of Object.entries(attributes)) e.setAttribute(name, value);
  if (text !== undefined) e.textContent = text;
  return e;
}

// `game.key(which)` hands a key to the module and returns its reply's bits, `game.taken`
// the bit that says the game took it; `game.focus(stop, row)` tells it where the
// browser's focus now stands.
export function startAccess(tv, stage, game) {
  const words = () => JSON.parse(tv.UTF8ToString(tv._tv_words()));
  const motifWords = (k) => tv.UTF8ToString(tv._tv_motif_words(k));
  const [motifs, firstSlot, lastSlot] = ['motifs', 'firstSlot', 'lastSlot'].map((n) => tv._tv_board_figure(boardFigure[n]));
  const root = made('div', { id: 'access', class: 'unseen' });
  root.append(made('h1', {}, 'trivelo'));
  const help = made('p', { id: 'access-help' }, `Place the motifs into the ${lastSlot - firstSlot + 1} slots so that they play the whole song. `
    + 'Tab moves between the motifs, the playing row, the volume and quit. On the motifs, Up and Down choose one, '
    + 'Left and Right choose the slot, Enter places it there; white empties the slot.');
  const rows = made('div', { role: 'listbox', 'aria-label': 'Motifs', 'aria-describedby': 'access-help' });
  const rowOf = [];
  for (let k = 1; k <= motifs; ++k) {
    rowOf[k] = made('div', { role: 'option', id: `access-row-${k}`, tabindex: '-1', 'aria-selected': 'false' }, motifWords(k));
    rows.append(rowOf[k]);
  }
  const play = made('button', { type: 'button', id: 'access-play', tabindex: '-1' });
  play.hidden = true;
  const slotList = made('ol', { 'aria-label': 'Slots' });
  const slotOf = [];
  for (let slot = firstSlot; slot <= lastSlot; ++slot) {
    slotOf[slot] = made('li', {}, `slot ${slot}: empty`);
    slotList.append(slotOf[slot]);
  }
  const volume = made('div', { role: 'slider', id: 'access-volume', tabindex: '-1', 'aria-label': 'Volume',
    'aria-valuemin': '0', 'aria-valuemax': '100', 'aria-valuenow': '50' });
  const quit = made('button', { type: 'button', id: 'access-quit', tabindex: '-1' }, 'Quit');
  const solved = made('p', { id: 'access-solved' }, 'SOLVED!');
  solved.hidden = true;
  const said = made('div', { id: 'access-said', 'aria-live': 'polite' });
  root.append(help, rows, play, slotList, solved, volume, quit, said);
  stage.append(root);
  // The drawn texts, there to be selected, would read as loose letters: the structure
  // says what they show.
  stage.querySelector('#texts').setAttribute('aria-hidden', 'true');

  // The element that stands for the game's focus.
  const elementOf = (stop, row) => (stop === stopOf.palette ? rowOf[row] : stop === stopOf.playing ? play
    : stop === stopOf.knob ? volume : quit);
  const stopAt = (e) => {
    const row = rowOf.indexOf(e);
    if (row > 0) return [stopOf.palette, row];
    return [e === play ? stopOf.playing : e === volume ? stopOf.knob : e === quit ? stopOf.quit : stopOf.none, 0];
  };

  let shown = null;
  let slotSaid = null;
  const holds = (w, slot) => (w.slots[slot - firstSlot] ? motifWords(w.slots[slot - firstSlot]) : 'empty');
  function update() {
    const w = words();
    const [stop, row, slot] = w.focus;
    const lines = [...w.said];
    // The column marker moved: where it stands, and what that slot holds.
    if ((stop === stopOf.palette || stop === stopOf.playing) && slotSaid !== null && slot !== slotSaid
      && root.contains(document.activeElement)) lines.unshift(`slot ${slot}: ${holds(w, slot)}`);
    slotSaid = slot;
    if (lines.length) said.textContent = lines.join('. ');
    const key = JSON.stringify([w.slots, w.level, w.focus, w.highlighted, w.solved]);
    if (key === shown) return;
    shown = key;
    for (let s = firstSlot; s <= lastSlot; ++s) slotOf[s].textContent = `slot ${s}: ${holds(w, s)}`;
    for (let k = 1; k <= motifs; ++k) rowOf[k].setAttribute('aria-selected', String(k === row));
    solved.hidden = !w.solved;
    play.hidden = w.highlighted < 2;
    if (!play.hidden) play.textContent = `Play ${motifWords(w.highlighted)} from slot ${slot}`;
    volume.setAttribute('aria-valuenow', String(Math.round(w.knob * 100) / 100));
    // Until the level display's first update, the knob's place says the level.
    volume.setAttribute('aria-valuetext', w.level || String(Math.round(w.knob)));
    // One element takes Tab: the one of the game's focus.
    const current = elementOf(stop, row);
    for (const e of [...rowOf.slice(1), play, volume, quit]) e.tabIndex = e === current ? 0 : -1;
    if (root.contains(document.activeElement) && document.activeElement !== current) current.focus();
  }

  root.addEventListener('keydown', (e) => {
    if (e.ctrlKey || e.altKey || e.metaKey) return;
    let which = keys[e.key];
    if (e.key === 'Tab') which = e.shiftKey ? keyOf.backTab : keyOf.tab;
    if (presses.has(e.key)) {
      if (e.repeat) { e.preventDefault(); return; }
      which = keyOf.activate;
    }
    if (which === undefined) return;
    if (game.key(which) & game.taken) e.preventDefault();
    update();
  });
  // A screen reader may press a button without a key.
  for (const button of [play, quit]) {
    button.addEventListener('click', (e) => {
      if (e.detail !== 0) return;
      game.focus(...stopAt(button));
      game.key(keyOf.activate);
      update();
    });
  }
  root.addEventListener('focusin', (e) => { game.focus(...stopAt(e.target)); update(); });
  root.addEventListener('focusout', (e) => { if (!root.contains(e.relatedTarget)) game.focus(stopOf.none, 0); });

  // The player's setting for motion, as it is and as it changes.
  const still = window.matchMedia('(prefers-reduced-motion: reduce)');
  const follow = () => tv._tv_still_pointer(still.matches ? 1 : 0);
  still.addEventListener('change', follow);
  follow();

  update();
  return { update };
}
