// The panel's controls act on the running effect as the configuration panel does: a colour
// reaches the next frame's pixels without moving them, the enable box stops and resumes the
// drawing where it was, and an accepted speed changes the morph from the next frame on while a
// refused one changes nothing.
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';

import { PageSession, drawnPixels, expectQuery, frameHash, step, waitForStill } from './support/page_session.mjs';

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
  // The panel is out of sight: the F key (or a double click on the picture) leaves again.
  await page.keyboard.press('f');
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
