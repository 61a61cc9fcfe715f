// Records the canvas as a WebM video through the browser's MediaRecorder: every frame the page
// paints, at the frame's size, for a given number of seconds or until stopped.

// The first of these that the browser records; VP9 keeps single pixels sharper than VP8.
const WEBM_TYPES = ['video/webm;codecs=vp9', 'video/webm;codecs=vp8', 'video/webm'];
// Enough for the fractal's single-pixel detail at large frames; the encoder spends less on less.
const BITS_PER_SECOND = 8000000;
// The recorder hands over what it has this often, so a long recording is not one huge buffer.
const SLICE_MS = 1000;
const MS_PER_SECOND = 1000;

export class CanvasRecorder {
  // The WebM type this browser records, or null when it records none.
  static webmType() {
    if (typeof MediaRecorder === 'undefined') return null;
    return WEBM_TYPES.find((type) => MediaRecorder.isTypeSupported(type)) ?? null;
  }

  // `onStop(video, why)` gets the recording as a Blob when it ends; `why` is what `stop` was given
  // ('stopped' for the recording's own end). `onError(message)` hears of a recorder that failed.
  constructor(canvas, { onStop, onError }) {
    this.canvas = canvas;
    this.onStop = onStop;
    this.onError = onError;
    this.take = null; // the recording under way
    this.timer = null;
    this.started = 0;
  }

  get recording() {
    return this.take !== null;
  }

  // Whole seconds recorded so far.
  get seconds() {
    return this.recording ? Math.floor((performance.now() - this.started) / MS_PER_SECOND) : 0;
  }

  // Starts recording, for `seconds` (0: until stopped).
  start(seconds) {
    const recorder = new MediaRecorder(this.canvas.captureStream(), {
      mimeType: CanvasRecorder.webmType(),
      videoBitsPerSecond: BITS_PER_SECOND,
    });
    // This recording's parts and why it ended: its stop event comes after `stop` returns, perhaps
    // once the next recording has begun.
    const take = { recorder, chunks: [], why: 'stopped' };
    recorder.addEventListener('dataavailable', (event) => take.chunks.push(event.data));
    recorder.addEventListener('error', (event) => this.onError(event.error?.message ?? 'the recorder failed'));
    recorder.addEventListener('stop', () => {
      // A recorder that failed stops by itself.
      if (this.take === take) this.endTake();
      recorder.stream.getTracks().forEach((track) => track.stop());
      this.onStop(new Blob(take.chunks, { type: 'video/webm' }), take.why);
    });
    recorder.start(SLICE_MS);
    this.take = take;
    this.started = performance.now();
    if (seconds > 0) this.timer = setTimeout(() => this.stop(), seconds * MS_PER_SECOND);
  }

  // Ends the recording; onStop then gets it with `why`.
  stop(why = 'stopped') {
    if (!this.recording) return;
    const { take } = this;
    this.endTake();
    take.why = why;
    take.recorder.stop();
  }

  endTake() {
    clearTimeout(this.timer);
    this.timer = null;
    this.take = null;
  }
}
