// The page's state lives in its URL: a link reproduces the controls and the picture, the controls
// write themselves back into the URL, bad parameters get a message and their defaults, and a
// repeated one is named, its last value used.
import assert from 'node:assert/strict';
import path from 'node:path';
import { after, before, test } from 'node:test';
import { pathToFileURL } from 'node:url';

import { PAGE_DIR, PageSession, expectQuery, frameHash, waitForStill } from './support/page_session.mjs';

let session;
before(async () => {
  session = await PageSession.open();
});
after(async () => {
  await session?.close();
});

async function controlValues(page) {
  return page.evaluate(() => {
    const value = (id) => document.getElementById(id).value;
    const checked = (id) => document.getElementById(id).checked;
    return {
      enabled: checked('enabled'),
      color: value('color'),
      speed: value('speed'),
      seed: value('seed'),
      background: value('background'),
      fade: checked('fade'),
      sizeMode: value('size-mode'),
      width: value('width'),
      height: value('height'),
    };
  });
}

const messageOf = async (page) => ((await page.isVisible('#message')) ? page.textContent('#message') : '');

test('a link reproduces its controls, its URL and its picture', async () => {
  const query = '?seed=77&speed=12&color=12ab9f&bg=102030&fade=1&size=320x200&enabled=1&frame=40';
  const page = await session.load(query);
  await waitForStill(page, 40);
  assert.deepEqual(await controlValues(page), {
    enabled: true,
    color: '#12ab9f',
    speed: '12',
    seed: '77',
    background: '#102030',
    fade: true,
    sizeMode: 'fixed',
    width: '320',
    height: '200',
  });
  const shown = await expectQuery(page, '?seed=77&speed=12&color=12ab9f&bg=102030&fade=1&size=320x200&frame=40');
  assert.deepEqual(await page.evaluate(() => [view.width, view.height]), [320, 200]);
  const picture = await frameHash(page);
  assert.equal(await messageOf(page), '');

  const again = await session.load(shown);
  await waitForStill(again, 40);
  assert.equal(await frameHash(again), picture);
  await expectQuery(again, shown);
  assert.deepEqual([...page.faults, ...again.faults], []);
});

test('the controls write the URL, and the written URL restores them', async () => {
  const page = await session.load('?seed=5&size=200x150&frame=3');
  await waitForStill(page, 3);
  await page.fill('#speed', '17');
  await page.dispatchEvent('#speed', 'change');
  await page.$eval('#color', (input) => {
    input.value = '#ff8000';
    input.dispatchEvent(new Event('input'));
  });
  await page.$eval('#background', (input) => {
    input.value = '#003366';
    input.dispatchEvent(new Event('input'));
  });
  await page.check('#fade');
  await page.uncheck('#enabled');
  await page.fill('#seed', '4000000000');
  await page.dispatchEvent('#seed', 'change');
  const written = await expectQuery(page, '?seed=4000000000&speed=17&color=ff8000&bg=003366&fade=1&size=200x150&enabled=0&frame=0');

  const restored = await session.load(written);
  await waitForStill(restored, 0);
  assert.deepEqual(await controlValues(restored), await controlValues(page));
  assert.deepEqual([...page.faults, ...restored.faults], []);
});

test('a colour dragged through the chooser ends in the URL as the last colour', async () => {
  const page = await session.load('?seed=5&size=64x48&frame=0');
  await waitForStill(page, 0);
  await page.evaluate(() => {
    const input = document.getElementById('color');
    for (let shade = 0; shade < 400; shade += 1) {
      input.value = `#${shade.toString(16).padStart(6, '0')}`;
      input.dispatchEvent(new Event('input'));
    }
  });
  await expectQuery(page, /color=00018f/);
  assert.deepEqual(page.faults, []);
});

test('a page without a seed takes the time in seconds, as the host does, and shows it in its URL', async () => {
  const before = Math.floor(Date.now() / 1000);
  const page = await session.load('?size=64x64&frame=1');
  await waitForStill(page, 1);
  const seed = Number(new URLSearchParams(await expectQuery(page, /seed=\d+/)).get('seed'));
  assert.ok(seed >= before && seed <= Math.floor(Date.now() / 1000) + 1, `seed ${seed}`);
  assert.equal(await page.inputValue('#seed'), String(seed));
  assert.deepEqual(page.faults, []);
});

test('following the window, the frame is the stage in device pixels, and no size is written', async () => {
  const page = await session.load('?seed=1&frame=2');
  await waitForStill(page, 2);
  const { frame, stage } = await page.evaluate(() => ({
    frame: [view.width, view.height],
    stage: [stage.clientWidth, stage.clientHeight].map((side) => Math.round(side * devicePixelRatio)),
  }));
  assert.deepEqual(frame, stage);
  await expectQuery(page, /^\?seed=1&(?!.*size=)/);
  assert.equal(await page.inputValue('#size-mode'), 'window');
  assert.deepEqual(page.faults, []);
});

// Each bad parameter, its message and the default it falls back to (as the control shows it).
const BAD_PARAMETERS = [
  { param: 'seed=abc', control: null },
  { param: 'seed=4294967296', control: null },
  { param: 'seed=-1', control: null },
  { param: 'speed=0', control: ['speed', '6'] },
  { param: 'speed=32768', control: ['speed', '6'] },
  { param: 'speed=65541', control: ['speed', '6'] },
  { param: 'speed=4294967302', control: ['speed', '6'] },
  { param: 'speed=1.5', control: ['speed', '6'] },
  { param: 'color=fff', control: ['color', '#ffffff'] },
  { param: 'color=GG0000', control: ['color', '#ffffff'] },
  { param: 'color=%23ff00', control: ['color', '#ffffff'] },
  { param: 'bg=12345', control: ['background', '#000000'] },
  { param: 'fade=2', control: ['fade', false] },
  { param: 'fade=yes', control: ['fade', false] },
  { param: 'size=0x10', control: ['sizeMode', 'window'] },
  { param: 'size=8193x10', control: ['sizeMode', 'window'] },
  { param: 'size=640', control: ['sizeMode', 'window'] },
  { param: 'size=640x480x2', control: ['sizeMode', 'window'] },
  { param: 'enabled=no', control: ['enabled', true] },
  { param: 'frame=-3', control: null },
  { param: 'frame=10000001', control: null },
  { param: 'frame=%3Cb%3E', control: null },
];

test('bad parameters show a message and fall back to their defaults, each on its own', async () => {
  for (const { param, control } of BAD_PARAMETERS) {
    // A small fixed frame keeps the many loads quick, except where the size is the bad one.
    const name = param.split('=')[0];
    const page = await session.load(name === 'size' ? `?${param}` : `?size=32x32&${param}`);
    await page.waitForSelector('#message:not([hidden])');
    const message = await page.textContent('#message');
    assert.match(message, new RegExp(`^${name}=`), param);
    assert.match(message, /the default is used/, param);
    if (control) assert.equal((await controlValues(page))[control[0]], control[1], param);
    // A bad frame count plays instead of stopping.
    if (name === 'frame') assert.equal(await page.textContent('#pause'), 'Pause', param);
    assert.deepEqual(page.faults, [], param);
    await page.close();
  }
});

test('several bad parameters get a line each; good ones beside them still apply', async () => {
  const page = await session.load('?seed=9&speed=99999&color=red&size=10x0&fade=1&bogus=1&frame=2');
  await waitForStill(page, 2);
  const lines = (await page.textContent('#message')).split('\n');
  assert.equal(lines.length, 4, lines.join('\n'));
  assert.ok(lines.some((line) => line.startsWith('speed=99999 ')));
  assert.ok(lines.some((line) => line.startsWith('color=red ')));
  assert.ok(lines.some((line) => line.startsWith('size=10x0 ')));
  assert.ok(lines.some((line) => line.includes('"bogus"')));
  const values = await controlValues(page);
  assert.equal(values.seed, '9');
  assert.equal(values.fade, true);
  assert.equal(values.speed, '6');
  assert.deepEqual(page.faults, []);
});

test('a repeated parameter is named, and its last value is the one used', async () => {
  const picture = async (query) => {
    const page = await session.load(query);
    await waitForStill(page, 5);
    return { page, hash: await frameHash(page), message: await messageOf(page) };
  };
  // The last seed is bad: the time seed plays, not 5, and both lines say so.
  const badLast = await picture('?seed=5&seed=abc&size=64x48&frame=5');
  assert.equal(
    badLast.message,
    'seed is given 2 times (seed=5, seed=abc): the last counts.\n' +
      'seed=abc is not a whole number from 0 to 4294967295: the default is used.',
  );
  assert.notEqual(await badLast.page.inputValue('#seed'), '5');
  // The last seed is good: it plays, as a link with only that seed does, and the URL says it once.
  const goodLast = await picture('?seed=abc&size=64x48&seed=7&frame=5');
  assert.equal(goodLast.message, 'seed is given 2 times (seed=abc, seed=7): the last counts.');
  await expectQuery(goodLast.page, /^\?seed=7&(?!.*seed=)/);
  const single = await picture('?seed=7&size=64x48&frame=5');
  assert.equal(goodLast.hash, single.hash);
  assert.deepEqual([...badLast.page.faults, ...goodLast.page.faults, ...single.page.faults], []);
});

test('parameter text reaches the message as text, never as markup', async () => {
  const page = await session.load('?color=%3Cimg%20src=x%20onerror=alert(1)%3E');
  await page.waitForSelector('#message:not([hidden])');
  assert.equal(await page.$$eval('#message *', (nodes) => nodes.length), 0);
  assert.match(await page.textContent('#message'), /^color=<img src=x onerror=alert\(1\)> is not/);
  assert.deepEqual(page.faults, []);
});

test('opened from a file, the page says how to serve it', async () => {
  // Chromium refuses the page's modules from file://, and says so in the console: that is the
  // case this hint is for, so the console is not checked here.
  const page = await session.context.newPage();
  await page.goto(pathToFileURL(path.join(PAGE_DIR, 'index.html')).href);
  assert.match(await page.textContent('#serve-hint'), /python3 -m http\.server/);
  assert.equal(await page.isVisible('#serve-hint'), true);
  await page.close();
});
