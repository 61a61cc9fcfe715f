// What every page test shares: the built page served from its folder on the loopback interface,
// Debian's Chromium driven by playwright-core (never a downloaded browser) with a fresh profile,
// and a record of everything the page must not do: log a console error, throw, fail a request or
// reach anything outside its own folder.
import { spawn } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';

import { chromium } from 'playwright-core';

export const PAGE_DIR = requiredEnv('VEK_PAGE_DIR');
export const GOLDEN_DIR = requiredEnv('VEK_GOLDEN_DIR');
export const ARTEFACTS_DIR = requiredEnv('VEK_WEB_ARTEFACTS');
const CHROMIUM = requiredEnv('VEK_CHROMIUM');

// A still of thousands of frames takes a while on a loaded two-core machine.
const STILL_TIMEOUT_MS = 240000;

const CHROMIUM_FLAGS = [
  '--disable-gpu',
  '--disable-quic',
  '--no-first-run',
  '--disable-background-networking',
  '--disable-component-update',
  '--disable-sync',
];

function requiredEnv(name) {
  const value = process.env[name];
  if (!value) throw new Error(`${name} is not set (the tests run from CTest, which sets it)`);
  return value;
}

// The page's folder served as the README serves it, `python3 -m http.server`, on a free port of
// the loopback interface. Resolves to the server's process and its origin.
function serveFolder(folder) {
  const server = spawn('python3', ['-u', '-m', 'http.server', '0', '--bind', '127.0.0.1', '--directory', folder], {
    stdio: ['ignore', 'pipe', 'pipe'],
  });
  const log = [];
  server.stderr.on('data', (chunk) => log.push(chunk.toString()));
  process.on('exit', () => server.kill());
  return new Promise((resolve, reject) => {
    server.stdout.on('data', (chunk) => {
      const port = /port (\d+)/.exec(chunk.toString());
      if (port) resolve({ server, log, origin: `http://127.0.0.1:${port[1]}` });
    });
    server.on('exit', (code) => reject(new Error(`python3 -m http.server exited (${code}): ${log.join('')}`)));
  });
}

// One browser with a fresh profile and the page's server, for the tests of one file.
export class PageSession {
  static async open({ viewport = { width: 1024, height: 700 } } = {}) {
    const session = new PageSession();
    Object.assign(session, await serveFolder(path.resolve(PAGE_DIR)));
    session.profile = fs.mkdtempSync(path.join(os.tmpdir(), 'vek-chromium-'));
    session.context = await chromium.launchPersistentContext(session.profile, {
      executablePath: CHROMIUM,
      headless: true,
      // Chromium's sandbox cannot run as root; anyone else keeps it.
      chromiumSandbox: process.getuid() !== 0,
      args: CHROMIUM_FLAGS,
      viewport,
      acceptDownloads: true,
    });
    return session;
  }

  // Opens the page with a query string and records what it must not do into `page.faults`.
  // `init`, a function, runs in the page before its own scripts.
  async load(query = '', { init } = {}) {
    const page = await this.context.newPage();
    if (init) await page.addInitScript(init);
    page.faults = [];
    page.on('console', (message) => {
      if (message.type() === 'error') page.faults.push(`console error: ${message.text()}`);
    });
    page.on('pageerror', (error) => page.faults.push(`uncaught: ${error.message}`));
    page.on('requestfailed', (request) => page.faults.push(`request failed: ${request.url()}`));
    page.on('response', (response) => {
      if (response.status() >= 400) page.faults.push(`HTTP ${response.status()}: ${response.url()}`);
    });
    // Works offline: anything beyond the page's own folder is refused and counts as a fault.
    await page.route('**/*', (route) => {
      const url = route.request().url();
      if (url.startsWith(`${this.origin}/`) || url.startsWith('blob:') || url.startsWith('data:')) {
        return route.continue();
      }
      page.faults.push(`outside request: ${url}`);
      return route.abort();
    });
    await page.goto(`${this.origin}/${query}`);
    // The page's scripts have started once the hint for a page opened from a file is gone.
    await page.waitForSelector('#serve-hint', { state: 'detached' });
    return page;
  }

  async close() {
    await this.context.close();
    this.server.kill();
    fs.rmSync(this.profile, { recursive: true, force: true });
  }
}

// Waits until the page has rendered exactly `count` frames and stopped.
export async function waitForStill(page, count) {
  await page.waitForSelector(`#view[data-frame="${count}"]`, { timeout: STILL_TIMEOUT_MS });
}

// The page's query string once it matches `expected` (the whole string, or a RegExp): the page
// writes its URL at most ten times a second, so a change may reach it a moment later.
export async function expectQuery(page, expected) {
  const exact = typeof expected === 'string' ? expected : null;
  const pattern = exact === null ? { source: expected.source, flags: expected.flags } : null;
  try {
    await page.waitForFunction(
      ({ exact, pattern }) =>
        exact !== null ? location.search === exact : new RegExp(pattern.source, pattern.flags).test(location.search),
      { exact, pattern },
      { timeout: 10000 },
    );
  } catch {
    throw new Error(`the URL's query ${await page.evaluate(() => location.search)} never matched ${expected}`);
  }
  return page.evaluate(() => location.search);
}

export async function step(page) {
  const before = Number(await page.getAttribute('#view', 'data-frame'));
  await page.click('#step');
  await waitForStill(page, before + 1);
}

// The canvas's pixels as the frame buffer would hold them, hashed as the golden files hash
// frames (64-bit FNV-1a over each 0xTTRRGGBB pixel, least significant byte first). The canvas
// shows 24 bits a pixel; the buffer's top byte is the colour's own wherever the effect drew
// `color`, and clear elsewhere.
export async function frameHash(page, color = 0) {
  return page.evaluate(({ rgb: drawn, top }) => {
    const canvas = document.getElementById('view');
    const { data } = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height);
    let low = 0x84222325;
    let high = 0xcbf29ce4;
    const mix = (byte) => {
      // hash = (hash ^ byte) * (2^40 + 0x1b3) modulo 2^64, in two 32-bit halves.
      low = (low ^ byte) >>> 0;
      const product = low * 0x1b3;
      const carry = Math.floor(product / 0x100000000);
      high = (Math.imul(high, 0x1b3) + (low << 8) + carry) >>> 0;
      low = product >>> 0;
    };
    for (let i = 0; i < data.length; i += 4) {
      const rgb = (data[i] << 16) | (data[i + 1] << 8) | data[i + 2];
      mix(data[i + 2]);
      mix(data[i + 1]);
      mix(data[i]);
      mix(rgb === drawn ? top : 0);
    }
    return high.toString(16).padStart(8, '0') + low.toString(16).padStart(8, '0');
  }, colorParts(color));
}

// A colour word as the tests read it: what it shows (0x00RRGGBB: the top byte is ignored, as the
// host layer's pixel rule ignores it) and the top byte that a stored blob may give it.
export function colorParts(word) {
  const TOP_BYTE = 2 ** 24;
  return { rgb: word % TOP_BYTE, top: Math.floor(word / TOP_BYTE) };
}

// The six hex digits of what a colour word shows, as the page's URL and colour fields write it.
export const hexRgb = (word) => colorParts(word).rgb.toString(16).padStart(6, '0');

// Which pixels differ from `background`, hashed, and every colour the canvas holds.
export async function drawnPixels(page, background = 0) {
  return page.evaluate((background) => {
    const canvas = document.getElementById('view');
    const { data } = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height);
    const colors = new Set();
    let mask = 0x811c9dc5;
    for (let i = 0; i < data.length; i += 4) {
      const rgb = (data[i] << 16) | (data[i + 1] << 8) | data[i + 2];
      colors.add(rgb);
      mask = Math.imul(mask ^ (rgb === background ? 0 : 1), 0x01000193) >>> 0;
    }
    return { mask, colors: [...colors].sort((a, b) => a - b) };
  }, background);
}

// A golden file: seed, size, settings blob and the hash of every frame, cleared to 0 before each.
export function readGolden(name) {
  const [seedLine, sizeLine, settingsLine, ...frames] = fs
    .readFileSync(path.join(GOLDEN_DIR, name), 'utf8')
    .trim()
    .split('\n');
  const settings = Buffer.from(settingsLine.split(' ')[1], 'hex');
  const [width, height] = sizeLine.split(' ').slice(1).map(Number);
  return {
    name,
    seed: Number(seedLine.split(' ')[1]),
    width,
    height,
    settings,
    color: settings.readUInt32LE(4),
    speed: settings.readInt32LE(8),
    hashes: frames.map((line) => line.split(' ')[1]),
  };
}

export function goldenNames() {
  return fs.readdirSync(GOLDEN_DIR).filter((name) => name.endsWith('.txt')).sort();
}

// Drops a file with these bytes on the page, as a person drags one from the desktop.
export async function dropFile(page, name, bytes) {
  const transfer = await page.evaluateHandle(
    ({ name, bytes }) => {
      const data = new DataTransfer();
      data.items.add(new File([new Uint8Array(bytes)], name, { type: 'application/octet-stream' }));
      return data;
    },
    { name, bytes: [...bytes] },
  );
  await page.dispatchEvent('#stage', 'dragover', { dataTransfer: transfer });
  await page.dispatchEvent('#stage', 'drop', { dataTransfer: transfer });
}

export async function downloadBytes(page, button) {
  const [download] = await Promise.all([page.waitForEvent('download'), page.click(button)]);
  const file = await download.path();
  return { name: download.suggestedFilename(), bytes: fs.readFileSync(file) };
}
