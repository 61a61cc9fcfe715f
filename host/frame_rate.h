// Frame rates and the one rule of which frame is on show at a time. A rate is a fraction of
// frames a second, numerator over denominator, so that rates like 30000/1001 stay exact; whole
// rates are n/1. The frame on show at time t on a timeline of rate r is the nearest one, halves
// up: floor(t x r + 1/2), so that times a host rounds (to milliseconds, say) still land on their
// frame.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace vek::host {

class FrameRate {
 public:
  // numerator / denominator frames a second, both at least 1 (smaller terms count as 1).
  constexpr explicit FrameRate(std::int64_t numerator, std::int64_t denominator = 1)
      : numerator_(numerator < 1 ? 1 : numerator), denominator_(denominator < 1 ? 1 : denominator) {}

  constexpr std::int64_t Numerator() const { return numerator_; }
  constexpr std::int64_t Denominator() const { return denominator_; }
  // The rate rounded to the nearest double (exact for whole rates).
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

// The rates a front end takes from its user: from 1 to 1000 frames a second.
inline constexpr FrameRate kLowestFrameRate{1};
inline constexpr FrameRate kHighestFrameRate{1000};

// A rate as ffmpeg takes rates, from kLowestFrameRate to kHighestFrameRate: a whole number
// ("30"), a decimal ("29.97", "2.5e1") or a fraction of whole numbers ("30000/1001", also
// "30000:1001"). Decimals are exact: "29.97" is 2997/100. Nothing else: no sign, no space.
// Every front end reads rates by this rule.
std::optional<FrameRate> ParseFrameRate(std::string_view text);

// The timeline of the effect's own host: 60 frames a second, one morph step a frame. Every front
// end plays the morph at this pace unless told of another host rate.
inline constexpr FrameRate kHostFrameRate{60};

}  // namespace vek::host
