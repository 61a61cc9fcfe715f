// The page's state as its URL holds it, so that a link reproduces what someone saw:
//   ?seed=N&speed=N&color=RRGGBB&bg=RRGGBB&fade=0|1&size=WxH&enabled=0|1&frame=N
// Every parameter is optional. A bad one is reported and left out, so that its default applies. A
// parameter given more than once is reported, and its last value counts, as a later option
// overrides an earlier one on a command line: a link with `&seed=7` added plays seed 7.

// The most frames a link may ask for: hours of rendering at the largest sizes, never a hang.
export const MAX_FRAMES = 10000000;
export const MAX_SEED = 4294967295;

const WHOLE_NUMBER = /^[0-9]+$/;
const SIGNED_NUMBER = /^-?[0-9]+$/;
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
// The speeds, the largest frame and what a colour looks like are the module's: `rules` is
// { minSpeed, maxSpeed, minStoredSpeed, maxStoredSpeed, maxSide, parseColor, runsAt }, parseColor
// giving 0x00RRGGBB or null, runsAt the speed the morph runs at when a blob stores a speed.
function parameters({ minSpeed, maxSpeed, minStoredSpeed, maxStoredSpeed, maxSide, parseColor, runsAt }) {
  // A speed is what the morph runs at: one the panel takes, or any other that a stored blob gives
  // and the effect runs at as it is (a stored 0 runs at the default, so 0 is not one).
  const runningSpeed = (text) => {
    if (!SIGNED_NUMBER.test(text)) return null;
    const speed = Number(text);
    return runsAt(speed) === speed ? speed : null;
  };
  const speedExpected =
    `a speed the effect runs at (${minSpeed} to ${maxSpeed} as the panel takes them, ` +
    `or any other from ${minStoredSpeed} to ${maxStoredSpeed} but 0, as a settings blob may give)`;
  return {
    seed: { field: 'seed', parse: (text) => parseWholeNumber(text, MAX_SEED), expect: `a whole number from 0 to ${MAX_SEED}` },
    speed: { field: 'speed', parse: runningSpeed, expect: speedExpected },
    color: { field: 'color', parse: parseColor, expect: 'a colour RRGGBB (or #RRGGBB, 0xRRGGBB)' },
    bg: { field: 'background', parse: parseColor, expect: 'a colour RRGGBB (or #RRGGBB, 0xRRGGBB)' },
    fade: { field: 'fade', parse: parseFlag, expect: '0 or 1' },
    size: { field: 'size', parse: (text) => parseSize(text, maxSide), expect: `WxH, each side from 1 to ${maxSide}` },
    enabled: { field: 'enabled', parse: parseFlag, expect: '0 or 1' },
    frame: { field: 'frame', parse: (text) => parseWholeNumber(text, MAX_FRAMES), expect: `a whole number from 0 to ${MAX_FRAMES}` },
  };
}

// The state a query string asks for, and a problem for every parameter that was left out or
// given more than once: { subject, text }, the subject being the state field the parameter sets
// (or "unknown NAME"), the text a line for each thing wrong with it. Fields that the query does not
// give (well) are missing from `state`.
export function parseQuery(query, rules) {
  const known = parameters(rules);
  const given = new Map(); // each name and all its values, in the order the names first appear
  for (const [name, text] of new URLSearchParams(query)) {
    given.set(name, [...(given.get(name) ?? []), text]);
  }
  const state = {};
  const problems = [];
  for (const [name, texts] of given) {
    const parameter = known[name];
    if (!parameter) {
      problems.push({ subject: `unknown ${name}`, text: `Unknown parameter "${name}" ignored.` });
      continue;
    }
    const lines = [];
    if (texts.length > 1) {
      const all = texts.map((each) => `${name}=${each}`).join(', ');
      lines.push(`${name} is given ${texts.length} times (${all}): the last counts.`);
    }
    const text = texts.at(-1);
    const value = parameter.parse(text);
    if (value === null) {
      lines.push(`${name}=${text} is not ${parameter.expect}: the default is used.`);
    } else {
      state[parameter.field] = value;
    }
    if (lines.length > 0) problems.push({ subject: parameter.field, text: lines.join('\n') });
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
