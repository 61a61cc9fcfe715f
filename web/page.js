// The playground: plays the effect on the canvas, wires the controls and keys to it as the
// configuration panel would, and keeps the URL in step so that a link reproduces what is shown.
import { Engine } from './engine.js';
import { FrameClock } from './frame_clock.js';
import { commandFor, fillKeyHelp } from './keys.js';
import { Messages } from './messages.js';
import { CanvasRecorder } from './recorder.js';
import { MAX_SEED, formatQuery, hexColor, parseQuery } from './url_state.js';

const SEED_RANGE = MAX_SEED + 1;
const READOUT_INTERVAL_MS = 500;
// A still (&frame=N) renders in slices of about this long, so the page stays responsive.
const STILL_SLICE_MS = 30;
// How long a button says what it just did ("Link copied") before it reads as before.
const DONE_MS = 2000;
const RECORD_TICK_MS = 250;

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
  copyLink: element('copy-link'),
  record: element('record'),
  recordLength: element('record-length'),
  keys: element('keys'),
  showKeys: element('show-keys'),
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
  changedAt: null, // the first frame after which a setting changed, since the effect was made
  recorder: null, // once the module is loaded
  recording: null, // { name, ticks } of the recording under way or last made
};

const messages = new Messages(element('message'));
const report = (subject, text) => messages.report(subject, text);
const settle = (subject) => messages.settle(subject);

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

// A setting that shapes the frames to come changed. A link replays the settings as they are from
// the first frame, so its frames are these only if nothing changed once the effect ran.
function settingChanged() {
  if (page.frames > 0 && page.changedAt === null) page.changedAt = page.frames;
}

// The query string of what is shown; a link with it reproduces the picture.
function currentQuery() {
  const { engine } = page;
  return formatQuery({
    seed: page.seed,
    speed: engine.speed,
    color: engine.color,
    background: page.background,
    fade: page.fade,
    size: page.size,
    enabled: engine.enabled,
    frame: page.playing ? undefined : page.frames,
  });
}

function writeUrlNow() {
  history.replaceState(null, '', currentQuery());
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

// The canvas takes the pixels that changed since it last did: it shows the frame as it was then.
function paint() {
  const image = page.engine.imageData();
  const { x, y, width, height } = page.engine.takeChangedRect();
  if (image) context.putImageData(image, 0, 0, x, y, width, height);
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
  // A recording keeps one frame size. Following the window, the frame keeps its size until the
  // recording ends (the picture is scaled to the stage meanwhile); a size chosen in the panel ends
  // the recording, which is saved, before the frame changes.
  if (page.recorder?.recording) {
    if (!page.size) return true;
    page.recorder.stop(`the frame changed to ${size.width}x${size.height}`);
  }
  if (!page.engine.resize(size.width, size.height)) {
    report('size', `No memory for a ${size.width}x${size.height} frame.`);
    return false;
  }
  settingChanged();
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
  page.changedAt = null;
  // A link copied before speaks of the effect that has gone.
  settle('link');
  page.clock.reset();
  if (page.engine.restart(seed, settings, length)) {
    settle('effect');
  } else {
    report('effect', 'No memory for a new effect.');
  }
  paint();
  markFrame();
}

function setPlaying(playing) {
  settle('frame');
  page.still += 1;
  page.playing = playing;
  page.clock.reset();
  markFrame();
  syncControls();
  writeUrl();
}

function step() {
  settle('frame');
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
// The speed field and the URL then show the speed that runs, which a blob may give outside the
// panel's speeds.
async function loadSettingsFile(file) {
  const { engine } = page;
  const { settingsSize } = engine;
  const settings = new Uint8Array(await file.slice(0, settingsSize).arrayBuffer());
  restartEffect(page.seed, settings, file.size);
  if (file.size === settingsSize) {
    settle('settings');
  } else {
    report('settings', `${file.name} has ${file.size} bytes, not ${settingsSize}: the effect took the whole fields it holds.`);
  }
  const { minSpeed, maxSpeed } = engine.limits;
  const { storedSpeed, speed } = engine;
  if (storedSpeed !== speed) {
    report('speed', `${file.name} stores speed ${storedSpeed}, which the effect runs at ${speed}: the page shows ${speed}.`);
  } else if (speed < minSpeed || speed > maxSpeed) {
    report(
      'speed',
      `${file.name} stores speed ${speed}, which the panel would not take (it takes ${minSpeed} to ${maxSpeed}): ` +
        'the effect runs at it, as the host does, and the link keeps it.',
    );
  } else {
    settle('speed');
  }
  syncControls();
  writeUrl();
}

// A speed as the panel takes it (1 to 19), from the field or the Up and Down keys.
function chooseSpeed(text) {
  const before = page.engine.speed;
  if (/^[0-9]+$/.test(text) && page.engine.enterSpeed(Number(text))) {
    if (page.engine.speed !== before) settingChanged();
    settle('speed');
  } else {
    const { minSpeed, maxSpeed } = page.engine.limits;
    report('speed', `Speed ${text} ignored: the panel takes ${minSpeed} to ${maxSpeed}.`);
  }
  syncControls();
  writeUrl();
}

// The speed one up or down from the one that runs, kept within the panel's speeds.
function stepSpeed(by) {
  const { minSpeed, maxSpeed } = page.engine.limits;
  chooseSpeed(String(Math.min(maxSpeed, Math.max(minSpeed, page.engine.speed + by))));
}

function chooseSeed(text) {
  if (/^[0-9]+$/.test(text) && Number(text) <= MAX_SEED) {
    restartEffect(Number(text), page.engine.saveSettings());
    settle('seed');
  } else {
    report('seed', `Seed ${text} ignored: seeds are whole numbers from 0 to ${MAX_SEED}.`);
  }
  syncControls();
  writeUrl();
}

const nextSeed = () => chooseSeed(String((page.seed + 1) % SEED_RANGE));

// The settings of the effect and the page, each as its control or key sets it.
function setEnabled(on) {
  if (on !== page.engine.enabled) settingChanged();
  page.engine.setEnabled(on);
  settle('enabled');
}

function setColor(rgb) {
  if (rgb !== page.engine.color) settingChanged();
  page.engine.setColor(rgb);
  settle('color');
}

function setBackground(rgb) {
  if (rgb !== page.background) settingChanged();
  page.background = rgb;
  page.engine.setBackground(rgb);
  settle('background');
}

function setFade(fade) {
  if (fade !== page.fade) settingChanged();
  page.fade = fade;
  page.engine.setFade(fade);
  settle('fade');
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
      report('size', `Size ${controls.width.value}x${controls.height.value} ignored: each side is 1 to ${maxSide}.`);
      syncControls();
      return;
    }
    page.size = { width, height };
  }
  syncControls();
  if (resizeFrame()) settle('size');
  writeUrl();
}

function toggleFullscreen() {
  const request = document.fullscreenElement ? document.exitFullscreen() : stage.requestFullscreen();
  request.then(
    () => settle('fullscreen'),
    (error) => report('fullscreen', `Full screen is not available: ${error.message}`),
  );
}

function savePng() {
  canvas.toBlob((blob) => download(blob, `vek-${page.seed}-${page.frames}.png`), 'image/png');
}

function saveSettings() {
  download(new Blob([page.engine.saveSettings()], { type: 'application/octet-stream' }), 'vek-settings.bin');
}

// A button that says for a moment what it just did.
function flashLabel(button, text) {
  const label = button.dataset.label ?? button.textContent;
  button.dataset.label = label;
  button.textContent = text;
  clearTimeout(button.flash);
  button.flash = setTimeout(() => {
    button.textContent = label;
  }, DONE_MS);
}

// The link that reproduces what is shown, into the clipboard (and the address bar at once). A
// paused picture that settings changed on the way to is not what the link's frame count shows,
// and the message says so. A browser that gives no clipboard (a page served over plain HTTP from
// another machine) or refuses it gets the link in the message, to copy by hand.
async function copyLink() {
  writeUrlNow();
  const link = location.href;
  try {
    if (!navigator.clipboard) throw new Error('this page has no clipboard (it is not served over HTTPS or from this computer)');
    await navigator.clipboard.writeText(link);
    flashLabel(controls.copyLink, 'Link copied');
    if (!page.playing && page.changedAt !== null) {
      report(
        'link',
        `The link plays today's settings from the first frame: what changed from frame ${page.changedAt} on is not ` +
          `in it, so its frame ${page.frames} may look different from this one.`,
      );
    } else {
      settle('link');
    }
  } catch (error) {
    report('link', `The link could not be copied (${error.message}); here it is: ${link}`);
  }
}

// Recording: the button starts it for the chosen length (or until stopped) and stops it early.
function recordLabel() {
  const { recorder } = page;
  controls.record.textContent = recorder.recording ? `Stop recording (${recorder.seconds} s)` : 'Record';
  controls.record.classList.toggle('recording', recorder.recording);
}

// The end of a recording: it is saved, named by the seed it started with.
function recordingEnded(video, why) {
  clearInterval(page.recording.ticks);
  recordLabel();
  const { name } = page.recording;
  download(video, name);
  if (why !== 'stopped') report('record', `The recording ended when ${why}; ${name} holds what came before.`);
  // Following the window, the frame takes the window's size again.
  resizeFrame();
}

function toggleRecording() {
  const { recorder } = page;
  if (recorder.recording) {
    recorder.stop();
    return;
  }
  try {
    recorder.start(Number(controls.recordLength.value));
  } catch (error) {
    report('record', `The recording could not start: ${error.message}`);
    return;
  }
  settle('record');
  page.recording = { name: `vek-seed-${page.seed}.webm`, ticks: setInterval(recordLabel, RECORD_TICK_MS) };
  recordLabel();
}

function setKeysShown(shown) {
  controls.keys.hidden = !shown;
  controls.showKeys.setAttribute('aria-expanded', String(shown));
}

const toggleKeys = () => setKeysShown(controls.keys.hidden);

// What each key's command does; the keys themselves are in keys.js.
const COMMANDS = {
  pause: () => setPlaying(!page.playing),
  step,
  faster: () => stepSpeed(1),
  slower: () => stepSpeed(-1),
  'next-color': () => setColor(page.engine.nextColor(page.engine.color)),
  enable: () => setEnabled(!page.engine.enabled),
  fade: () => setFade(!page.fade),
  reseed: nextSeed,
  'save-settings': saveSettings,
  'save-png': savePng,
  keys: toggleKeys,
  'hide-keys': () => setKeysShown(false),
  fullscreen: toggleFullscreen,
};

// Fields that take typed text keep their keys; the page's keys work over check boxes, colour wells
// and buttons, which take none.
const UNTYPED_INPUTS = new Set(['checkbox', 'color', 'file', 'button']);
function takesTyping(target) {
  if (target instanceof HTMLInputElement) return !UNTYPED_INPUTS.has(target.type);
  return target instanceof HTMLSelectElement || target instanceof HTMLTextAreaElement;
}

function onKey(event) {
  if (takesTyping(event.target)) return;
  const command = commandFor(event);
  if (!command) return;
  // The browser's own use of the key (scrolling, its full screen, pressing a focused button) is
  // not wanted as well; Escape still leaves full screen, which the browser alone can do.
  if (command !== 'hide-keys') event.preventDefault();
  COMMANDS[command]();
  syncControls();
  writeUrl();
}

function wireControls() {
  const changed = (handler) => () => {
    handler();
    writeUrl();
  };
  controls.enabled.addEventListener('change', changed(() => setEnabled(controls.enabled.checked)));
  controls.color.addEventListener('input', changed(() => setColor(colorOf(controls.color))));
  controls.speed.addEventListener('change', () => chooseSpeed(controls.speed.value));
  controls.seed.addEventListener('change', () => chooseSeed(controls.seed.value));
  element('next-seed').addEventListener('click', nextSeed);
  controls.background.addEventListener('input', changed(() => setBackground(colorOf(controls.background))));
  controls.fade.addEventListener('change', changed(() => setFade(controls.fade.checked)));
  controls.sizeMode.addEventListener('change', enterSize);
  controls.width.addEventListener('change', enterSize);
  controls.height.addEventListener('change', enterSize);
  controls.pause.addEventListener('click', () => setPlaying(!page.playing));
  element('step').addEventListener('click', step);
  element('fullscreen').addEventListener('click', toggleFullscreen);
  canvas.addEventListener('dblclick', toggleFullscreen);
  element('save-png').addEventListener('click', savePng);
  element('save-settings').addEventListener('click', saveSettings);
  controls.copyLink.addEventListener('click', copyLink);
  controls.record.addEventListener('click', toggleRecording);
  controls.showKeys.addEventListener('click', toggleKeys);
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
  document.addEventListener('keydown', onKey);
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
    report('effect', `The effect could not be loaded: ${error.message}`);
    return;
  }
  const { engine } = page;
  const { limits } = engine;
  controls.speed.min = String(limits.minSpeed);
  controls.speed.max = String(limits.maxSpeed);
  controls.width.max = String(limits.maxSide);
  controls.height.max = String(limits.maxSide);
  page.clock = new FrameClock(engine.hostFrameRate);
  page.recorder = new CanvasRecorder(canvas, {
    onStop: recordingEnded,
    onError: (text) => report('record', `The recording failed: ${text}`),
  });
  if (!CanvasRecorder.webmType()) {
    controls.record.disabled = true;
    controls.record.title = 'This browser records no WebM video.';
  }
  fillKeyHelp(element('key-list'));
  const { state, problems } = parseQuery(location.search, {
    ...limits,
    parseColor: (text) => engine.parseColor(text),
    runsAt: (speed) => engine.runsAt(speed),
  });
  page.background = state.background ?? engine.defaultBackground;
  page.fade = state.fade ?? false;
  page.size = state.size ?? null;
  engine.setBackground(page.background);
  engine.setFade(page.fade);
  syncControls();
  resizeFrame();
  // The URL's enable box, colour and speed are a preset, loaded as the host restores one: the
  // speed may be one that only a stored blob gives. Before the first effect, the engine reads the
  // defaults.
  const preset = engine.encodeSettings({
    enabled: state.enabled ?? engine.enabled,
    color: state.color ?? engine.color,
    speed: state.speed ?? engine.storedSpeed,
  });
  restartEffect(state.seed ?? timeSeed(), preset);
  for (const { subject, text } of problems) report(subject, text);
  wireControls();
  syncControls();
  writeUrl();
  page.costs.since = performance.now();
  requestAnimationFrame(tick);
  if (state.frame !== undefined) renderStill(state.frame);
}

start();
