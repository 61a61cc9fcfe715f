#include "tools/frei0r/timeline.h"

#include <cmath>
#include <mutex>

#include "engine/morph.h"

namespace vek::frei0r {
namespace {

constexpr double kNearest = 0.5;

// The rasteriser's recursion budget is process-wide and unlocked, and hosts may run frames of
// different instances on different threads: two drawing passes never run at once.
std::mutex& DrawLock() {
  static std::mutex lock;
  return lock;
}

}  // namespace

std::int64_t HostFrameAt(double seconds, double rate) {
  const double frame = std::floor(seconds * rate + kNearest);
  if (!(frame > 0.0)) return 0;
  if (frame >= static_cast<double>(kLastHostFrame)) return kLastHostFrame;
  return static_cast<std::int64_t>(frame);
}

Timeline::Timeline(std::uint32_t seed, std::int32_t width, std::int32_t height) : random_(seed) {
  // The colour is given to every drawing pass; the speed to every move.
  FillState(state_, width, height, 0, kDefaultSpeed, random_);
  checkpoints_.push_back({state_, random_.State()});
}

void Timeline::MoveTo(std::int64_t frame, std::int32_t speed) {
  const std::int64_t segmentFrames = LastSegmentFrame(speed) + 1;
  const std::int64_t target = frame / segmentFrames;
  if (target < segment_) {
    const Checkpoint& start = checkpoints_[static_cast<std::size_t>(target / kCheckpointSegments)];
    state_ = start.state;
    random_.Seed(start.random);
    segment_ = target / kCheckpointSegments * kCheckpointSegments;
  }
  state_.speed = speed;
  while (segment_ < target) {
    Rollover();
  }
  state_.frame = static_cast<std::int32_t>(frame % segmentFrames);
}

void Timeline::Rollover() {
  // From the segment's last frame the timeline's step chains the next segment.
  state_.frame = LastSegmentFrame(state_.speed);
  AdvanceTimeline(state_, random_);
  ++segment_;
  ++rollovers_;
  if (segment_ % kCheckpointSegments == 0 &&
      checkpoints_.size() == static_cast<std::size_t>(segment_ / kCheckpointSegments)) {
    checkpoints_.push_back({state_, random_.State()});
  }
}

void Timeline::Draw(std::uint32_t word, std::uint32_t* pixels) {
  state_.color = word;
  InterpolateDrawnSet(state_);
  const std::lock_guard<std::mutex> hold(DrawLock());
  pass_.DrawFrame(state_, pixels);
}

}  // namespace vek::frei0r
