// The URL's grammar under fast-check's generated queries, in node alone, with the speeds, the
// largest frame and the colour text from the effect's module as the page reads them: any query
// parses without throwing into a state of good values; any state the page holds writes a link
// that parses back to it with no problem; what a parsed query writes parses back to the same
// state; and a repeated parameter is always reported with its count.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { test } from 'node:test';
import { pathToFileURL } from 'node:url';

import fc from 'fast-check';

import { PAGE_DIR } from './support/page_session.mjs';

const { formatQuery, parseQuery, MAX_FRAMES, MAX_SEED } = await import(pathToFileURL(path.join(PAGE_DIR, 'url_state.js')));
const { Engine } = await import(pathToFileURL(path.join(PAGE_DIR, 'engine.js')));
const { exports } = (await WebAssembly.instantiate(fs.readFileSync(path.join(PAGE_DIR, 'vek.wasm')))).instance;
const engine = new Engine(exports);
const { limits } = engine;
const rules = { ...limits, parseColor: (text) => engine.parseColor(text), runsAt: (speed) => engine.runsAt(speed) };

// Enough generated cases to reach past the edges, few enough for a loaded machine.
const RUNS = 2000;
const NAMES = ['seed', 'speed', 'color', 'bg', 'fade', 'size', 'enabled', 'frame'];

// Values near what each parameter takes, and any text.
const value = fc.oneof(
  fc.string(),
  fc.string({ unit: 'binary', maxLength: 12 }),
  fc.integer({ min: -70000, max: 70000 }).map(String),
  fc.constantFrom('0', '1', '19', '20', '-1', '4294967295', '4294967296', '10000000', '10000001', '8192x8192',
    '8193x1', '1x1', '0x5', 'ff8000', '#f80', 'orange', '0xFFFFFF', '+5', '5.0', ' 1', ''),
  fc.tuple(fc.nat(9000), fc.nat(9000)).map(([w, h]) => `${w}x${h}`),
);
const pair = fc.tuple(fc.oneof(fc.constantFrom(...NAMES), fc.string({ maxLength: 6 })), value);
const query = fc.array(pair, { maxLength: 10 }).map((pairs) => `?${new URLSearchParams(pairs)}`);

// States as the page makes them: plain objects.
const plain = { noNullPrototype: true };
const speed = fc
  .integer({ min: limits.minStoredSpeed, max: limits.maxStoredSpeed })
  .filter((s) => rules.runsAt(s) === s);
const state = fc.record({
  seed: fc.integer({ min: 0, max: MAX_SEED }),
  speed,
  color: fc.integer({ min: 0, max: 0xffffff }),
  background: fc.integer({ min: 0, max: 0xffffff }),
  fade: fc.boolean(),
  size: fc.option(
    fc.record({ width: fc.integer({ min: 1, max: limits.maxSide }), height: fc.integer({ min: 1, max: limits.maxSide }) }, plain),
  ),
  enabled: fc.boolean(),
  frame: fc.option(fc.integer({ min: 0, max: MAX_FRAMES }), { nil: undefined }),
}, plain);

// What the page holds for a parsed query: its fields, the defaults for the rest.
const DEFAULTS = { seed: 0, speed: 6, color: 0xffffff, background: 0, fade: false, size: null, enabled: true, frame: undefined };
const withDefaults = (parsed) => ({ ...DEFAULTS, ...parsed });

function assertGoodState(parsed) {
  const inRange = (n, min, max) => Number.isInteger(n) && n >= min && n <= max;
  if ('seed' in parsed) assert.ok(inRange(parsed.seed, 0, MAX_SEED), `seed ${parsed.seed}`);
  if ('speed' in parsed) assert.equal(rules.runsAt(parsed.speed), parsed.speed, `speed ${parsed.speed}`);
  for (const field of ['color', 'background']) {
    if (field in parsed) assert.ok(inRange(parsed[field], 0, 0xffffff), `${field} ${parsed[field]}`);
  }
  for (const field of ['fade', 'enabled']) if (field in parsed) assert.equal(typeof parsed[field], 'boolean');
  if ('size' in parsed) {
    assert.ok(inRange(parsed.size.width, 1, limits.maxSide) && inRange(parsed.size.height, 1, limits.maxSide));
  }
  if ('frame' in parsed) assert.ok(inRange(parsed.frame, 0, MAX_FRAMES), `frame ${parsed.frame}`);
}

test('any query parses into good values, and what it writes parses back to the same state', () => {
  fc.assert(
    fc.property(query, (text) => {
      const { state: parsed } = parseQuery(text, rules);
      assertGoodState(parsed);
      const written = formatQuery(withDefaults(parsed));
      const again = parseQuery(written, rules);
      assert.deepEqual(again.problems, [], written);
      assert.deepEqual(withDefaults(again.state), withDefaults(parsed), written);
    }),
    { numRuns: RUNS },
  );
});

test('any state the page holds writes a link that parses back to it', () => {
  fc.assert(
    fc.property(state, (held) => {
      const written = formatQuery(held);
      const { state: parsed, problems } = parseQuery(written, rules);
      assert.deepEqual(problems, [], written);
      assert.deepEqual(withDefaults(parsed), held, written);
    }),
    { numRuns: RUNS },
  );
});

test('a repeated parameter is reported with its count', () => {
  fc.assert(
    fc.property(fc.constantFrom(...NAMES), fc.array(value, { minLength: 2, maxLength: 5 }), query, (name, texts, rest) => {
      const text = `${rest}&${new URLSearchParams(texts.map((each) => [name, each]))}`;
      const count = [...new URLSearchParams(text)].filter(([each]) => each === name).length;
      const { problems } = parseQuery(text, rules);
      assert.ok(
        problems.some((problem) => problem.text.startsWith(`${name} is given ${count} times`)),
        `${text}: ${JSON.stringify(problems)}`,
      );
    }),
    { numRuns: RUNS },
  );
});
