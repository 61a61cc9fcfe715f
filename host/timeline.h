// The effect's morph as a pure function of the host frame, for hosts that ask for frames at any
// time in any order: its own random source seeded with the drawing's seed, the fractal state it
// builds, and checkpoints to seek by.
//
// The segments of a seed are the same at every speed (a rollover's draws do not depend on it);
// the speed only says how many frames each lasts (the engine's LastSegmentFrame). So a frame at
// a speed is segment frame / (LastSegmentFrame(speed) + 1) at its remainder: as if that speed had
// held since frame 0. Reaching segment k replays k rollovers (random draws and the curve's mirror,
// no drawing) from the nearest kept checkpoint at or before it. Each timeline lends its drawing
// passes a recursion budget of its own, so timelines draw on any threads at once.
// [one thread per timeline]
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "engine/fractal_state.h"
#include "engine/random.h"
#include "engine/rasteriser.h"
#include "engine/speed.h"

namespace vek::host {

// The last host frame the timeline reaches; later times show it. 2^23 frames is 38.8 hours at
// 60 frames a second, and keeps a seek there below a second and the checkpoints a few megabytes.
inline constexpr std::int64_t kLastHostFrame = std::int64_t{1} << 23;

// A checkpoint every this many segments: a seek back replays at most this many rollovers.
inline constexpr std::int64_t kCheckpointSegments = 64;

class Timeline {
 public:
  // Null when memory is short.
  static std::unique_ptr<Timeline> Create(std::uint32_t seed, std::int32_t width, std::int32_t height);
  // The pass points at this timeline's own budget.
  Timeline(const Timeline&) = delete;
  Timeline& operator=(const Timeline&) = delete;

  std::uint32_t Seed() const { return seed_; }

  // The state as it draws `frame` (0..kLastHostFrame) at `speed`, a speed a user may enter
  // (others are taken as the nearest of 1..19). Without memory for a new checkpoint the timeline
  // goes on without it: later seeks back start from an earlier one.
  void MoveTo(std::int64_t frame, Speed speed);

  // The current frame, drawn in `word` (stored into each pixel as it is) over `pixels`, which
  // has the timeline's size.
  void Draw(std::uint32_t word, std::uint32_t* pixels);

 private:
  struct Checkpoint {
    FractalState state;
    std::uint32_t random;
  };

  Timeline(std::uint32_t seed, std::int32_t width, std::int32_t height);
  void Rollover();
  // Keeps the current state as the next checkpoint; false when memory for it is short.
  bool KeepCheckpoint();

  std::uint32_t seed_;
  RandomSource random_;
  FractalState state_{};
  std::int32_t depthBudget_ = 0;
  DrawPass pass_{depthBudget_};
  std::int64_t segment_ = 0;  // the segment state_ holds
  // [i]: the start of segment i x kCheckpointSegments, for i below checkpointCount_.
  std::unique_ptr<Checkpoint[]> checkpoints_;
  std::size_t checkpointCount_ = 0;
  std::size_t checkpointRoom_ = 0;
};

}  // namespace vek::host
