// The page as a visitor sees it, playing: the README's picture (copied into docs/ from the
// artefacts folder), checked for the parts a visitor needs.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { test } from 'node:test';

import { ARTEFACTS_DIR, PageSession } from './support/page_session.mjs';

test('the playing page, screenshot for the README', async () => {
  const session = await PageSession.open({ viewport: { width: 1100, height: 620 } });
  try {
    const page = await session.load('?seed=10&color=ff8000&fade=1');
    await page.waitForFunction(() => /^engine \d+\.\d\d ms\/frame · \d+ fps$/.test(readout.textContent));
    // A second or so of playing: the readout then speaks of the running page, not its start.
    await page.waitForTimeout(1500);
    for (const id of ['enabled', 'color', 'speed', 'seed', 'background', 'fade', 'size-mode', 'pause', 'step', 'copy-link', 'record']) {
      assert.ok(await page.isVisible(`#${id}`), id);
    }
    fs.mkdirSync(ARTEFACTS_DIR, { recursive: true });
    const file = path.join(ARTEFACTS_DIR, 'web-page.png');
    await page.screenshot({ path: file });
    assert.ok(fs.statSync(file).size > 0);
    console.log(`screenshot: ${file}`);
    assert.deepEqual(page.faults, []);
  } finally {
    await session.close();
  }
});
