// The effect in its WebAssembly module (vek.wasm): one host with one effect and its frame buffer.
// The module imports nothing; its exports take and return 32-bit integers.

const MAX_LENGTH = 0x7fffffff; // lengths cross as signed 32-bit numbers
const CANVAS_BYTES_PER_PIXEL = 4; // red, green, blue, alpha
const RECT_NUMBERS = 4; // x, y, width, height

export class Engine {
  constructor(exports) {
    this.exports = exports;
    this.width = 0;
    this.height = 0;
    this.image = null; // the last imageData()
    exports._initialize();
    // The size of the blob the host stores, which is all that the effect reads of a longer one.
    this.settingsSize = exports.settings_size();
    this.textRoom = exports.text_room();
  }

  static async load(url) {
    const response = await fetch(url);
    if (!response.ok) throw new Error(`${url}: ${response.status} ${response.statusText}`);
    // From the bytes rather than streaming, so that a server without the wasm MIME type serves too.
    const { instance } = await WebAssembly.instantiate(await response.arrayBuffer());
    return new Engine(instance.exports);
  }

  // The module's memory may grow on any call that allocates: views are made afresh each time.
  bytes(pointer, length) {
    return new Uint8Array(this.exports.memory.buffer, pointer, length);
  }

  // A new effect seeded with `seed` that loads a stored blob of `length` bytes, which starts with
  // `settings` (the effect reads no more than settingsSize of them), as the host restores a preset,
  // on a frame cleared to the background. False when memory runs out.
  restart(seed, settings = new Uint8Array(0), length = settings.length) {
    const taken = settings.subarray(0, this.settingsSize);
    this.bytes(this.exports.settings_bytes(), this.settingsSize).fill(0).set(taken);
    return this.exports.restart(seed, Math.min(length, MAX_LENGTH)) !== 0;
  }

  // A frame of width x height cleared to the background; false when memory runs out.
  resize(width, height) {
    const done = this.exports.resize(width, height) !== 0;
    this.width = done ? width : 0;
    this.height = done ? height : 0;
    return done;
  }

  setBackground(rgb) { this.exports.set_background(rgb); }
  setFade(fade) { this.exports.set_fade(fade ? 1 : 0); }
  prepareFrame() { this.exports.prepare_frame(); }
  renderFrame() { this.exports.render_frame(); }

  // The frame as canvas pixels, or null while there is no frame: the module's frame buffer itself,
  // which it draws in the canvas's byte order. The ImageData over it lasts until the frame moves or
  // the memory grows (which detaches the old buffer).
  imageData() {
    const pointer = this.exports.canvas_pixels();
    if (pointer === 0) return null;
    const { buffer } = this.exports.memory;
    const image = this.image;
    if (image?.data.buffer !== buffer || image.data.byteOffset !== pointer || image.width !== this.width ||
        image.height !== this.height) {
      const length = this.width * this.height * CANVAS_BYTES_PER_PIXEL;
      this.image = new ImageData(new Uint8ClampedArray(buffer, pointer, length), this.width, this.height);
    }
    return this.image;
  }

  // The rectangle of the frame that changed since the last call: { x, y, width, height }, 0 x 0
  // when nothing did. A canvas that showed the frame then needs only these pixels of imageData().
  takeChangedRect() {
    const { memory, take_changed_rect: takeChangedRect } = this.exports;
    const [x, y, width, height] = new Int32Array(memory.buffer, takeChangedRect(), RECT_NUMBERS);
    return { x, y, width, height };
  }

  // The effect's control surface, as the panel's controls act on it.
  setEnabled(on) { this.exports.set_enabled(on ? 1 : 0); }
  setColor(rgb) { this.exports.set_color(rgb); }
  enterSpeed(speed) { return this.exports.enter_speed(speed) !== 0; }

  // Before the first restart there is no effect, and these are the defaults a new one starts with.
  get enabled() { return this.exports.is_enabled() !== 0; }
  get color() { return this.exports.get_color() >>> 0; } // as it shows: 0x00RRGGBB
  // The speed the effect holds, as its blob stores it (any 16-bit value from a loaded blob), and
  // the speed the morph runs at (the same, except that a stored 0 runs at the default).
  get storedSpeed() { return this.exports.get_speed(); }
  get speed() { return this.runsAt(this.storedSpeed); }
  runsAt(storedSpeed) { return this.exports.speed_run_from(storedSpeed); }

  // The speeds a user may enter, those a stored blob may give, the largest side of a frame, and
  // what frames are cleared to unless told otherwise.
  get limits() {
    const { exports } = this;
    return {
      minSpeed: exports.min_speed(),
      maxSpeed: exports.max_speed(),
      minStoredSpeed: exports.min_stored_speed(),
      maxStoredSpeed: exports.max_stored_speed(),
      maxSide: exports.max_frame_side(),
    };
  }
  get defaultBackground() { return this.exports.default_background() >>> 0; }

  // The host's frames a second, { numerator, denominator }: the pace of the morph.
  get hostFrameRate() {
    return { numerator: this.exports.host_rate_numerator(), denominator: this.exports.host_rate_denominator() };
  }

  // The colour a text names, as every front end reads colours (RRGGBB, #RRGGBB, #RGB, 0xRRGGBB or
  // a colour name as ffmpeg takes them): 0x00RRGGBB, or null when it names none.
  parseColor(text) {
    const bytes = new TextEncoder().encode(text);
    if (bytes.length > this.textRoom) return null;
    this.bytes(this.exports.text_bytes(), bytes.length).set(bytes);
    const rgb = this.exports.parse_color(bytes.length);
    return rgb < 0 ? null : rgb;
  }

  // The blob exactly as the host stores it.
  saveSettings() {
    const length = this.exports.save_settings();
    return this.bytes(this.exports.settings_bytes(), length).slice();
  }

  // The blob the host would store for these settings: { enabled, color 0x00RRGGBB, speed }.
  encodeSettings({ enabled, color, speed }) {
    const length = this.exports.encode_settings(enabled ? 1 : 0, color, speed);
    return this.bytes(this.exports.settings_bytes(), length).slice();
  }

  // The colour a "next colour" key gives after `rgb`.
  nextColor(rgb) { return this.exports.next_color(rgb) >>> 0; }
}
