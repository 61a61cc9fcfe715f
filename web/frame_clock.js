// The morph runs at the host's rate (the module's), whatever the display's: each display frame
// renders as many effect frames as have come due since the last one (none on a fast display, two
// or more on a slow one). A frame counts as due half a period early, so that the jitter of a
// display at the host's own rate still gives exactly one frame per paint. After a long stall (a
// hidden tab) the clock starts again from now rather than rendering the backlog.

const MAX_FRAMES_PER_PAINT = 4;
const MILLISECONDS_PER_SECOND = 1000;

export class FrameClock {
  // `rate`: frames a second, { numerator, denominator }.
  constructor({ numerator, denominator }) {
    this.period = (MILLISECONDS_PER_SECOND * denominator) / numerator;
    this.next = null;
  }

  // Forgets the schedule: the next call renders one frame and starts a new one from its time.
  reset() {
    this.next = null;
  }

  // How many effect frames are due at `now` (milliseconds).
  framesDue(now) {
    if (this.next === null) {
      this.next = now + this.period;
      return 1;
    }
    const early = this.period / 2;
    let due = 0;
    while (now >= this.next - early && due < MAX_FRAMES_PER_PAINT) {
      due += 1;
      this.next += this.period;
    }
    if (now >= this.next - early) this.next = now + this.period;
    return due;
  }
}
