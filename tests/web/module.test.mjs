// The module's exports in node alone, for inputs the page never sends but a script could: every
// size, length and speed gets a defined outcome and nothing is written outside a buffer.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { beforeEach, test } from 'node:test';

import { PAGE_DIR } from './support/page_session.mjs';

const bytes = fs.readFileSync(path.join(PAGE_DIR, 'vek.wasm'));
let vek;
beforeEach(async () => {
  vek = (await WebAssembly.instantiate(bytes)).instance.exports;
  vek._initialize();
});

const settingsBuffer = () => new Uint8Array(vek.memory.buffer, vek.settings_bytes(), 12);
function savedSettings() {
  vek.save_settings();
  return Buffer.from(settingsBuffer()).toString('hex');
}

test('the module imports nothing', () => {
  assert.deepEqual(WebAssembly.Module.imports(new WebAssembly.Module(bytes)), []);
});

test('frames outside 1..8192 a side are refused, and the host then draws nothing', () => {
  assert.equal(vek.restart(1, 0), 1);
  for (const [width, height] of [[0, 1], [1, 0], [-1, 5], [8193, 1], [1, 8193], [65536, 65536], [2147483647, 2]]) {
    assert.equal(vek.resize(width, height), 0, `${width}x${height}`);
    assert.equal(vek.canvas_pixels(), 0, `${width}x${height}`);
    vek.prepare_frame();
    vek.render_frame();
  }
  assert.equal(vek.resize(8192, 8192), 1);
  assert.notEqual(vek.canvas_pixels(), 0);
  assert.equal(vek.resize(3, 2), 1);
});

test('frames before any effect or any frame buffer do nothing', () => {
  vek.prepare_frame();
  vek.render_frame();
  assert.equal(vek.canvas_pixels(), 0);
  assert.equal(vek.resize(4, 4), 1);
  vek.render_frame();
  const pixels = new Uint8Array(vek.memory.buffer, vek.canvas_pixels(), 4 * 4 * 4);
  assert.deepEqual([...new Set(pixels)], [0, 255]);
});

test('a blob of any length: whole fields are taken, the rest keep the defaults', () => {
  const full = Buffer.from('00000000' + 'ff20c0ff' + 'fbffffff', 'hex'); // off, a top byte, speed -5
  for (const [length, expected] of [
    [0, '01000000ffffff0006000000'],
    [3, '01000000ffffff0006000000'],
    [4, '00000000ffffff0006000000'],
    [11, '00000000ff20c0ff06000000'],
    [12, '00000000ff20c0fffbffffff'],
    [4096, '00000000ff20c0fffbffffff'],
    [-7, '01000000ffffff0006000000'],
  ]) {
    settingsBuffer().set(full);
    assert.equal(vek.restart(9, length), 1, String(length));
    assert.equal(savedSettings(), expected, String(length));
  }
});

test('entered speeds: 1 to 19 taken, anything else ignored', () => {
  vek.restart(1, 0);
  for (const [speed, taken] of [[1, 1], [19, 1], [0, 0], [20, 0], [-1, 0], [2147483647, 0], [-2147483648, 0]]) {
    assert.equal(vek.enter_speed(speed), taken, String(speed));
  }
  assert.equal(vek.get_speed(), 19);
});

test('the speed a stored speed runs at: its low 16 bits, a stored 0 at the default', () => {
  for (const [stored, runs] of [
    [6, 6], [-1, -1], [257, 257], [-32768, -32768], [32767, 32767],
    [0, 6], [65536, 6], [65541, 5], [32768, -32768], [2147483647, -1], [-2147483648, 6],
  ]) {
    assert.equal(vek.speed_run_from(stored), runs, String(stored));
  }
});

test('encoded settings are the blob the host stores, and load back to themselves', () => {
  for (const [enabled, color, speed, blob] of [
    [1, 0xffffff, 6, '01000000ffffff0006000000'],
    [0, 0x123456, -1, '0000000056341200ffffffff'],
    [7, 0xff40c0ff, 257, '01000000ffc040ff01010000'],
  ]) {
    vek.encode_settings(enabled, color, speed);
    assert.equal(Buffer.from(settingsBuffer()).toString('hex'), blob);
    assert.equal(vek.restart(3, 12), 1);
    assert.equal(savedSettings(), blob);
  }
});
