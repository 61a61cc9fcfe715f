// The page's state as its URL holds it, so that a link reproduces what someone saw:
//   ?seed=N&speed=N&color=RRGGBB&bg=RRGGBB&fade=0|1&size=WxH&enabled=0|1&frame=N
// Every parameter is optional. A bad one is reported and left out, so that its default applies.

// The most frames a link may ask for: hours of rendering at the largest sizes, never a hang.
export const MAX_FRAMES = 10000000;
export const MAX_SEED = 4294967295;

const WHOLE_NUMBER = /^[0-9]+$/;
const FRAME_SIZE = /^([0-9]+)x([0-9]+)$/;
const FLAG = /^[01]$/;

function parseWholeNumber(text, max) {
  if (!WHOLE_NUMBER.test(text)) return null;
  const value = Number(text);
  return value <= max ? value : null;
}

function parseSize(text, maxSide) {
  const match = FRAME_SIZE.exec(text);
  if (!match) return null;
  const width = parseWholeNumber(match[1], maxSide);
  const height = parseWholeNumber(match[2], maxSide);
  return width && height ? { width, height } : null;
}

function parseFlag(text) {
  return FLAG.test(text) ? text === '1' : null;
}

// Each parameter: its state field, its parser and what a good value looks like (for messages).
// The accepted speeds, the largest frame and what a colour looks like are the module's: `rules`
// is { minSpeed, maxSpeed, maxSide, parseColor }, parseColor giving 0x00RRGGBB or null.
function parameters({ minSpeed, maxSpeed, maxSide, parseColor }) {
  const speedBetween = (text) => {
    const speed = parseWholeNumber(text, maxSpeed);
    return speed !== null && speed >= minSpeed ? speed : null;
  };
  return {
    seed: { field: 'seed', parse: (text) => parseWholeNumber(text, MAX_SEED), expect: `a whole number from 0 to ${MAX_SEED}` },
    speed: { field: 'speed', parse: speedBetween, expect: `a whole number from ${minSpeed} to ${maxSpeed}` },
    color: { field: 'color', parse: parseColor, expect: 'a colour RRGGBB (or #RRGGBB, 0xRRGGBB)' },
    bg: { field: 'background', parse: parseColor, expect: 'a colour RRGGBB (or #RRGGBB, 0xRRGGBB)' },
    fade: { field: 'fade', parse: parseFlag, expect: '0 or 1' },
    size: { field: 'size', parse: (text) => parseSize(text, maxSide), expect: `WxH, each side from 1 to ${maxSide}` },
    enabled: { field: 'enabled', parse: parseFlag, expect: '0 or 1' },
    frame: { field: 'frame', parse: (text) => parseWholeNumber(text, MAX_FRAMES), expect: `a whole number from 0 to ${MAX_FRAMES}` },
  };
}

// The state a query string asks for, and a message for every parameter that was left out.
// Fields that the query does not give (well) are missing from `state`.
export function parseQuery(query, rules) {
  const known = parameters(rules);
  const state = {};
  const problems = [];
  for (const [name, text] of new URLSearchParams(query)) {
    const parameter = known[name];
    if (!parameter) {
      problems.push(`Unknown parameter "${name}" ignored.`);
      continue;
    }
    const value = parameter.parse(text);
    if (value === null) {
      problems.push(`${name}=${text} is not ${parameter.expect}: the default is used.`);
    } else {
      state[parameter.field] = value;
    }
  }
  return { state, problems };
}

// The six hex digits of a colour, 0x00RRGGBB, as the URL holds it.
export function hexColor(rgb) {
  return rgb.toString(16).padStart(6, '0');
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
