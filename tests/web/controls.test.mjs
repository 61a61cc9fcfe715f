// The panel's controls act on the running effect as the configuration panel does: a colour
// reaches the next frame's pixels without moving them, the enable box stops and resumes the
// drawing where it was, and an accepted speed changes the morph from the next frame on while a
// refused one changes nothing. Every key does what the key help says, a message goes once its
// value is set right, and every number field shows its widest value.
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';

import {
  PageSession,
  downloadBytes,
  drawnPixels,
  expectQuery,
  frameHash,
  step,
  waitForStill,
} from './support/page_session.mjs';

const RUN = '?seed=3&size=320x240';
const STILL = 10;

let session;
let reference; // the uninterrupted run's frames STILL + 1 and STILL + 2
before(async () => {
  session = await PageSession.open();
  const page = await session.load(`${RUN}&frame=${STILL + 1}`);
  await waitForStill(page, STILL + 1);
  const next = { hash: await frameHash(page), pixels: await drawnPixels(page) };
  await step(page);
  reference = { next, afterNext: await frameHash(page) };
  await page.close();
});
after(async () => {
  await session?.close();
});

async function openStill(query = RUN) {
  const page = await session.load(`${query}&frame=${STILL}`);
  await waitForStill(page, STILL);
  return page;
}

async function chooseColor(page, value) {
  await page.$eval(
    '#color',
    (input, value) => {
      input.value = value;
      input.dispatchEvent(new Event('input'));
    },
    value,
  );
}

async function enterSpeed(page, value) {
  await page.fill('#speed', value);
  await page.dispatchEvent('#speed', 'change');
}

test('a chosen colour draws the next frame in that colour, on the same pixels', async () => {
  const page = await openStill();
  await chooseColor(page, '#00ff00');
  await step(page);
  const pixels = await drawnPixels(page);
  assert.equal(pixels.mask, reference.next.pixels.mask);
  assert.deepEqual(pixels.colors, [0x000000, 0x00ff00]);
  assert.deepEqual(reference.next.pixels.colors, [0x000000, 0xffffff]);
  await expectQuery(page, /color=00ff00/);
  assert.deepEqual(page.faults, []);
});

test('the enable box stops the drawing, and the morph resumes where it stopped', async () => {
  const page = await openStill();
  await page.uncheck('#enabled');
  await step(page);
  await step(page);
  assert.deepEqual((await drawnPixels(page)).colors, [0x000000]);
  await page.check('#enabled');
  await step(page);
  assert.equal(await frameHash(page), reference.next.hash);
  assert.deepEqual(page.faults, []);
});

test('an accepted speed moves the morph from the next frame, without restarting the effect', async () => {
  const page = await openStill();
  await enterSpeed(page, '19');
  await step(page);
  const changed = await frameHash(page);
  assert.notEqual(changed, reference.next.hash);
  assert.equal(await page.isVisible('#message'), false);

  // Inside a morph segment the drawn set is the segment's point at frame x speed: frame 11 at the
  // new speed is frame 11 of a run at that speed from the start, not a new effect's first frame.
  const fromStart = await openStill(`${RUN}&speed=19`);
  await step(fromStart);
  assert.equal(await frameHash(fromStart), changed);
  const restarted = await session.load(`${RUN}&speed=19&frame=1`);
  await waitForStill(restarted, 1);
  assert.notEqual(await frameHash(restarted), changed);
  assert.deepEqual([...page.faults, ...fromStart.faults, ...restarted.faults], []);
});

test('entering a speed and then the old one again leaves the morph as it was', async () => {
  const page = await openStill();
  await enterSpeed(page, '2');
  await enterSpeed(page, '6');
  await step(page);
  assert.equal(await frameHash(page), reference.next.hash);
  await step(page);
  assert.equal(await frameHash(page), reference.afterNext);
  assert.deepEqual(page.faults, []);
});

test('a speed outside 1..19 is ignored, as the panel ignores it, with a message', async () => {
  for (const typed of ['0', '20', '-4', '7.5', '']) {
    const page = await openStill();
    await enterSpeed(page, typed);
    assert.match(await page.textContent('#message'), /ignored: the panel takes 1 to 19/, typed);
    assert.equal(await page.inputValue('#speed'), '6', typed);
    await step(page);
    assert.equal(await frameHash(page), reference.next.hash, typed);
    assert.deepEqual(page.faults, [], typed);
    await page.close();
  }
});

test('the background and fade apply to the next frame', async () => {
  const page = await openStill();
  await page.$eval('#background', (input) => {
    input.value = '#204060';
    input.dispatchEvent(new Event('input'));
  });
  await step(page);
  const cleared = await drawnPixels(page, 0x204060);
  assert.equal(cleared.mask, reference.next.pixels.mask);
  assert.deepEqual(cleared.colors, [0x204060, 0xffffff]);

  await page.check('#fade');
  await step(page);
  // Old pixels fade towards the background, a step at a time, instead of vanishing.
  assert.ok((await drawnPixels(page, 0x204060)).colors.length > 2);
  assert.deepEqual(page.faults, []);
});

test('pause stops the frames, play resumes them, and the readout reports the engine', async () => {
  const page = await session.load(`${RUN}`);
  await page.waitForFunction(() => /^engine \d+\.\d\d ms\/frame · \d+ fps$/.test(readout.textContent));
  await page.click('#pause');
  await page.waitForSelector('#view[data-frame]');
  const stopped = Number(await page.getAttribute('#view', 'data-frame'));
  assert.ok(stopped > 0);
  assert.equal(await page.textContent('#pause'), 'Play');
  await page.waitForTimeout(300);
  assert.equal(Number(await page.getAttribute('#view', 'data-frame')), stopped);
  await expectQuery(page, new RegExp(`&frame=${stopped}$`));
  await page.click('#pause');
  assert.equal(await page.getAttribute('#view', 'data-frame'), null);
  await expectQuery(page, /^(?!.*frame=)/);
  assert.deepEqual(page.faults, []);
});

test('a fixed size resizes the frame, and full screen shows the stage alone', async () => {
  const page = await openStill();
  await page.fill('#width', '200');
  await page.fill('#height', '100');
  await page.dispatchEvent('#height', 'change');
  assert.deepEqual(await page.evaluate(() => [view.width, view.height]), [200, 100]);
  await expectQuery(page, /size=200x100/);
  await page.fill('#width', '9000');
  await page.dispatchEvent('#width', 'change');
  assert.match(await page.textContent('#message'), /Size 9000x100 ignored/);
  assert.deepEqual(await page.evaluate(() => [view.width, view.height]), [200, 100]);

  await page.selectOption('#size-mode', 'window');
  const followed = await page.evaluate(() => ({
    frame: [view.width, view.height],
    stage: [stage.clientWidth, stage.clientHeight].map((side) => Math.round(side * devicePixelRatio)),
  }));
  assert.deepEqual(followed.frame, followed.stage);
  await expectQuery(page, /^(?!.*size=)/);

  await page.click('#fullscreen');
  await page.waitForFunction(() => document.fullscreenElement?.id === 'stage');
  // The panel is out of sight: the F11 key (or a double click on the picture) leaves again.
  await page.keyboard.press('F11');
  await page.waitForFunction(() => document.fullscreenElement === null);
  await page.dblclick('#view');
  await page.waitForFunction(() => document.fullscreenElement?.id === 'stage');
  assert.deepEqual(page.faults, []);
});

test('a new seed starts a new effect with the same settings, on a clean frame', async () => {
  const page = await openStill(`${RUN}&color=ff0000&speed=9`);
  await page.click('#next-seed');
  await waitForStill(page, 0);
  assert.equal(await page.inputValue('#seed'), '4');
  assert.deepEqual((await drawnPixels(page)).colors, [0x000000]);
  await step(page);
  const fresh = await session.load('?seed=4&size=320x240&color=ff0000&speed=9&frame=1');
  await waitForStill(fresh, 1);
  assert.equal(await frameHash(page), await frameHash(fresh));
  await expectQuery(page, /^\?seed=4&speed=9&color=ff0000&/);
  assert.deepEqual([...page.faults, ...fresh.faults], []);
});

test('keys: Space pauses and plays, the right arrow steps one frame', async () => {
  const page = await openStill();
  await page.keyboard.press('ArrowRight');
  await waitForStill(page, STILL + 1);
  assert.equal(await frameHash(page), reference.next.hash);
  await page.keyboard.press(' ');
  await page.waitForSelector('#view:not([data-frame])');
  assert.equal(await page.textContent('#pause'), 'Pause');
  await page.keyboard.press(' ');
  await page.waitForSelector('#view[data-frame]');
  assert.equal(await page.textContent('#pause'), 'Play');
  assert.deepEqual(page.faults, []);
});

const isPlaying = async (page) => (await page.textContent('#pause')) === 'Pause';
const frameShown = (page) => page.getAttribute('#view', 'data-frame');
const keysShown = (page) => page.isVisible('#keys');
const fullScreen = (page) => page.evaluate(() => document.fullscreenElement?.id ?? null);
// What `read` gives once it gives `expected`, or at last after a few seconds: a key's work may end
// a moment later (full screen is the browser's to grant).
async function settled(read, expected) {
  const deadline = Date.now() + 5000;
  let value = await read();
  while (value !== expected && Date.now() < deadline) {
    await new Promise((resolve) => setTimeout(resolve, 50));
    value = await read();
  }
  return value;
}
const downloaded = async (page, key) => {
  const [download] = await Promise.all([page.waitForEvent('download'), page.keyboard.press(key)]);
  return download.suggestedFilename();
};

// Every key of the page, pressed on the still (seed 3, speed 6, paused at frame 10) or on another
// query, as the key help labels it, and what it does.
const KEY_CASES = [
  { label: 'Space', press: ' ', read: isPlaying, expect: true },
  { label: 'Right or .', press: 'ArrowRight', read: frameShown, expect: String(STILL + 1) },
  { label: 'Right or .', press: '.', read: frameShown, expect: String(STILL + 1) },
  { label: 'Up or +', press: 'ArrowUp', read: (page) => page.inputValue('#speed'), expect: '7' },
  { label: 'Up or +', press: '+', read: (page) => page.inputValue('#speed'), expect: '7' },
  { label: 'Up or +', press: '=', read: (page) => page.inputValue('#speed'), expect: '7' },
  { label: 'Up or +', press: 'ArrowUp', query: `${RUN}&speed=19`, read: (page) => page.inputValue('#speed'), expect: '19' },
  // From a stored blob's speed, into the panel's speeds.
  { label: 'Up or +', press: 'ArrowUp', query: `${RUN}&speed=-1`, read: (page) => page.inputValue('#speed'), expect: '1' },
  { label: 'Down or -', press: 'ArrowDown', read: (page) => page.inputValue('#speed'), expect: '5' },
  { label: 'Down or -', press: '-', read: (page) => page.inputValue('#speed'), expect: '5' },
  { label: 'Down or -', press: 'ArrowDown', query: `${RUN}&speed=257`, read: (page) => page.inputValue('#speed'), expect: '19' },
  { label: 'C', press: 'c', read: (page) => page.inputValue('#color'), expect: '#ff8000' },
  { label: 'C', press: 'Shift+C', query: `${RUN}&color=ff8000`, read: (page) => page.inputValue('#color'), expect: '#ff2040' },
  { label: 'E', press: 'e', read: (page) => page.isChecked('#enabled'), expect: false },
  { label: 'F', press: 'f', read: (page) => page.isChecked('#fade'), expect: true },
  { label: 'R', press: 'r', read: (page) => page.inputValue('#seed'), expect: '4' },
  { label: 'S', press: 's', act: (page) => downloaded(page, 's'), expect: 'vek-settings.bin' },
  { label: 'P', press: 'p', act: (page) => downloaded(page, 'p'), expect: `vek-3-${STILL}.png` },
  { label: 'H or ?', press: 'h', read: keysShown, expect: true },
  { label: 'H or ?', press: '?', read: keysShown, expect: true },
  { label: 'Escape', press: 'Escape', before: (page) => page.click('#show-keys'), read: keysShown, expect: false },
  { label: 'F11', press: 'F11', read: fullScreen, expect: 'stage' },
];

test('every key does what the key help says, and the help lists every key', async () => {
  for (const { label, press, query, before, read, act, expect } of KEY_CASES) {
    const page = await openStill(query);
    await before?.(page);
    const what = `${press} (${label})`;
    if (act) {
      assert.equal(await act(page), expect, what);
    } else {
      await page.keyboard.press(press);
      assert.equal(await settled(() => read(page), expect), expect, what);
    }
    assert.deepEqual(page.faults, [], what);
    await page.close();
  }
  const page = await openStill();
  await page.keyboard.press('?');
  const listed = await page.$$eval('#key-list dt', (terms) => terms.map((term) => term.textContent));
  assert.deepEqual(listed, [...new Set(KEY_CASES.map((entry) => entry.label))]);
  // The Keys button shows and hides the same help.
  await page.click('#show-keys');
  assert.equal(await keysShown(page), false);
  await page.click('#show-keys');
  assert.equal(await keysShown(page), true);
  assert.deepEqual(page.faults, []);
});

test('keys act once, over a focused button too; with Ctrl, Alt or Meta they are the browser\'s', async () => {
  const page = await openStill();
  // A focused button is not pressed by Space as well: one pause toggle, no extra step.
  await page.click('#step');
  await waitForStill(page, STILL + 1);
  await page.keyboard.press(' ');
  assert.equal(await isPlaying(page), true);
  await page.keyboard.press(' ');
  assert.equal(await isPlaying(page), false);
  for (const press of ['Control+e', 'Alt+e', 'Meta+e']) {
    await page.keyboard.press(press);
    assert.equal(await page.isChecked('#enabled'), true, press);
  }
  // Over a focused check box the keys still work; typed into a field, they are the field's.
  await page.click('#fade');
  await page.keyboard.press('e');
  assert.equal(await page.isChecked('#enabled'), false);
  await page.focus('#seed');
  await page.keyboard.press('r');
  assert.equal(await page.inputValue('#seed'), '3');
  assert.deepEqual(page.faults, []);
});

// Something wrong with a value, and setting it right: its message goes, and only its own.
const MESSAGE_CASES = [
  { name: 'a typed speed, then a good one', spoil: (page) => enterSpeed(page, '30'), fix: (page) => enterSpeed(page, '12') },
  { name: 'a typed speed, then the Up key', spoil: (page) => enterSpeed(page, '30'), fix: (page) => page.keyboard.press('ArrowUp') },
  { name: 'the URL\'s speed, then a typed one', query: '&speed=99999', fix: (page) => enterSpeed(page, '7') },
  { name: 'the URL\'s colour, then a chosen one', query: '&color=nonsense', fix: (page) => chooseColor(page, '#00ff00') },
  { name: 'the URL\'s colour, then the C key', query: '&color=nonsense', fix: (page) => page.keyboard.press('c') },
  { name: 'the URL\'s frame count, then pause', query: '&frame=-3', fix: (page) => page.click('#pause') },
  {
    name: 'a typed seed, then the next seed',
    spoil: async (page) => {
      await page.fill('#seed', '4294967296');
      await page.dispatchEvent('#seed', 'change');
    },
    fix: (page) => page.click('#next-seed'),
  },
  {
    name: 'a typed size, then a good one',
    spoil: async (page) => {
      await page.fill('#width', '9000');
      await page.dispatchEvent('#width', 'change');
    },
    fix: async (page) => {
      await page.fill('#width', '200');
      await page.dispatchEvent('#width', 'change');
    },
  },
];

test('a message goes once its value is set right, and the others stay', async () => {
  for (const { name, query = '', spoil, fix } of MESSAGE_CASES) {
    // The unknown parameter's message belongs to nothing the page can set: it stays throughout.
    const page = await session.load(`${RUN}&bogus=1${query}${query.includes('frame=') ? '' : `&frame=${STILL}`}`);
    await page.waitForSelector('#message:not([hidden])');
    await spoil?.(page);
    const lines = async () => (await page.textContent('#message')).split('\n');
    assert.equal((await lines()).length, 2, `${name}: ${await lines()}`);
    await fix(page);
    assert.deepEqual(await lines(), ['Unknown parameter "bogus" ignored.'], name);
    assert.deepEqual(page.faults, [], name);
    await page.close();
  }
});

test('every number field shows its widest value whole, on a desktop and on a phone', async () => {
  const WIDEST = { seed: '4294967295', speed: '-32768', width: '8192', height: '8192' };
  for (const viewport of [{ width: 1024, height: 700 }, { width: 360, height: 740 }]) {
    const page = await openStill();
    await page.setViewportSize(viewport);
    const cut = await page.evaluate((widest) => {
      return Object.entries(widest).flatMap(([id, value]) => {
        const input = document.getElementById(id);
        input.value = value;
        return input.scrollWidth > input.clientWidth ? [`${id}: ${input.scrollWidth} > ${input.clientWidth}`] : [];
      });
    }, WIDEST);
    assert.deepEqual(cut, [], `${viewport.width}x${viewport.height}`);
    assert.deepEqual(page.faults, []);
    await page.close();
  }
});
