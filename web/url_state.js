// The page's state as its URL holds it, so that a link reproduces what someone saw:
//   ?seed=N&speed=N&color=RRGGBB&bg=RRGGBB&fade=0|1&size=WxH&enabled=0|1&frame=N
// Every parameter is optional. A bad one is reported and left out, so that its default applies.

// The largest side of a fixed frame, as vek-preview takes it: two buffers of 8192 x 8192 pixels
// (the effect's and the canvas's) are 512 MiB, the most a page should ask of a browser tab.
export const MAX_FRAME_SIDE = 8192;
// The most frames a link may ask for: hours of rendering at the largest sizes, never a hang.
export const MAX_FRAMES = 10000000;
export const MAX_SEED = 4294967295;
// Speeds cross into the effect as 32-bit numbers; the effect itself refuses all but 1..19.
const MAX_SPEED_ENTRY = 2147483647;

// The effect's colour and speed are left to the effect (white, 6) unless the URL gives them.
export const DEFAULT_BACKGROUND = 0x000000;

const WHOLE_NUMBER = /^[0-9]+$/;
const HEX_COLOR = /^[0-9a-fA-F]{6}$/;
const FRAME_SIZE = /^([0-9]+)x([0-9]+)$/;
const FLAG = /^[01]$/;

function parseWholeNumber(text, max) {
  if (!WHOLE_NUMBER.test(text)) return null;
  const value = Number(text);
  return value <= max ? value : null;
}

function parseColor(text) {
  return HEX_COLOR.test(text) ? parseInt(text, 16) : null;
}

function parseSize(text) {
  const match = FRAME_SIZE.exec(text);
  if (!match) return null;
  const width = parseWholeNumber(match[1], MAX_FRAME_SIDE);
  const height = parseWholeNumber(match[2], MAX_FRAME_SIDE);
  return width && height ? { width, height } : null;
}

function parseFlag(text) {
  return FLAG.test(text) ? text === '1' : null;
}

// Each parameter: its state field, its parser and what a good value looks like (for messages).
const PARAMETERS = {
  seed: { field: 'seed', parse: (text) => parseWholeNumber(text, MAX_SEED), expect: `a whole number from 0 to ${MAX_SEED}` },
  speed: { field: 'speed', parse: (text) => parseWholeNumber(text, MAX_SPEED_ENTRY), expect: 'a whole number from 1 to 19' },
  color: { field: 'color', parse: parseColor, expect: 'six hex digits RRGGBB' },
  bg: { field: 'background', parse: parseColor, expect: 'six hex digits RRGGBB' },
  fade: { field: 'fade', parse: parseFlag, expect: '0 or 1' },
  size: { field: 'size', parse: parseSize, expect: `WxH, each side from 1 to ${MAX_FRAME_SIDE}` },
  enabled: { field: 'enabled', parse: parseFlag, expect: '0 or 1' },
  frame: { field: 'frame', parse: (text) => parseWholeNumber(text, MAX_FRAMES), expect: `a whole number from 0 to ${MAX_FRAMES}` },
};

// The message for a parameter whose value was not taken.
export function badParameter(name, text) {
  return `${name}=${text} is not ${PARAMETERS[name].expect}: the default is used.`;
}

// The state a query string asks for, and a message for every parameter that was left out.
// Fields that the query does not give (well) are missing from `state`.
export function parseQuery(query) {
  const params = new URLSearchParams(query);
  const state = {};
  const problems = [];
  for (const [name, text] of params) {
    const parameter = PARAMETERS[name];
    if (!parameter) {
      problems.push(`Unknown parameter "${name}" ignored.`);
      continue;
    }
    const value = parameter.parse(text);
    if (value === null) {
      problems.push(badParameter(name, text));
    } else {
      state[parameter.field] = value;
    }
  }
  return { state, problems };
}

export function hexColor(rgb) {
  return (rgb & 0xffffff).toString(16).padStart(6, '0');
}

// The query string of a state; fields at their defaults are written too, except the follow-the-
// window size, an enabled effect, no fade and no frame count, which are left out.
export function formatQuery(state) {
  const params = new URLSearchParams();
  params.set('seed', String(state.seed));
  params.set('speed', String(state.speed));
  params.set('color', hexColor(state.color));
  params.set('bg', hexColor(state.background));
  if (state.fade) params.set('fade', '1');
  if (state.size) params.set('size', `${state.size.width}x${state.size.height}`);
  if (!state.enabled) params.set('enabled', '0');
  if (state.frame !== undefined) params.set('frame', String(state.frame));
  return `?${params}`;
}
