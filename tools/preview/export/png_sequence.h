// A numbered PNG sequence, one file per frame (png_encoder.h), written into a staged frame folder
// that puts the frames in place when the run is complete.
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <vector>

#include "tools/preview/base/frame_size.h"
#include "tools/preview/base/pixel.h"
#include "tools/preview/export/export_sink.h"
#include "tools/preview/output/staged_frames.h"

namespace vek::preview {

// Writes an encoded PNG file. Throws ExitError when it cannot.
void WritePng(const std::filesystem::path& path, bool force, std::span<const std::uint8_t> png);

class PngSequenceWriter final : public ExportSink {
 public:
  // Frames are compressed at zlib level `level`; over a transparent background they are ARGB
  // words and the files carry their alpha.
  PngSequenceWriter(StagedFrameFolder& frames, FrameSize size, std::int32_t level, bool transparentBackground)
      : frames_(frames),
        size_(size),
        level_(level),
        alpha_(transparentBackground ? FrameAlpha::kTopByte : FrameAlpha::kNone) {}

  void Encode(const FrameView& frame, std::vector<std::uint8_t>& bytes) const override;
  void Write(std::span<const std::uint8_t> bytes) override;
  void Finish() override {}

 private:
  StagedFrameFolder& frames_;
  FrameSize size_;
  std::int32_t level_;
  FrameAlpha alpha_;
  std::int64_t framesWritten_ = 0;
};

}  // namespace vek::preview
