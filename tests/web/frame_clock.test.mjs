// The morph keeps the host's 60 frames a second on any display: one frame per paint at 60 Hz
// (jitter included), every other paint at 120 Hz, two per paint at 30 Hz, and no backlog after a
// stall.
import assert from 'node:assert/strict';
import path from 'node:path';
import { test } from 'node:test';
import { pathToFileURL } from 'node:url';

import { PAGE_DIR } from './support/page_session.mjs';

const { FrameClock, HOST_FRAME_RATE } = await import(pathToFileURL(path.join(PAGE_DIR, 'frame_clock.js')));

// Frames rendered over `seconds` of paints at `hz`, each paint time shifted by `jitter(i)` ms.
function framesOver(hz, seconds, jitter = () => 0) {
  const clock = new FrameClock();
  const perPaint = [];
  for (let i = 0; i < hz * seconds; i += 1) perPaint.push(clock.framesDue((i * 1000) / hz + jitter(i)));
  return perPaint;
}

const sum = (list) => list.reduce((a, b) => a + b, 0);

test('the morph runs at the host rate whatever the display rate', () => {
  for (const hz of [30, 50, 60, 75, 120, 144, 240]) {
    const total = sum(framesOver(hz, 10));
    assert.ok(Math.abs(total - HOST_FRAME_RATE * 10) <= 1, `${hz} Hz: ${total} frames in 10 s`);
  }
});

test('a 60 Hz display with jittery paint times renders exactly one frame per paint', () => {
  const perPaint = framesOver(60, 5, (i) => ((i * 7919) % 9) - 4);
  assert.deepEqual([...new Set(perPaint)], [1]);
});

test('after a stall the clock starts again instead of catching up', () => {
  const clock = new FrameClock();
  clock.framesDue(0);
  const afterStall = clock.framesDue(60000);
  assert.ok(afterStall <= 4, `${afterStall} frames after a minute's stall`);
  assert.equal(clock.framesDue(60000 + 1000 / HOST_FRAME_RATE), 1);
});
