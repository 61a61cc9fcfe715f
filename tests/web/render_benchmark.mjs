// Prints the engine's time per frame in Chromium: RenderFrame of the page's own module, per style
// and frame size, as build/native/bench/render_benchmark times it natively (the same seeds, one
// per style, frames drawn over each other without clearing). A benchmark, not a test: it prints.
import { PageSession } from './support/page_session.mjs';

// The first seeds whose build picks two, three, four and five transforms (render_benchmark's).
const STYLE_SEEDS = [3, 1, 0, 4];
const SIZES = [
  [640, 480],
  [1920, 1080],
];
const FRAMES = 3000;

const session = await PageSession.open();
try {
  const page = await session.load('?size=16x16&frame=0');
  await page.waitForSelector('#view[data-frame="0"]');
  const results = await page.evaluate(
    async ({ seeds, sizes, frames }) => {
      const { instance } = await WebAssembly.instantiate(await (await fetch('vek.wasm')).arrayBuffer());
      const vek = instance.exports;
      vek._initialize();
      const rows = [];
      for (const [width, height] of sizes) {
        vek.resize(width, height);
        seeds.forEach((seed, style) => {
          vek.restart(seed, 0);
          vek.render_frame(); // the first frame builds the state
          const start = performance.now();
          for (let i = 0; i < frames; i += 1) vek.render_frame();
          const microseconds = ((performance.now() - start) * 1000) / frames;
          rows.push({ style, transforms: style + 2, width, height, microseconds });
        });
      }
      return rows;
    },
    { seeds: STYLE_SEEDS, sizes: SIZES, frames: FRAMES },
  );
  console.log(`RenderFrame in Chromium (${await page.evaluate(() => navigator.userAgent)})`);
  console.log('frame                               us/frame');
  for (const row of results) {
    const name = `style:${row.style}/width:${row.width}/height:${row.height}`;
    console.log(`${name.padEnd(32)} ${row.microseconds.toFixed(1).padStart(11)}   ${row.transforms} transforms`);
  }
} finally {
  await session.close();
}
