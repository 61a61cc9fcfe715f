// Where exported frames go. A sink that is destroyed before Finish leaves nothing behind.
#pragma once

#include <cstdint>
#include <span>

namespace vek::preview {

class FrameSink {
 public:
  virtual ~FrameSink() = default;
  // One frame, 0x00RRGGBB row-major at the size the sink was made for; the top byte of a pixel is
  // ignored. Throws ExitError when it cannot be written.
  virtual void Write(std::span<const std::uint32_t> pixels) = 0;
  // Completes the output after the last frame. Throws ExitError when it cannot be completed.
  virtual void Finish() = 0;
};

}  // namespace vek::preview
