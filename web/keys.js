// The page's keys: the one table of what each key does, which the key help is made from and the
// key handler reads. They are vek-preview's window keys wherever the page can do the same, so a
// user who knows one knows the other; the page has no quit, and F11 makes the picture full screen
// as the window's F11 does. Keys pressed with Ctrl, Alt or Meta are left to the browser.
export const KEYS = [
  { command: 'pause', keys: [' '], label: 'Space', does: 'pause or play' },
  { command: 'step', keys: ['ArrowRight', '.'], label: 'Right or .', does: 'one frame forward (pauses)' },
  { command: 'faster', keys: ['ArrowUp', '+', '='], label: 'Up or +', does: 'speed up, within the panel\'s speeds' },
  { command: 'slower', keys: ['ArrowDown', '-'], label: 'Down or -', does: 'speed down, within the panel\'s speeds' },
  { command: 'next-color', keys: ['c'], label: 'C', does: 'next colour' },
  { command: 'enable', keys: ['e'], label: 'E', does: 'switch the effect off or on (the Enable box)' },
  { command: 'fade', keys: ['f'], label: 'F', does: 'fade or clear old frames' },
  { command: 'reseed', keys: ['r'], label: 'R', does: 're-seed: a new effect with the next seed' },
  { command: 'save-settings', keys: ['s'], label: 'S', does: 'download the settings blob' },
  { command: 'save-png', keys: ['p'], label: 'P', does: 'save the frame as a PNG' },
  { command: 'keys', keys: ['h', '?'], label: 'H or ?', does: 'show or hide these keys' },
  { command: 'hide-keys', keys: ['Escape'], label: 'Escape', does: 'hide these keys (and leave full screen)' },
  { command: 'fullscreen', keys: ['F11'], label: 'F11', does: 'the picture full screen or back (or a double click on it)' },
];

// The command a key press asks for, or null. Letters count in either case.
export function commandFor(event) {
  if (event.ctrlKey || event.altKey || event.metaKey) return null;
  const key = event.key.length === 1 ? event.key.toLowerCase() : event.key;
  return KEYS.find((entry) => entry.keys.includes(key))?.command ?? null;
}

// The key help as a definition list: each key's label, then what it does.
export function fillKeyHelp(list) {
  for (const { label, does } of KEYS) {
    const term = document.createElement('dt');
    term.textContent = label;
    const description = document.createElement('dd');
    description.textContent = does;
    list.append(term, description);
  }
}
