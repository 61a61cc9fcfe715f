// Where exported frames go: an output format (GIF, PNG sequence, Y4M) that encodes frames and
// writes them. Each frame is encoded on its own, possibly on a worker thread while other frames
// encode and the next one renders, and the encoded frames are written in order; so the output is
// the same bytes whatever the number of threads. A sink that is destroyed before Finish leaves
// nothing behind.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "host/drawn_region.h"

namespace vek::preview {

// One rendered frame, 0x00RRGGBB row-major at the size the sink was made for (the top byte of a
// pixel is ignored; over a transparent background, ARGB words instead), with the frame before it
// (empty for the first frame), and what is known of each: encoders need look only inside the
// regions, the rest being the background.
struct FrameView {
  std::int64_t index = 0;
  std::span<const std::uint32_t> pixels;
  std::span<const std::uint32_t> previous;
  host::FrameRegion region;
  host::FrameRegion previousRegion;
};

class ExportSink {
 public:
  virtual ~ExportSink() = default;
  // [any thread, several at once] Replaces `bytes` with the frame's encoded bytes. It reads only
  // the frames and what the sink fixed when it was made. Throws ExitError when the frame cannot
  // be encoded.
  virtual void Encode(const FrameView& frame, std::vector<std::uint8_t>& bytes) const = 0;
  // [one thread at a time] Writes one encoded frame; frames come in order. Throws ExitError when
  // it cannot be written.
  virtual void Write(std::span<const std::uint8_t> bytes) = 0;
  // Completes the output after the last frame. Throws ExitError when it cannot be completed.
  virtual void Finish() = 0;

  // [the thread that writes] The bytes written so far: every frame and what the format adds.
  std::uint64_t BytesWritten() const { return bytesWritten_; }

 protected:
  void CountWritten(std::size_t bytes) { bytesWritten_ += bytes; }

 private:
  std::uint64_t bytesWritten_ = 0;
};

}  // namespace vek::preview
