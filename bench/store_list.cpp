/*
 * Records a run's pixel indices in one flat array through a sink that appends instead of drawing,
 * then replays any frame as a plain loop over its slice.
 */
#include "bench/store_list.h"

#include "engine/frame_cycle.h"
#include "plugin/effect.h"

namespace vek::bench {
namespace {

struct ListingSink {
  std::vector<std::uint32_t>* indices;
  void Store(std::size_t index) { indices->push_back(static_cast<std::uint32_t>(index)); }
};

}  // namespace

StoreList::StoreList(std::uint32_t seed, std::int32_t width, std::int32_t height, std::size_t frames) {
  FractalRun run(seed, width, height, kDefaultColor.Rgb(), kDefaultSpeed);
  ListingSink sink{&indices_};
  for (std::size_t frame = 0; frame < frames; ++frame) {
    frameStarts_.push_back(indices_.size());
    run.Frame(sink);
  }
  // The closing entry ends the last frame, so n frames need n + 1 starts.
  frameStarts_.push_back(indices_.size());
}

std::size_t StoreList::StoreFrame(std::size_t frame, std::uint32_t* pixels, std::uint32_t color) const {
  // With 200 recorded frames, frame 205 replays frame 5; at least one must be recorded, or the
  // modulus is zero.
  const std::size_t k = frame % (frameStarts_.size() - 1);
  const std::uint32_t* index = indices_.data() + frameStarts_[k];
  const std::uint32_t* end = indices_.data() + frameStarts_[k + 1];
  for (; index != end; ++index) {
    pixels[*index] = color;
  }
  return static_cast<std::size_t>(end - (indices_.data() + frameStarts_[k]));
}

}  // namespace vek::bench
