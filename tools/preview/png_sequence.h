// A numbered PNG sequence through libpng, one 8-bit RGB file per frame, written into a staged
// frame folder that puts the frames in place when the run is complete.
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>

#include "tools/preview/frame_sink.h"
#include "tools/preview/options.h"
#include "tools/preview/staged_frames.h"

namespace vek::preview {

// Writes `pixels` (0x00RRGGBB, row-major) as one PNG file. Throws ExitError when it cannot.
void WritePng(const std::filesystem::path& path, bool force, FrameSize size, std::span<const std::uint32_t> pixels);

class PngSequenceWriter final : public FrameSink {
 public:
  PngSequenceWriter(StagedFrameFolder& frames, FrameSize size) : frames_(frames), size_(size) {}

  void Write(std::span<const std::uint32_t> pixels) override;
  void Finish() override {}

 private:
  StagedFrameFolder& frames_;
  FrameSize size_;
  std::int64_t framesWritten_ = 0;
};

}  // namespace vek::preview
