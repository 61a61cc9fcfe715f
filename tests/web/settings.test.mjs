// The settings blob leaves the page exactly as the host stores it (the effect's SaveSettings), a
// dropped blob loads as the host restores a preset (a new effect with the same seed reads it),
// the link written after it plays the same frames whatever speed the blob holds, and a saved PNG
// holds the frame, read back by Chromium's own decoder.
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';

import {
  PageSession,
  colorParts,
  downloadBytes,
  dropFile,
  expectQuery,
  frameHash,
  hexRgb,
  readGolden,
  step,
  waitForStill,
} from './support/page_session.mjs';

let session;
before(async () => {
  session = await PageSession.open();
});
after(async () => {
  await session?.close();
});

// The blob's layout: enabled, colour 0x00RRGGBB, speed, four bytes each, least significant first.
function blob(enabled, color, speed) {
  const bytes = Buffer.alloc(12);
  bytes.writeUInt32LE(enabled, 0);
  bytes.writeUInt32LE(color, 4);
  bytes.writeInt32LE(speed, 8);
  return bytes;
}

const DOWNLOADS = [
  { query: '', bytes: blob(1, 0xffffff, 6) },
  { query: '&speed=11&color=ff8000', bytes: blob(1, 0xff8000, 11) },
  { query: '&speed=19&color=0000fe&enabled=0', bytes: blob(0, 0x0000fe, 19) },
  { query: '&speed=1&color=000001&fade=1&bg=ffffff', bytes: blob(1, 0x000001, 1) },
];

test('the downloaded settings are the 12 bytes the host stores', async () => {
  for (const { query, bytes } of DOWNLOADS) {
    const page = await session.load(`?seed=2&size=64x48${query}&frame=3`);
    await waitForStill(page, 3);
    const download = await downloadBytes(page, '#save-settings');
    assert.equal(download.name, 'vek-settings.bin');
    assert.equal(download.bytes.toString('hex'), bytes.toString('hex'), query);
    assert.deepEqual(page.faults, [], query);
    await page.close();
  }
});

test('a dropped blob loads: the golden run it came from follows, top byte and all', async () => {
  // This run's colour carries a top byte that only a blob can give; the blob keeps it.
  const run = readGolden('four_transforms_320x240_speed19.txt');
  assert.notEqual(colorParts(run.color).top, 0);
  const page = await session.load(`?seed=${run.seed}&size=${run.width}x${run.height}&frame=0`);
  await waitForStill(page, 0);
  await dropFile(page, 'preset.bin', run.settings);
  await page.waitForFunction((speed) => document.getElementById('speed').value === String(speed), run.speed);
  assert.equal(await page.inputValue('#color'), `#${hexRgb(run.color)}`);
  assert.equal(await page.isChecked('#enabled'), true);
  assert.equal(await page.isVisible('#message'), false);
  for (let frame = 0; frame < 3; frame += 1) {
    await step(page);
    assert.equal(await frameHash(page, run.color), run.hashes[frame], `frame ${frame}`);
  }
  const saved = await downloadBytes(page, '#save-settings');
  assert.equal(saved.bytes.toString('hex'), run.settings.toString('hex'));
  assert.deepEqual(page.faults, []);
});

test('a blob chosen with the file button loads the same way', async () => {
  const page = await session.load('?seed=8&size=64x48&frame=0');
  await waitForStill(page, 0);
  await page.setInputFiles('#load-settings', {
    name: 'chosen.bin',
    mimeType: 'application/octet-stream',
    buffer: blob(1, 0x123456, 15),
  });
  await page.waitForFunction(() => document.getElementById('speed').value === '15');
  assert.equal(await page.inputValue('#color'), '#123456');
  await expectQuery(page, /speed=15&color=123456/);
  assert.deepEqual(page.faults, []);
});

// Speeds a blob may hold outside the panel's 1..19: the speed the morph runs at, as the speed field
// and the link show it, and what the message says.
const STORED_SPEEDS = [
  { stored: -1, runs: -1, message: /stores speed -1, which the panel would not take \(it takes 1 to 19\)/ },
  { stored: 257, runs: 257, message: /stores speed 257, which the panel would not take/ },
  { stored: -32768, runs: -32768, message: /stores speed -32768, which the panel would not take/ },
  { stored: 0, runs: 6, message: /stores speed 0, which the effect runs at 6/ },
  // Only the low 16 bits count: 0x00010005 is speed 5, which the panel takes.
  { stored: 0x00010005, runs: 5, message: null },
];
const STEPS = 6;

test('after a blob with any speed, the link plays the same frames, and says the speed that runs', async () => {
  for (const { stored, runs, message } of STORED_SPEEDS) {
    const page = await session.load('?seed=8&size=160x120&frame=0');
    await waitForStill(page, 0);
    await dropFile(page, 'preset.bin', blob(1, 0x40c0ff, stored));
    await page.waitForFunction((runs) => document.getElementById('speed').value === String(runs), runs);
    if (message) {
      assert.match(await page.textContent('#message'), message, String(stored));
    } else {
      assert.equal(await page.isVisible('#message'), false, String(stored));
    }
    for (let frame = 0; frame < STEPS; frame += 1) await step(page);
    const link = await expectQuery(page, new RegExp(`^\\?seed=8&speed=${runs}&color=40c0ff&.*frame=${STEPS}$`));
    const shown = await frameHash(page);

    const again = await session.load(link);
    await waitForStill(again, STEPS);
    assert.equal(await frameHash(again), shown, `speed ${stored}`);
    assert.equal(await again.inputValue('#speed'), String(runs), String(stored));
    assert.equal(await again.isVisible('#message'), false, String(stored));
    await expectQuery(again, link);
    assert.deepEqual([...page.faults, ...again.faults], [], String(stored));
    await page.close();
    await again.close();
  }
});

// Blobs of other lengths: the effect takes each field whose four bytes are all there.
const ODD_BLOBS = [
  { name: 'empty', bytes: Buffer.alloc(0), enabled: true, color: '#ffffff', speed: '6' },
  { name: 'enabled only', bytes: blob(0, 0x00ff00, 3).subarray(0, 5), enabled: false, color: '#ffffff', speed: '6' },
  { name: 'no speed', bytes: blob(1, 0x00ff00, 3).subarray(0, 11), enabled: true, color: '#00ff00', speed: '6' },
  { name: 'trailing bytes', bytes: Buffer.concat([blob(1, 0x0000ff, 9), Buffer.alloc(500, 7)]), enabled: true, color: '#0000ff', speed: '9' },
];

test('a dropped file of another length loads what it holds, with a message', async () => {
  for (const { name, bytes, enabled, color, speed } of ODD_BLOBS) {
    const page = await session.load('?seed=8&size=64x48&speed=12&color=abcdef&frame=0');
    await waitForStill(page, 0);
    await dropFile(page, `${name}.bin`, bytes);
    await page.waitForSelector('#message:not([hidden])');
    assert.match(await page.textContent('#message'), new RegExp(`has ${bytes.length} bytes, not 12`), name);
    assert.equal(await page.isChecked('#enabled'), enabled, name);
    assert.equal(await page.inputValue('#color'), color, name);
    assert.equal(await page.inputValue('#speed'), speed, name);
    await step(page);
    assert.deepEqual(page.faults, [], name);
    await page.close();
  }
});

test('a saved PNG decodes to the frame on the canvas', async () => {
  const page = await session.load('?seed=6&size=300x200&color=40c0ff&bg=101010&frame=25');
  await waitForStill(page, 25);
  const png = await downloadBytes(page, '#save-png');
  assert.equal(png.name, 'vek-6-25.png');
  assert.equal(png.bytes.subarray(1, 4).toString(), 'PNG');
  const shown = await frameHash(page);
  const decoded = await page.evaluate(async (bytes) => {
    const image = await createImageBitmap(new Blob([new Uint8Array(bytes)], { type: 'image/png' }));
    view.width = image.width;
    view.height = image.height;
    view.getContext('2d').drawImage(image, 0, 0);
    return [image.width, image.height];
  }, [...png.bytes]);
  assert.deepEqual(decoded, [300, 200]);
  assert.equal(await frameHash(page), shown);
  assert.deepEqual(page.faults, []);
});
