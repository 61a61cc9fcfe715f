// The engine's frame-equality tests (tests/engine/plotter_equality_test.cpp) in Chromium: the
// drawing pass with every instruction set of the page's module, its SIMD lanes and the scalar
// plotter, against the plain plotting rules. plotter_equality.wasm, a GoogleTest program, runs
// in the page's browser; its report is printed whatever the outcome.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import { after, before, test } from 'node:test';

import { PageSession } from './support/page_session.mjs';
import { runWasiCommand } from './support/wasi_command.mjs';

let session;
before(async () => {
  session = await PageSession.open();
});
after(() => session.close());

test('the frame-equality tests pass with every instruction set of the module', async () => {
  const page = await session.load('?size=16x16&frame=0');
  await page.waitForSelector('#view[data-frame="0"]');
  const base64 = fs.readFileSync(new URL('plotter_equality.wasm', import.meta.url)).toString('base64');
  const { exitCode, output } = await page.evaluate(runWasiCommand, {
    base64,
    args: ['plotter_equality', '--gtest_color=no'],
  });
  console.log(output);
  assert.equal(exitCode, 0, 'plotter_equality.wasm failed (its report is above)');
  // The module's own lanes ran, besides the scalar plotter.
  assert.match(output, /^instruction sets: scalar wasm SIMD128$/m);
  assert.deepEqual(page.faults, []);
});
