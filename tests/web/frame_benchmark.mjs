// Prints what one displayed frame of the page costs in Chromium at 1920x1080, plain and with the
// fade, part by part, as the page's own loop runs them through engine.js: prepare (the background
// rule), render (RenderFrame), hand-over (the frame as ImageData) and putImageData into a canvas.
// Per style (render_benchmark's seeds), the mean of each part over many frames after a warm-up
// long enough for the fade to reach its steady trail. A benchmark, not a test: it prints.
import os from 'node:os';

import { PageSession } from './support/page_session.mjs';

// The first seeds whose build picks two, three, four and five transforms (render_benchmark's).
const STYLE_SEEDS = [3, 1, 0, 4];
const WIDTH = 1920;
const HEIGHT = 1080;
const WARM_UP_FRAMES = 100; // more than a fade's steps, so the trail is as long as it gets
const FRAMES = 600;

const session = await PageSession.open();
try {
  const page = await session.load('?size=16x16&frame=0');
  await page.waitForSelector('#view[data-frame="0"]');
  const results = await page.evaluate(
    async ({ seeds, width, height, warmUp, frames }) => {
      const { Engine } = await import('./engine.js');
      const engine = await Engine.load('vek.wasm');
      const canvas = document.createElement('canvas');
      canvas.width = width;
      canvas.height = height;
      document.body.append(canvas);
      const context = canvas.getContext('2d');
      engine.resize(width, height);
      const rows = [];
      for (const fade of [false, true]) {
        engine.setFade(fade);
        seeds.forEach((seed, style) => {
          engine.restart(seed);
          const sums = { prepare: 0, render: 0, handOver: 0, put: 0 };
          for (let i = 0; i < warmUp + frames; i += 1) {
            const t0 = performance.now();
            engine.prepareFrame();
            const t1 = performance.now();
            engine.renderFrame();
            const t2 = performance.now();
            // As the page's paint() hands the frame over: the changed rectangle, or the whole
            // frame from a module that reports none (so that older builds can be measured too).
            const image = engine.imageData();
            const changed = engine.takeChangedRect?.() ?? { x: 0, y: 0, width, height };
            const t3 = performance.now();
            context.putImageData(image, 0, 0, changed.x, changed.y, changed.width, changed.height);
            const t4 = performance.now();
            if (i >= warmUp) {
              sums.prepare += t1 - t0;
              sums.render += t2 - t1;
              sums.handOver += t3 - t2;
              sums.put += t4 - t3;
            }
          }
          const mean = Object.fromEntries(Object.entries(sums).map(([part, sum]) => [part, sum / frames]));
          rows.push({ fade, style, ...mean });
        });
      }
      canvas.remove();
      return rows;
    },
    { seeds: STYLE_SEEDS, width: WIDTH, height: HEIGHT, warmUp: WARM_UP_FRAMES, frames: FRAMES },
  );
  const [load1, load5] = os.loadavg();
  console.log(`A displayed frame at ${WIDTH}x${HEIGHT} in Chromium (${await page.evaluate(() => navigator.userAgent)})`);
  console.log(`${os.cpus()[0].model}, ${os.cpus().length} CPUs, load average ${load1.toFixed(2)} / ${load5.toFixed(2)}`);
  console.log('ms per frame, mean of each part over ' + FRAMES + ' frames');
  console.log('frame              prepare   render  hand-over  putImageData   total');
  const ms = (value) => value.toFixed(3).padStart(8);
  for (const row of results) {
    const name = `${row.fade ? 'fade' : 'plain'}/style:${row.style}`;
    const total = row.prepare + row.render + row.handOver + row.put;
    console.log(
      `${name.padEnd(16)} ${ms(row.prepare)} ${ms(row.render)} ${ms(row.handOver)}   ${ms(row.put)}     ${ms(total)}`,
    );
  }
} finally {
  await session.close();
}
