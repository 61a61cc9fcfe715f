// The URL's grammar, in node alone: what each parameter takes, what a repeated one gives, and that
// a formatted state parses back to itself.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { test } from 'node:test';
import { pathToFileURL } from 'node:url';

import { PAGE_DIR } from './support/page_session.mjs';

const { formatQuery, parseQuery } = await import(pathToFileURL(path.join(PAGE_DIR, 'url_state.js')));
const { Engine } = await import(pathToFileURL(path.join(PAGE_DIR, 'engine.js')));
// The speeds, the largest frame and the colour text, from the effect's module as the page reads
// them.
const { exports } = (await WebAssembly.instantiate(fs.readFileSync(path.join(PAGE_DIR, 'vek.wasm')))).instance;
const engine = new Engine(exports);
const { limits } = engine;
const rules = { ...limits, parseColor: (text) => engine.parseColor(text), runsAt: (speed) => engine.runsAt(speed) };

test('good values of every parameter are taken', () => {
  const { state, problems } = parseQuery(
    '?seed=4294967295&speed=19&color=FFa500&bg=000000&fade=0&size=8192x1&enabled=0&frame=10000000',
    rules,
  );
  assert.deepEqual(problems, []);
  assert.deepEqual(state, {
    seed: 4294967295,
    speed: 19,
    color: 0xffa500,
    background: 0,
    fade: false,
    size: { width: 8192, height: 1 },
    enabled: false,
    frame: 10000000,
  });
});

test('a formatted state parses back to itself', () => {
  const states = [
    { seed: 0, speed: 6, color: 0xffffff, background: 0, fade: false, size: null, enabled: true, frame: undefined },
    { seed: 123, speed: 1, color: 0x0000ff, background: 0xff0000, fade: true, size: { width: 7, height: 9 }, enabled: false, frame: 0 },
    // Speeds only a stored blob gives.
    { seed: 9, speed: -1, color: 0, background: 0, fade: false, size: null, enabled: true, frame: 3 },
    { seed: 9, speed: 257, color: 0, background: 0, fade: false, size: null, enabled: true, frame: 3 },
  ];
  for (const state of states) {
    const { state: parsed, problems } = parseQuery(formatQuery(state), rules);
    assert.deepEqual(problems, []);
    assert.deepEqual({ size: null, enabled: true, fade: false, frame: undefined, ...parsed }, state);
  }
});

test('numbers are plain decimal digits: no signs, fractions, exponents or spaces', () => {
  for (const text of ['-1', '+1', '1.0', '1e3', ' 1', '0x10', '']) {
    const { state, problems } = parseQuery(`?seed=${encodeURIComponent(text)}`, rules);
    assert.deepEqual(state, {}, text);
    assert.equal(problems.length, 1, text);
  }
});

test('speeds are those the effect runs at (the panel\'s and a stored blob\'s), sides at most 8192', () => {
  assert.deepEqual(limits, { minSpeed: 1, maxSpeed: 19, minStoredSpeed: -32768, maxStoredSpeed: 32767, maxSide: 8192 });
  for (const [text, taken] of [
    // What the panel takes.
    ['1', 1],
    ['19', 19],
    // What a stored blob gives, and the morph runs at as it is.
    ['20', 20],
    ['257', 257],
    ['-1', -1],
    ['-32768', -32768],
    ['32767', 32767],
    // A stored 0 runs at 6, and 65541 is stored as 5: neither is a speed that runs.
    ['0', undefined],
    ['-0', undefined],
    ['65541', undefined],
    ['32768', undefined],
    ['-32769', undefined],
    ['99999999999', undefined],
    ['+5', undefined],
    ['5.0', undefined],
    ['--5', undefined],
    ['', undefined],
  ]) {
    assert.equal(parseQuery(`?speed=${encodeURIComponent(text)}`, rules).state.speed, taken, text);
  }
  for (const [text, taken] of [['8192x8192', true], ['1x1', true], ['8193x1', false], ['0x5', false], ['65536x65536', false]]) {
    assert.equal(parseQuery(`?size=${text}`, rules).state.size !== undefined, taken, text);
  }
});

test('a repeated parameter: the last one counts, and the message names every value', () => {
  for (const { query, state, problems } of [
    {
      query: '?seed=5&seed=abc',
      state: {},
      problems: [
        {
          subject: 'seed',
          text:
            'seed is given 2 times (seed=5, seed=abc): the last counts.\n' +
            'seed=abc is not a whole number from 0 to 4294967295: the default is used.',
        },
      ],
    },
    {
      query: '?seed=abc&speed=7&seed=5',
      state: { seed: 5, speed: 7 },
      problems: [{ subject: 'seed', text: 'seed is given 2 times (seed=abc, seed=5): the last counts.' }],
    },
    {
      query: '?bg=ff0000&bg=00ff00&bg=0000ff',
      state: { background: 0x0000ff },
      problems: [{ subject: 'background', text: 'bg is given 3 times (bg=ff0000, bg=00ff00, bg=0000ff): the last counts.' }],
    },
    {
      query: '?x=1&x=2',
      state: {},
      problems: [{ subject: 'unknown x', text: 'Unknown parameter "x" ignored.' }],
    },
  ]) {
    assert.deepEqual(parseQuery(query, rules), { state, problems }, query);
  }
});

test('colours are the host layer\'s colour text: RRGGBB, #RRGGBB or 0xRRGGBB', () => {
  for (const [text, color] of [
    ['ff8000', 0xff8000],
    ['FFa500', 0xffa500],
    ['#102030', 0x102030],
    ['0x00ff00', 0x00ff00],
    ['0X00FF00', 0x00ff00],
    ['fff', undefined],
    ['#ff00', undefined],
    ['red', undefined],
    ['ff80001', undefined],
    [' ff8000', undefined],
    ['ff8000'.repeat(20), undefined],
  ]) {
    assert.equal(parseQuery(`?color=${encodeURIComponent(text)}`, rules).state.color, color, text);
    assert.equal(parseQuery(`?bg=${encodeURIComponent(text)}`, rules).state.background, color, text);
  }
});
