// The page draws the same pixels as every other build: for each golden run, the canvas after N
// frames (&frame=N, then single steps) hashes to the golden hash of frame N - 1.
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';

import { PageSession, frameHash, goldenNames, hexRgb, readGolden, step, waitForStill } from './support/page_session.mjs';

let session;
before(async () => {
  session = await PageSession.open();
});
after(async () => {
  await session?.close();
});

// Frame counts to check in each run: the first frame, one inside the first morph segment, and
// the run's last two frames (by a still and one step), across several segments.
const stills = (run) => [1, 37, run.hashes.length - 1];

for (const name of goldenNames()) {
  test(`${name}: canvas hashes match the golden frames`, async () => {
    const run = readGolden(name);
    const query = `?seed=${run.seed}&size=${run.width}x${run.height}&color=${hexRgb(run.color)}&speed=${run.speed}`;
    for (const frames of stills(run)) {
      const page = await session.load(`${query}&frame=${frames}`);
      await waitForStill(page, frames);
      assert.equal(await frameHash(page, run.color), run.hashes[frames - 1], `frame ${frames - 1}`);
      await step(page);
      assert.equal(await frameHash(page, run.color), run.hashes[frames], `frame ${frames} (one step on)`);
      assert.deepEqual(page.faults, []);
      await page.close();
    }
  });
}
