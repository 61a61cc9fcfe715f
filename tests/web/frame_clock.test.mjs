// The morph keeps the host's 60 frames a second (the module's rate) on any display: one frame per
// paint at 60 Hz (jitter included), every other paint at 120 Hz, two per paint at 30 Hz, and no
// backlog after a stall.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { test } from 'node:test';
import { pathToFileURL } from 'node:url';

import { PAGE_DIR } from './support/page_session.mjs';

const { FrameClock } = await import(pathToFileURL(path.join(PAGE_DIR, 'frame_clock.js')));
const { Engine } = await import(pathToFileURL(path.join(PAGE_DIR, 'engine.js')));
const { instance } = await WebAssembly.instantiate(fs.readFileSync(path.join(PAGE_DIR, 'vek.wasm')));
const HOST_RATE = new Engine(instance.exports).hostFrameRate;
const HOST_FRAME_RATE = HOST_RATE.numerator / HOST_RATE.denominator;

test('the module gives the host rate, 60 frames a second', () => {
  assert.deepEqual(HOST_RATE, { numerator: 60, denominator: 1 });
});

// Frames rendered over `seconds` of paints at `hz`, each paint time shifted by `jitter(i)` ms.
function framesOver(hz, seconds, jitter = () => 0) {
  const clock = new FrameClock(HOST_RATE);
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

test('a fractional rate paces the clock exactly: 30000/1001 is 29.97 frames a second', () => {
  const clock = new FrameClock({ numerator: 30000, denominator: 1001 });
  let total = 0;
  for (let i = 0; i < 60 * 100; i += 1) total += clock.framesDue((i * 1000) / 60);
  assert.ok(Math.abs(total - 2997) <= 1, `${total} frames in 100 s`);
});

test('after a stall the clock starts again instead of catching up', () => {
  const clock = new FrameClock(HOST_RATE);
  clock.framesDue(0);
  const afterStall = clock.framesDue(60000);
  assert.ok(afterStall <= 4, `${afterStall} frames after a minute's stall`);
  assert.equal(clock.framesDue(60000 + 1000 / HOST_FRAME_RATE), 1);
});
