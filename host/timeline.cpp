#include "host/timeline.h"

#include <algorithm>
#include <new>

#include "engine/morph.h"

namespace vek::host {
namespace {

// The checkpoints' room grows by doubling, from room for this many.
constexpr std::size_t kFirstCheckpointRoom = 16;

}  // namespace

std::unique_ptr<Timeline> Timeline::Create(std::uint32_t seed, std::int32_t width, std::int32_t height) {
  std::unique_ptr<Timeline> timeline(new (std::nothrow) Timeline(seed, width, height));
  // A timeline without its first checkpoint could not seek back.
  if (timeline == nullptr || !timeline->KeepCheckpoint()) return nullptr;
  return timeline;
}

Timeline::Timeline(std::uint32_t seed, std::int32_t width, std::int32_t height) : seed_(seed), random_(seed) {
  // The colour is given to every drawing pass; the speed to every move.
  FillState(state_, width, height, 0, kDefaultSpeed, random_);
}

void Timeline::MoveTo(std::int64_t frame, Speed speed) {
  const std::int32_t stateSpeed = std::clamp<std::int32_t>(speed, kMinSpeed, kMaxSpeed);
  const std::int64_t segmentFrames = LastSegmentFrame(stateSpeed) + 1;
  const std::int64_t target = std::clamp<std::int64_t>(frame, 0, kLastHostFrame) / segmentFrames;
  if (target < segment_) {
    const std::size_t start = std::min(static_cast<std::size_t>(target / kCheckpointSegments), checkpointCount_ - 1);
    state_ = checkpoints_[start].state;
    random_.Seed(checkpoints_[start].random);
    segment_ = static_cast<std::int64_t>(start) * kCheckpointSegments;
  }
  state_.speed = stateSpeed;
  while (segment_ < target) {
    Rollover();
  }
  state_.frame = static_cast<std::int32_t>(std::clamp<std::int64_t>(frame, 0, kLastHostFrame) % segmentFrames);
}

void Timeline::Rollover() {
  // From the segment's last frame the timeline's step chains the next segment.
  state_.frame = LastSegmentFrame(state_.speed);
  AdvanceTimeline(state_, random_);
  ++segment_;
  if (segment_ % kCheckpointSegments == 0 &&
      checkpointCount_ == static_cast<std::size_t>(segment_ / kCheckpointSegments)) {
    KeepCheckpoint();
  }
}

bool Timeline::KeepCheckpoint() {
  if (checkpointCount_ == checkpointRoom_) {
    const std::size_t room = std::max(kFirstCheckpointRoom, 2 * checkpointRoom_);
    std::unique_ptr<Checkpoint[]> grown(new (std::nothrow) Checkpoint[room]);
    if (grown == nullptr) return false;
    std::copy_n(checkpoints_.get(), checkpointCount_, grown.get());
    checkpoints_ = std::move(grown);
    checkpointRoom_ = room;
  }
  checkpoints_[checkpointCount_++] = {state_, random_.State()};
  return true;
}

void Timeline::Draw(std::uint32_t word, std::uint32_t* pixels) {
  state_.color = word;
  InterpolateDrawnSet(state_);
  pass_.DrawFrame(state_, pixels);
}

}  // namespace vek::host
