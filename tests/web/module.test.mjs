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

// The colour texts every front end shares (tests/support/colour_texts.tsv, which vek-preview and
// ffmpeg's frei0r are held against natively): each names its colour through the module's
// parse_color, and the effect seeded 10 draws the same pixels in it as in any other, as
// vek-preview draws them.
test('each shared colour text is its colour, and the effect draws in it', () => {
  const cases = fs
    .readFileSync(process.env.VEK_COLOUR_TEXTS, 'utf8')
    .split('\n')
    .filter((line) => line !== '' && !line.startsWith('# '))
    .map((line) => line.split('\t'));
  assert.ok(cases.length >= 10);
  const parse = (text) => {
    const bytes = new TextEncoder().encode(text);
    new Uint8Array(vek.memory.buffer, vek.text_bytes(), bytes.length).set(bytes);
    return vek.parse_color(bytes.length);
  };
  const [width, height] = [64, 48];
  let drawnBefore;
  for (const [text, rgbHex] of cases) {
    const rgb = parseInt(rgbHex, 16);
    assert.equal(parse(text), rgb, text);
    assert.equal(vek.restart(10, 0), 1);
    assert.equal(vek.resize(width, height), 1);
    vek.set_color(parse(text));
    vek.prepare_frame();
    vek.render_frame();
    const pixels = new Uint8Array(vek.memory.buffer, vek.canvas_pixels(), width * height * 4);
    const drawn = new Set();
    let count = 0;
    for (let i = 0; i < pixels.length; i += 4) {
      const pixel = (pixels[i] << 16) | (pixels[i + 1] << 8) | pixels[i + 2];
      if (pixel !== 0) {
        drawn.add(pixel);
        count += 1;
      }
    }
    assert.deepEqual([...drawn], [rgb], text);
    if (drawnBefore !== undefined) assert.equal(count, drawnBefore, `${text}: the same pixels`);
    drawnBefore = count;
  }
  assert.equal(parse('reddish'), -1);
});

// The frame a canvas shows, followed as the page's paint() follows it: only the changed rectangle
// of each frame copied over what it showed before. Against a plain model of the host: the effect's
// stores (the pixels in its colour of the same effect drawing over a clear frame, as the effect
// never reads the buffer), each old pixel faded a step by the rule (or cleared) first. Fades and
// clears, a change of background during a trail, a restart and a resize included.
test('cleared and faded frames, and the canvas fed only their changed rectangles, match the plain rule', async () => {
  const fadeChannel = (value, target) => target + Math.trunc(((value - target) * 7) / 8);
  const rgbaWord = (rgb) => [(rgb >> 16) & 0xff, (rgb >> 8) & 0xff, rgb & 0xff, 0xff];
  const color = 0xff8000;
  const mirror = (await WebAssembly.instantiate(bytes)).instance.exports; // the same effect, cleared
  mirror._initialize();
  const [width, height] = [96, 64];
  const steps = [
    { frames: 40, fade: true, background: 0x102030 },
    { frames: 12, fade: true, background: 0xf0f0f0 }, // the trail fades toward the new background
    { frames: 5, fade: false, background: 0x000000 },
    { frames: 45, fade: true, background: 0x000000 },
    { frames: 8, fade: true, background: 0x000000, restart: true },
    { frames: 8, fade: false, background: 0x445566, resize: [50, 70] },
  ];
  let size = [width, height];
  let model;
  let canvas;
  const start = (seed, background) => {
    for (const host of [vek, mirror]) {
      assert.equal(host.resize(...size), 1);
      host.set_background(background);
      assert.equal(host.restart(seed, 0), 1);
      host.set_color(color);
    }
    model = new Uint8Array(size[0] * size[1] * 4);
    for (let i = 0; i < model.length; i += 4) model.set(rgbaWord(background), i);
    canvas = new Uint8Array(model.length);
  };
  const pixelsOf = (host) => new Uint8Array(host.memory.buffer, host.canvas_pixels(), size[0] * size[1] * 4);
  const paint = () => {
    const [x, y, w, h] = new Int32Array(vek.memory.buffer, vek.take_changed_rect(), 4);
    assert.ok(x >= 0 && y >= 0 && w >= 0 && h >= 0 && x + w <= size[0] && y + h <= size[1], `${x},${y} ${w}x${h}`);
    const pixels = pixelsOf(vek);
    for (let row = y; row < y + h; row += 1) {
      const at = (row * size[0] + x) * 4;
      canvas.set(pixels.subarray(at, at + w * 4), at);
    }
  };
  let frame = 0;
  start(21, steps[0].background);
  for (const step of steps) {
    if (step.restart || step.resize) {
      size = step.resize ?? size;
      start(22, step.background);
    }
    vek.set_background(step.background);
    vek.set_fade(step.fade ? 1 : 0);
    for (let i = 0; i < step.frames; i += 1, frame += 1) {
      const target = rgbaWord(step.background);
      for (let p = 0; p < model.length; p += 4) {
        for (let c = 0; c < 3; c += 1) model[p + c] = step.fade ? fadeChannel(model[p + c], target[c]) : target[c];
      }
      mirror.set_background(0);
      mirror.prepare_frame(); // cleared to black: the effect's stores alone, in its colour
      mirror.render_frame();
      const stores = pixelsOf(mirror);
      for (let p = 0; p < model.length; p += 4) {
        if (stores[p] !== 0 || stores[p + 1] !== 0 || stores[p + 2] !== 0) model.set(rgbaWord(color), p);
      }
      vek.prepare_frame();
      vek.render_frame();
      assert.ok(Buffer.from(pixelsOf(vek)).equals(Buffer.from(model)), `frame ${frame}: the module's frame`);
      // Painted every third frame, as the page paints after several frames that fell due.
      if (i % 3 === 2 || i === step.frames - 1) {
        paint();
        assert.ok(Buffer.from(canvas).equals(Buffer.from(model)), `frame ${frame}: the canvas`);
      }
    }
  }
});
