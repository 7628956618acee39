// access_cases.mjs: the page from the keyboard and through assistive technology, the cases
// that page_test.mjs runs in every engine: a keyboard-only solve, the structure beside
// the canvas as the browser hands it on (its accessibility tree where the driver reads
// one), the live region's words during a solve, the user's setting for motion, and
// axe-core's checks at start, during a chain and solved.
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { join } from 'node:path';

// `h`: page_test.mjs's helpers: openPage, bounds, target, place, until.
export function accessCases(h) {
  const { openPage, bounds, target, place, until } = h;

  // A row's place in the palette: its rank by height among the rows of the target and wit.
  const rowY = Object.fromEntries(['wit', ...new Set(target)].map((m) => [m, bounds(`motieven.${m}`)[1]]));
  const rowOf = (motif) => Object.values(rowY).filter((y) => y < rowY[motif]).length + 1;

  // The keys that place the target arrangement from slot 21 down to slot 2, from the
  // palette's first row at slot 2.
  function solvingKeys() {
    const keys = [];
    let row = 1, slot = 2;
    const walk = (from, to, back, on) => { for (let i = from; i !== to; i += Math.sign(to - from)) keys.push(to > from ? on : back); };
    for (let i = target.length - 1; i >= 0; --i) {
      walk(row, rowOf(target[i]), 'ArrowUp', 'ArrowDown');
      walk(slot, i + 2, 'ArrowLeft', 'ArrowRight');
      keys.push('Enter');
      row = rowOf(target[i]);
      slot = i + 2;
    }
    return keys;
  }

  // Every text that the live region took, in order.
  const listen = (page) => page.evaluate(() => {
    const region = document.getElementById('access-said');
    window.triveloSaid = [];
    new MutationObserver(() => window.triveloSaid.push(region.textContent))
      .observe(region, { childList: true, characterData: true, subtree: true });
  });
  const heard = (page) => page.evaluate(() => window.triveloSaid);
  const active = (page) => page.evaluate(() => document.activeElement && document.activeElement.id);

  // The structure as the page gives it: role, name and value of each part, read from the
  // DOM in every engine.
  const structure = (page) => page.evaluate(() => {
    const q = (s) => document.querySelector(s);
    return {
      rows: [...document.querySelectorAll('#access [role=listbox][aria-label=Motifs] [role=option]')].map((o) => o.textContent),
      slots: [...document.querySelectorAll('#access ol[aria-label=Slots] li')].map((li) => li.textContent),
      slider: [q('#access-volume').getAttribute('role'), q('#access-volume').getAttribute('aria-label'),
        q('#access-volume').getAttribute('aria-valuenow'), q('#access-volume').getAttribute('aria-valuetext')],
      button: [q('#access-quit').tagName, q('#access-quit').textContent],
      solved: !q('#access-solved').hidden,
      live: q('#access-said').getAttribute('aria-live'),
      textsHidden: q('#texts').getAttribute('aria-hidden'),
    };
  });

  // The browser's own tree, where the driver reads it: the nodes a screen reader gets.
  async function tree(page) {
    if (!page.tree) return null;
    const nodes = [];
    const walk = (n) => { if (n) { nodes.push(n); (n.children || []).forEach(walk); } };
    walk(await page.tree());
    return nodes;
  }
  function checkTree(nodes, solved) {
    if (!nodes) return;
    const find = (role, name) => nodes.find((n) => n.role === role && (name === undefined || n.name === name));
    const options = nodes.filter((n) => n.role === 'option').map((n) => n.name);
    assert.equal(options.length, 12, `the tree's motifs: ${options}`);
    assert.ok(options.includes('red, four-pointed star'), `the tree's motifs: ${options}`);
    assert.ok(find('listbox', 'Motifs'), 'no list box of the motifs in the tree');
    const slider = find('slider', 'Volume');
    assert.ok(slider, 'no volume slider in the tree');
    assert.ok(find('button', 'Quit'), 'no quit button in the tree');
    const slots = nodes.filter((n) => /^slot \d+: /.test(n.name || '')).map((n) => n.name);
    assert.equal(new Set(slots).size, 20, `the tree's slots: ${slots}`);
    assert.equal(!!nodes.find((n) => n.name === 'SOLVED!'), solved, 'SOLVED! in the tree');
    // The drawn texts are not read as loose letters.
    assert.ok(!nodes.some((n) => n.role === 'StaticText' && n.name === 'S'), 'a label\'s letter is read');
    assert.deepEqual([slider.value, slider.valuemin, slider.valuemax], [50, 0, 100], `the slider in the tree: ${JSON.stringify(slider)}`);
    return { options, slider: [slider.name, slider.value], slots, solved };
  }

  async function axe(page, when) {
    const source = readFileSync(join(process.env.TRIVELO_DRIVERS || '.', 'axe-core', 'axe.min.js'), 'utf8');
    // A function made of the script: the drivers hand it to the page as their own, which
    // the page's content policy lets run.
    // eslint-disable-next-line no-new-func
    await page.evaluate(new Function(source));
    const violations = await page.evaluate(async () => (await window.axe.run(document)).violations
      .map((v) => `${v.id} (${v.impact}): ${v.nodes.map((n) => n.target.join(' ')).join(', ')}`));
    console.log(`axe ${when}: ${violations.length} violations${violations.length ? `: ${violations.join('; ')}` : ''}`);
    assert.deepEqual(violations, [], `axe-core ${when}`);
  }

  const solvedDrawn = (page) => page.waitFor(() => [...document.querySelectorAll('#texts span')]
    .some((s) => s.textContent === 'SOLVED!'), null, 10000, 'the target arrangement did not show SOLVED!');

  return {
    // From Tab onto the game to SOLVED! with keys alone; the structure and the live
    // region follow; End takes the volume to its top; the game leaves Tab past quit to
    // the browser; Enter on quit ends the game.
    async keys() {
      const page = await openPage();
      const start = await structure(page);
      assert.equal(start.rows.length, 12);
      assert.equal(start.rows[rowOf('rood') - 1], 'red, four-pointed star');
      assert.equal(start.rows[0], 'white, cross: empties a slot');
      assert.deepEqual(start.slots, Array.from({ length: 20 }, (_, i) => `slot ${i + 2}: empty`));
      assert.deepEqual(start.slider, ['slider', 'Volume', '50', '50']);
      assert.deepEqual(start.button, ['BUTTON', 'Quit']);
      assert.deepEqual([start.solved, start.live, start.textsHidden], [false, 'polite', 'true']);
      const startTree = checkTree(await tree(page), false);
      if (startTree) console.log(`tree at start: ${JSON.stringify(startTree)}`);

      await listen(page);
      await page.press('Tab');
      await until(async () => await active(page) === 'access-row-1', 'Tab did not come onto the first motif');
      for (const key of solvingKeys()) await page.press(key);
      await solvedDrawn(page);
      await until(async () => (await heard(page)).some((t) => t.includes('SOLVED!')), 'the live region never said SOLVED!');
      const said = await heard(page);
      console.log(`live region: ${JSON.stringify(said)}`);
      // Each placement in its slot, in the order made: the target's colours from slot 21 down.
      const placed = said.flatMap((t) => [...t.matchAll(/([a-z ]+) placed in slot (\d+)/g)].map((m) => [m[1], +m[2]]));
      assert.deepEqual(placed.map(([, slot]) => slot), target.map((_, i) => i + 2).reverse(), said.join(' | '));
      assert.deepEqual(placed.map(([colour, slot]) => `${colour}, ${start.rows[rowOf(target[slot - 2]) - 1].split(', ')[0]}`),
        placed.map(([colour]) => `${colour}, ${colour}`), said.join(' | '));
      assert.ok(said.includes('SOLVED!') || said.some((t) => t.endsWith('SOLVED!')), said.join(' | '));
      await until(async () => (await heard(page)).some((t) => /slot 3 playing/.test(t)), 'the live region never said slot 3 playing');

      const solved = await structure(page);
      assert.ok(solved.solved, 'the structure does not say SOLVED!');
      assert.deepEqual(solved.slots, target.map((m, i) => `slot ${i + 2}: ${start.rows[rowOf(m) - 1]}`));
      const solvedTree = checkTree(await tree(page), true);
      if (solvedTree) console.log(`tree solved: ${JSON.stringify(solvedTree)}`);

      await page.press('Tab');
      assert.equal(await active(page), 'access-play');
      await page.press('Tab');
      assert.equal(await active(page), 'access-volume');
      await page.press('End');
      await until(async () => (await structure(page)).slider[2] === '100', 'End did not take the volume to 100');
      await page.press('Tab');
      assert.equal(await active(page), 'access-quit');
      // The game leaves that Tab to the browser, which moves on to what follows the page
      // (or, in a browser with nothing around the page, may come round to it again).
      await page.evaluate(() => window.addEventListener('keydown', (e) => { window.triveloTabTaken = e.defaultPrevented; }));
      await page.press('Tab');
      await until(async () => await page.evaluate(() => window.triveloTabTaken === false), 'the game took the Tab past quit');

      // Enter on quit ends the game: the page closes itself or says so.
      await page.evaluate(() => document.getElementById('access-quit').focus());
      await page.press('Enter').catch(() => {}); // a page that closes itself may take the driver's answer with it
      await until(async () => {
        if (page.isClosed() || (page.windowGone && await page.windowGone())) return true;
        try { return await page.evaluate(() => !document.getElementById('ended').hidden); } catch { return true; }
      }, 'Enter on quit did not end the game');
    },

    // With less motion asked for, the pointer moves on from slot to slot but its picture
    // stays the same while a fragment sounds. Where the driver cannot ask, the case says so.
    async motion() {
      const page = await openPage();
      if (!page.reduceMotion) {
        console.log('motion: this engine\'s driver cannot set the user\'s setting for motion; not checked here');
        return;
      }
      // The pictures of the pointer while slot `slot` plays, once it stands there.
      const pictures = async (slot) => {
        await page.waitFor((s) => document.getElementById('access-said').textContent.includes(`slot ${s} playing`), slot,
          10000, `slot ${slot} never played`);
        return page.evaluate(async () => {
          const seen = new Set();
          for (let i = 0; i < 30; ++i) {
            seen.add(JSON.stringify(window.trivelo.renderer.layers[2]));
            await new Promise((done) => setTimeout(done, 20));
          }
          return seen.size;
        });
      };
      await place(page, 'rood', 6);
      const hops = await pictures(6);
      assert.ok(hops > 3, `the pointer does not hop without the setting (${hops} pictures)`);
      await page.reduceMotion();
      await place(page, 'rood', 8);
      assert.equal(await pictures(8), 1, 'the pointer hops with less motion asked for');
    },

    // axe-core finds nothing at start, while a chain plays with the keyboard's focus on
    // the game, and solved.
    async axe() {
      const page = await openPage();
      await axe(page, 'at start');
      await page.press('Tab');
      await place(page, 'rood', 4);
      await place(page, 'lichtgroen', 3);
      await page.waitFor(() => window.trivelo.renderer.layers[2].length, null, 10000, 'the chain shows no pointer');
      await axe(page, 'during a chain');
      for (let i = 0; i < target.length; ++i) await place(page, target[i], i + 2);
      await solvedDrawn(page);
      await axe(page, 'solved');
    },
  };
}
