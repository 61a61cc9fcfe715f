// What leaves the page to be shared: "Copy link" puts into the real clipboard the link that
// reproduces the picture, and "Record" saves the canvas as a WebM named by its seed, which
// ffprobe and ffmpeg read back at the frame's size, showing the picture.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import { after, before, test } from 'node:test';

import { ARTEFACTS_DIR, PageSession, expectQuery, frameHash, waitForStill } from './support/page_session.mjs';

const FFPROBE = process.env.VEK_FFPROBE;
const FFMPEG = process.env.VEK_FFMPEG;
// A recording long enough for many frames, short enough for a quick test.
const RECORD_MS = 1500;
// The page's recording lengths that the tests choose: until stopped, and its shortest.
const UNTIL_STOPPED = '0';
const SHORTEST_SECONDS = 5;

let session;
before(async () => {
  session = await PageSession.open();
  await session.context.grantPermissions(['clipboard-read', 'clipboard-write'], { origin: session.origin });
});
after(async () => {
  await session?.close();
});

const clipboardText = (page) => page.evaluate(() => navigator.clipboard.readText());

test('Copy link copies the link of what is shown, and the link reproduces it', async () => {
  const page = await session.load('?seed=77&size=200x150&color=12ab9f&speed=9&frame=20');
  await waitForStill(page, 20);
  await page.click('#copy-link');
  await page.waitForSelector('#copy-link:text("Link copied")');
  const link = await clipboardText(page);
  assert.equal(new URL(link).search, '?seed=77&speed=9&color=12ab9f&bg=000000&size=200x150&frame=20');
  assert.equal(await page.isVisible('#message'), false);
  const again = await session.context.newPage();
  await again.goto(link);
  await waitForStill(again, 20);
  assert.equal(await frameHash(again), await frameHash(page));
  await again.close();

  // Settings changed a moment ago, sooner than the URL is rewritten, are in the link at once; as
  // they changed after the first frame, the message says that the link replays them from there.
  await page.keyboard.press('ArrowUp');
  await page.keyboard.press('f');
  await page.click('#copy-link');
  await page.waitForSelector('#message:not([hidden])');
  const changed = await clipboardText(page);
  assert.equal(changed, await page.evaluate(() => location.href));
  assert.equal(new URL(changed).search, '?seed=77&speed=10&color=12ab9f&bg=000000&fade=1&size=200x150&frame=20');
  assert.equal(
    await page.textContent('#message'),
    "The link plays today's settings from the first frame: what changed from frame 20 on is not in it, so " +
      'its frame 20 may look different from this one.',
  );
  // A new effect has nothing changed on the way: the note goes.
  await page.keyboard.press('r');
  await page.waitForSelector('#message', { state: 'hidden' });
  assert.deepEqual(page.faults, []);
});

test('a refused clipboard gets the link in the message, which goes once a copy works', async () => {
  const refuse = () => {
    const write = navigator.clipboard.writeText.bind(navigator.clipboard);
    window.refuseClipboard = true;
    navigator.clipboard.writeText = (text) =>
      window.refuseClipboard ? Promise.reject(new DOMException('Write permission denied.', 'NotAllowedError')) : write(text);
  };
  const page = await session.load('?seed=4&size=64x48&frame=1', { init: refuse });
  await waitForStill(page, 1);
  await page.click('#copy-link');
  await page.waitForSelector('#message:not([hidden])');
  const link = await page.evaluate(() => location.href);
  assert.equal(
    await page.textContent('#message'),
    `The link could not be copied (Write permission denied.); here it is: ${link}`,
  );
  await page.evaluate(() => {
    window.refuseClipboard = false;
  });
  await page.click('#copy-link');
  await page.waitForSelector('#message', { state: 'hidden' });
  assert.equal(await clipboardText(page), link);
  assert.deepEqual(page.faults, []);
});

// The recording's download, kept in the artefacts folder so that a failure leaves it to look at.
async function recording(page, finish, keptAs) {
  const [download] = await Promise.all([page.waitForEvent('download', { timeout: 60000 }), finish()]);
  fs.mkdirSync(ARTEFACTS_DIR, { recursive: true });
  const file = path.join(ARTEFACTS_DIR, keptAs);
  await download.saveAs(file);
  return { name: download.suggestedFilename(), file };
}

// What ffprobe reads of a video: its container, its stream and every frame's size and time.
function probe(file) {
  const output = execFileSync(FFPROBE, [
    '-v', 'error',
    '-show_entries', 'format=format_name:stream=codec_name,width,height:frame=width,height,pts_time',
    '-of', 'json',
    file,
  ]).toString();
  const { format, streams, frames } = JSON.parse(output);
  return {
    format: format.format_name,
    codec: streams[0].codec_name,
    size: `${streams[0].width}x${streams[0].height}`,
    frameSizes: [...new Set(frames.map((frame) => `${frame.width}x${frame.height}`))],
    frames: frames.length,
    seconds: Math.max(...frames.map((frame) => Number(frame.pts_time))),
  };
}

// The last frame ffmpeg decodes, as grey levels: how many of its pixels are lit.
function litPixelsOfLastFrame(file, width, height) {
  const gray = execFileSync(FFMPEG, ['-v', 'error', '-i', file, '-f', 'rawvideo', '-pix_fmt', 'gray', '-'], {
    maxBuffer: 1 << 30,
  });
  const last = gray.subarray(gray.length - width * height);
  const LIT = 64; // well above a lossy codec's noise around black
  return last.filter((level) => level > LIT).length;
}

test('Record until stopped: a WebM of the frame\'s size, named by the seed, showing the picture', async () => {
  const page = await session.load('?seed=10&size=320x240&color=ff8000');
  await page.selectOption('#record-length', UNTIL_STOPPED);
  await page.click('#record');
  await page.waitForSelector('#record:text("Stop recording")');
  await page.waitForTimeout(RECORD_MS);
  const video = await recording(page, () => page.click('#record'), 'web-recording.webm');
  assert.equal(video.name, 'vek-seed-10.webm');
  const probed = probe(video.file);
  console.log(`${video.file}: ${JSON.stringify(probed)}`);
  assert.equal(probed.format, 'matroska,webm');
  assert.match(probed.codec, /^vp[89]$/);
  assert.equal(probed.size, '320x240');
  assert.deepEqual(probed.frameSizes, ['320x240']);
  assert.ok(probed.frames >= 2, `${probed.frames} frames`);
  const lit = litPixelsOfLastFrame(video.file, 320, 240);
  assert.ok(lit > 0 && lit < (320 * 240) / 2, `${lit} lit pixels`);
  assert.equal(await page.textContent('#record'), 'Record');
  assert.deepEqual(page.faults, []);
});

test('Record for a length stops by itself', async () => {
  const page = await session.load('?seed=11&size=96x64');
  await page.selectOption('#record-length', String(SHORTEST_SECONDS));
  const started = Date.now();
  const video = await recording(page, () => page.click('#record'), 'web-recording-timed.webm');
  assert.ok(Date.now() - started >= SHORTEST_SECONDS * 1000);
  assert.equal(video.name, 'vek-seed-11.webm');
  const probed = probe(video.file);
  console.log(`${video.file}: ${JSON.stringify(probed)}`);
  assert.equal(probed.size, '96x64');
  // Frames from most of the length: a loaded machine may paint the first ones late.
  assert.ok(probed.seconds > SHORTEST_SECONDS / 2, `frames up to ${probed.seconds} s`);
  assert.equal(await page.textContent('#record'), 'Record');
  assert.deepEqual(page.faults, []);
});

test('a recording keeps one frame size: the window waits for it, a chosen size ends it', async () => {
  // Following the window: the frame keeps its size while recording, and follows once it ends.
  const followed = await session.load('?seed=12');
  const sizeOf = (page) => page.evaluate(() => `${view.width}x${view.height}`);
  const first = await sizeOf(followed);
  await followed.selectOption('#record-length', UNTIL_STOPPED);
  await followed.click('#record');
  await followed.waitForTimeout(RECORD_MS / 2);
  await followed.setViewportSize({ width: 800, height: 500 });
  await followed.waitForTimeout(RECORD_MS / 2);
  assert.equal(await sizeOf(followed), first);
  const whole = await recording(followed, () => followed.click('#record'), 'web-recording-followed.webm');
  assert.deepEqual(probe(whole.file).frameSizes, [first]);
  await followed.waitForFunction((first) => `${view.width}x${view.height}` !== first, first);

  // A size chosen in the panel ends the recording, saved at the size it had, and says so.
  const fixed = await session.load('?seed=13&size=160x120');
  await fixed.selectOption('#record-length', UNTIL_STOPPED);
  await fixed.click('#record');
  await fixed.waitForTimeout(RECORD_MS);
  const ended = await recording(
    fixed,
    async () => {
      await fixed.fill('#width', '200');
      await fixed.dispatchEvent('#width', 'change');
    },
    'web-recording-resized.webm',
  );
  assert.deepEqual(probe(ended.file).frameSizes, ['160x120']);
  assert.equal(
    await fixed.textContent('#message'),
    'The recording ended when the frame changed to 200x120; vek-seed-13.webm holds what came before.',
  );
  await expectQuery(fixed, /size=200x120/);
  assert.deepEqual([...followed.faults, ...fixed.faults], []);
});
