// The size of the frames a run renders and exports, in pixels.
#pragma once

#include <cstdint>

namespace vek::preview {

struct FrameSize {
  std::int32_t width = 0;
  std::int32_t height = 0;
  friend bool operator==(const FrameSize&, const FrameSize&) = default;
};

}  // namespace vek::preview
