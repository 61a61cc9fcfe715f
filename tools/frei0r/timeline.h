// The morph timeline of one frei0r instance, as a pure function of the host frame: its own random
// source seeded from the seed parameter, the fractal state it builds, and checkpoints to seek by.
//
// The segments of a seed are the same at every speed (a rollover's draws do not depend on it);
// the speed only says how many frames each lasts. So a frame at a speed is segment
// frame / (LastSegmentFrame(speed) + 1) at its remainder: as if that speed had held since frame 0.
// Reaching segment k replays k rollovers (random draws and the curve's mirror, no drawing) from the
// nearest kept checkpoint at or before it.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/fractal_state.h"
#include "engine/random.h"
#include "engine/rasteriser.h"

namespace vek::frei0r {

// The last host frame the timeline reaches; later times show it. 2^23 frames is 38.8 hours at
// 60 frames a second, and keeps a seek there below a second and the checkpoints a few megabytes.
inline constexpr std::int64_t kLastHostFrame = std::int64_t{1} << 23;

// A checkpoint every this many segments: a seek back replays at most this many rollovers.
inline constexpr std::int64_t kCheckpointSegments = 64;

// The host frame on show at `seconds` on a timeline of `rate` frames a second: the nearest one,
// so that times a host rounds (to milliseconds, say) still land on their frame. Times before 0,
// and NaN, are frame 0; times past kLastHostFrame are that frame.
std::int64_t HostFrameAt(double seconds, double rate);

class Timeline {
 public:
  Timeline(std::uint32_t seed, std::int32_t width, std::int32_t height);
  // The pass points at this timeline's own budget.
  Timeline(const Timeline&) = delete;
  Timeline& operator=(const Timeline&) = delete;

  // The state as it draws `frame` at `speed` (1..19).
  void MoveTo(std::int64_t frame, std::int32_t speed);

  // The current frame, drawn in `word` (stored into each pixel as it is) over `pixels`.
  void Draw(std::uint32_t word, std::uint32_t* pixels);

  // Segments replayed since construction, for the benchmark's seek costs.
  std::int64_t RolloversReplayed() const { return rollovers_; }

 private:
  struct Checkpoint {
    FractalState state;
    std::uint32_t random;
  };

  void Rollover();

  RandomSource random_;
  FractalState state_{};
  std::int32_t depthBudget_ = 0;
  DrawPass pass_{depthBudget_};
  std::int64_t segment_ = 0;             // the segment state_ holds
  std::vector<Checkpoint> checkpoints_;  // [i]: the start of segment i x kCheckpointSegments
  std::int64_t rollovers_ = 0;
};

}  // namespace vek::frei0r
