// The playground: plays the effect on the canvas, wires the controls to it as the configuration
// panel would, and keeps the URL in step so that a link reproduces what is shown.
import { Engine } from './engine.js';
import { FrameClock } from './frame_clock.js';
import { MAX_SEED, formatQuery, hexColor, parseQuery } from './url_state.js';

const SEED_RANGE = MAX_SEED + 1;
const READOUT_INTERVAL_MS = 500;
// A still (&frame=N) renders in slices of about this long, so the page stays responsive.
const STILL_SLICE_MS = 30;

const element = (id) => document.getElementById(id);
const canvas = element('view');
const context = canvas.getContext('2d');
const stage = element('stage');
const controls = {
  enabled: element('enabled'),
  color: element('color'),
  speed: element('speed'),
  seed: element('seed'),
  background: element('background'),
  fade: element('fade'),
  sizeMode: element('size-mode'),
  width: element('width'),
  height: element('height'),
  pause: element('pause'),
};

const page = {
  engine: null,
  seed: 0,
  background: 0,
  fade: false,
  size: null, // { width, height }, or null to follow the window
  playing: true,
  frames: 0, // RenderFrame calls since the effect was made
  still: 0, // bumped to cancel a still that is being rendered
  clock: null, // the host's rate, once the module is loaded
  costs: { engineMs: 0, frames: 0, since: 0 },
  lastFrameMs: undefined,
};

function showMessages(lines) {
  const message = element('message');
  message.textContent = lines.join('\n');
  message.hidden = lines.length === 0;
}

const colorOf = (input) => page.engine.parseColor(input.value);
const colorValue = (rgb) => `#${hexColor(rgb)}`;

// The seed the host would take: the time in seconds, modulo 2^32.
const timeSeed = () => Math.floor(Date.now() / 1000) % SEED_RANGE;

function followedSize() {
  const scale = window.devicePixelRatio || 1;
  const { maxSide } = page.engine.limits;
  const side = (length) => Math.min(maxSide, Math.max(1, Math.round(length * scale)));
  return { width: side(stage.clientWidth), height: side(stage.clientHeight) };
}

// Browsers limit how often a page may rewrite its history entry (Chromium's flood protection
// takes about 200 updates in 10 seconds), and a colour dragged through the chooser changes dozens
// of times a second: the URL is written at most once per interval, and a write that comes sooner
// is deferred and then writes the state as it is by then.
const URL_WRITE_INTERVAL_MS = 100;
const urlWrites = { last: -Infinity, pending: null };

function writeUrlNow() {
  const { engine } = page;
  const query = formatQuery({
    seed: page.seed,
    speed: engine.speed,
    color: engine.color,
    background: page.background,
    fade: page.fade,
    size: page.size,
    enabled: engine.enabled,
    frame: page.playing ? undefined : page.frames,
  });
  history.replaceState(null, '', query);
  urlWrites.last = performance.now();
}

function writeUrl() {
  if (urlWrites.pending !== null) return;
  const wait = urlWrites.last + URL_WRITE_INTERVAL_MS - performance.now();
  if (wait <= 0) {
    writeUrlNow();
    return;
  }
  urlWrites.pending = setTimeout(() => {
    urlWrites.pending = null;
    writeUrlNow();
  }, wait);
}

function syncControls() {
  const { engine } = page;
  controls.enabled.checked = engine.enabled;
  controls.color.value = colorValue(engine.color);
  controls.speed.value = String(engine.speed);
  controls.seed.value = String(page.seed);
  controls.background.value = colorValue(page.background);
  controls.fade.checked = page.fade;
  controls.sizeMode.value = page.size ? 'fixed' : 'window';
  if (page.size) {
    controls.width.value = String(page.size.width);
    controls.height.value = String(page.size.height);
  }
  controls.pause.textContent = page.playing ? 'Pause' : 'Play';
  document.body.classList.toggle('follow', !page.size);
}

function markFrame() {
  if (page.playing) {
    canvas.removeAttribute('data-frame');
  } else {
    canvas.dataset.frame = String(page.frames);
  }
}

function paint() {
  const image = page.engine.imageData();
  if (image) context.putImageData(image, 0, 0);
}

function renderFrames(count) {
  const { engine, costs } = page;
  for (let i = 0; i < count; i += 1) {
    engine.prepareFrame();
    const start = performance.now();
    engine.renderFrame();
    costs.engineMs += performance.now() - start;
    costs.frames += 1;
    page.frames += 1;
  }
}

// The corner: the engine's mean time per frame over the last half second (or the last one that
// rendered anything), and the frames rendered per second while playing.
function updateReadout(now) {
  const { costs } = page;
  const elapsed = now - costs.since;
  if (elapsed < READOUT_INTERVAL_MS) return;
  if (costs.frames > 0) page.lastFrameMs = costs.engineMs / costs.frames;
  const cost = page.lastFrameMs === undefined ? '' : `engine ${page.lastFrameMs.toFixed(2)} ms/frame · `;
  const rate = page.playing ? `${((costs.frames * 1000) / elapsed).toFixed(0)} fps` : 'paused';
  element('readout').textContent = cost + rate;
  Object.assign(costs, { engineMs: 0, frames: 0, since: now });
}

function tick(now) {
  if (page.playing) {
    const due = page.clock.framesDue(now);
    if (due > 0) {
      renderFrames(due);
      paint();
    }
  }
  updateReadout(now);
  requestAnimationFrame(tick);
}

// The frame buffer at the chosen size (or the window's), cleared to the background.
function resizeFrame() {
  const size = page.size ?? followedSize();
  if (size.width === page.engine.width && size.height === page.engine.height) return true;
  if (!page.engine.resize(size.width, size.height)) {
    showMessages([`No memory for a ${size.width}x${size.height} frame.`]);
    return false;
  }
  canvas.width = size.width;
  canvas.height = size.height;
  paint();
  return true;
}

// A new effect as the host makes one: this seed, then the settings blob.
function restartEffect(seed, settings, length) {
  page.still += 1;
  page.seed = seed;
  page.frames = 0;
  page.clock.reset();
  if (!page.engine.restart(seed, settings, length)) {
    showMessages(['No memory for a new effect.']);
  }
  paint();
  markFrame();
}

function setPlaying(playing) {
  page.still += 1;
  page.playing = playing;
  page.clock.reset();
  markFrame();
  syncControls();
  writeUrl();
}

function step() {
  page.still += 1;
  page.playing = false;
  renderFrames(1);
  paint();
  markFrame();
  syncControls();
  writeUrl();
}

// Renders exactly `count` frames, then stops and marks the canvas with the count.
async function renderStill(count) {
  page.playing = false;
  const still = (page.still += 1);
  canvas.removeAttribute('data-frame');
  syncControls();
  while (page.frames < count) {
    const sliceEnd = performance.now() + STILL_SLICE_MS;
    while (page.frames < count && performance.now() < sliceEnd) renderFrames(1);
    await new Promise((resolve) => setTimeout(resolve));
    if (still !== page.still) return;
  }
  paint();
  markFrame();
  writeUrl();
}

function download(blob, name) {
  const link = document.createElement('a');
  link.href = URL.createObjectURL(blob);
  link.download = name;
  link.click();
  setTimeout(() => URL.revokeObjectURL(link.href));
}

// A stored blob loads as the host restores a preset: a new effect with the same seed reads it.
async function loadSettingsFile(file) {
  const { settingsSize } = page.engine;
  const settings = new Uint8Array(await file.slice(0, settingsSize).arrayBuffer());
  restartEffect(page.seed, settings, file.size);
  showMessages(
    file.size === settingsSize
      ? []
      : [`${file.name} has ${file.size} bytes, not ${settingsSize}: the effect took the whole fields it holds.`],
  );
  syncControls();
  writeUrl();
}

function enterSpeed() {
  const text = controls.speed.value;
  if (!/^[0-9]+$/.test(text) || !page.engine.enterSpeed(Number(text))) {
    const { minSpeed, maxSpeed } = page.engine.limits;
    showMessages([`Speed ${text} ignored: the panel takes ${minSpeed} to ${maxSpeed}.`]);
  }
  syncControls();
  writeUrl();
}

function enterSeed() {
  const text = controls.seed.value;
  if (/^[0-9]+$/.test(text) && Number(text) <= MAX_SEED) {
    restartEffect(Number(text), page.engine.saveSettings());
  } else {
    showMessages([`Seed ${text} ignored: seeds are whole numbers from 0 to ${MAX_SEED}.`]);
  }
  syncControls();
  writeUrl();
}

function enterSize() {
  if (controls.sizeMode.value === 'window') {
    page.size = null;
  } else {
    const side = (input) => (/^[0-9]+$/.test(input.value) ? Number(input.value) : 0);
    const width = side(controls.width);
    const height = side(controls.height);
    const { maxSide } = page.engine.limits;
    if (width < 1 || height < 1 || width > maxSide || height > maxSide) {
      showMessages([`Size ${controls.width.value}x${controls.height.value} ignored: each side is 1 to ${maxSide}.`]);
    } else {
      page.size = { width, height };
    }
  }
  syncControls();
  resizeFrame();
  writeUrl();
}

function toggleFullscreen() {
  const request = document.fullscreenElement ? document.exitFullscreen() : stage.requestFullscreen();
  request.catch((error) => showMessages([`Full screen is not available: ${error.message}`]));
}

function wireControls() {
  const { engine } = page;
  const changed = (handler) => () => {
    handler();
    writeUrl();
  };
  controls.enabled.addEventListener('change', changed(() => engine.setEnabled(controls.enabled.checked)));
  controls.color.addEventListener('input', changed(() => engine.setColor(colorOf(controls.color))));
  controls.speed.addEventListener('change', enterSpeed);
  controls.seed.addEventListener('change', enterSeed);
  element('next-seed').addEventListener('click', () => {
    controls.seed.value = String((page.seed + 1) % SEED_RANGE);
    enterSeed();
  });
  controls.background.addEventListener('input', changed(() => {
    page.background = colorOf(controls.background);
    engine.setBackground(page.background);
  }));
  controls.fade.addEventListener('change', changed(() => {
    page.fade = controls.fade.checked;
    engine.setFade(page.fade);
  }));
  controls.sizeMode.addEventListener('change', enterSize);
  controls.width.addEventListener('change', enterSize);
  controls.height.addEventListener('change', enterSize);
  controls.pause.addEventListener('click', () => setPlaying(!page.playing));
  element('step').addEventListener('click', step);
  element('fullscreen').addEventListener('click', toggleFullscreen);
  canvas.addEventListener('dblclick', toggleFullscreen);
  element('save-png').addEventListener('click', () => {
    canvas.toBlob((blob) => download(blob, `vek-${page.seed}-${page.frames}.png`), 'image/png');
  });
  element('save-settings').addEventListener('click', () => {
    download(new Blob([engine.saveSettings()], { type: 'application/octet-stream' }), 'vek-settings.bin');
  });
  element('load-settings').addEventListener('change', (event) => {
    const [file] = event.target.files;
    if (file) loadSettingsFile(file);
    event.target.value = '';
  });

  document.addEventListener('dragover', (event) => {
    event.preventDefault();
    document.body.classList.add('dragging');
  });
  document.addEventListener('dragleave', () => document.body.classList.remove('dragging'));
  document.addEventListener('drop', (event) => {
    event.preventDefault();
    document.body.classList.remove('dragging');
    const [file] = event.dataTransfer.files;
    if (file) loadSettingsFile(file);
  });
  document.addEventListener('keydown', (event) => {
    if (event.target instanceof HTMLInputElement || event.target instanceof HTMLSelectElement) return;
    if (event.key === ' ') {
      event.preventDefault();
      setPlaying(!page.playing);
    } else if (event.key === 'ArrowRight' || event.key === '.') {
      step();
    } else if (event.key === 'f') {
      toggleFullscreen();
    }
  });
  new ResizeObserver(() => {
    if (!page.size) resizeFrame();
  }).observe(stage);
}

async function start() {
  // The scripts run, so the page is served: the hint for a page opened from a file goes.
  element('serve-hint').remove();
  try {
    page.engine = await Engine.load('vek.wasm');
  } catch (error) {
    showMessages([`The effect could not be loaded: ${error.message}`]);
    return;
  }
  const { engine } = page;
  const { limits } = engine;
  controls.speed.min = String(limits.minSpeed);
  controls.speed.max = String(limits.maxSpeed);
  controls.width.max = String(limits.maxSide);
  controls.height.max = String(limits.maxSide);
  page.clock = new FrameClock(engine.hostFrameRate);
  const { state, problems } = parseQuery(location.search, { ...limits, parseColor: (text) => engine.parseColor(text) });
  page.background = state.background ?? engine.defaultBackground;
  page.fade = state.fade ?? false;
  page.size = state.size ?? null;
  engine.setBackground(page.background);
  engine.setFade(page.fade);
  syncControls();
  resizeFrame();
  restartEffect(state.seed ?? timeSeed());
  // The URL's colour, speed and enable box act on the new effect as the panel would.
  if (state.color !== undefined) engine.setColor(state.color);
  if (state.speed !== undefined) engine.enterSpeed(state.speed);
  if (state.enabled !== undefined) engine.setEnabled(state.enabled);
  showMessages(problems);
  wireControls();
  syncControls();
  writeUrl();
  page.costs.since = performance.now();
  requestAnimationFrame(tick);
  if (state.frame !== undefined) renderStill(state.frame);
}

start();
