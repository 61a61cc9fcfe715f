// Frame rates and the one rule of which frame is on show at a time. A rate is a fraction of
// frames a second, numerator over denominator, so that rates like 30000/1001 stay exact; whole
// rates are n/1. The frame on show at time t on a timeline of rate r is the nearest one, halves
// up: floor(t x r + 1/2), so that times a host rounds (to milliseconds, say) still land on their
// frame.
#pragma once

#include <cstdint>

namespace vek::host {

class FrameRate {
 public:
  // numerator / denominator frames a second, both at least 1 (smaller terms count as 1).
  constexpr explicit FrameRate(std::int64_t numerator, std::int64_t denominator = 1)
      : numerator_(numerator < 1 ? 1 : numerator), denominator_(denominator < 1 ? 1 : denominator) {}

  // The exact value of a rate given in floating point (a host's text read as a double), at least
  // 1; the value as a fraction whose denominator is a power of two.
  static FrameRate OfDouble(double perSecond);

  constexpr std::int64_t Numerator() const { return numerator_; }
  constexpr std::int64_t Denominator() const { return denominator_; }
  // The rate rounded to the nearest double (exact for whole rates and for OfDouble's).
  double PerSecond() const { return static_cast<double>(numerator_) / static_cast<double>(denominator_); }

  // The frame on show when frame `frame` (from 0) of a timeline at `clock` starts:
  // round-half-up(frame x this / clock), in exact arithmetic. Frames before 0 are frame 0.
  std::int64_t FrameAtFrameOf(std::int64_t frame, FrameRate clock) const;

  // The frame on show at `seconds` as a host's floating-point clock gives them:
  // floor(seconds x PerSecond() + 1/2) in double precision, at most `last`. Times before 0, and
  // NaN, are frame 0.
  std::int64_t FrameAtSeconds(double seconds, std::int64_t last) const;

  friend constexpr bool operator==(FrameRate, FrameRate) = default;

 private:
  std::int64_t numerator_;
  std::int64_t denominator_;
};

// The timeline of the effect's own host: 60 frames a second, one morph step a frame. Every front
// end plays the morph at this pace unless told of another host rate.
inline constexpr FrameRate kHostFrameRate{60};

}  // namespace vek::host
