// A numbered PNG sequence, one file per frame (png_encoder.h). Each file appears only when
// complete; a sequence that fails removes the frames and the folders it made.
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string_view>
#include <vector>

#include "tools/preview/frame_name.h"
#include "tools/preview/frame_sink.h"
#include "tools/preview/options.h"

namespace vek::preview {

// Writes an encoded PNG file. Throws ExitError when it cannot.
void WritePng(const std::filesystem::path& path, bool force, std::span<const std::uint8_t> png);

class PngSequenceWriter final : public FrameSink {
 public:
  // Throws ExitError when `force` is false and any of the `frameCount` names exists already.
  // Frames are compressed at zlib level `level`.
  PngSequenceWriter(const FrameNamePattern& pattern, bool force, FrameSize size, std::int64_t frameCount,
                    std::int32_t level);
  ~PngSequenceWriter() override;

  void Encode(const FrameView& frame, std::vector<std::uint8_t>& bytes) const override;
  void Write(std::span<const std::uint8_t> bytes) override;
  void Finish() override;

 private:
  void CreateFolderOf(const std::filesystem::path& path);

  FrameNamePattern pattern_;
  bool force_;
  FrameSize size_;
  std::int32_t level_;
  std::int64_t framesWritten_ = 0;
  std::vector<std::filesystem::path> written_;         // removed again unless finished
  std::vector<std::filesystem::path> createdFolders_;  // likewise, innermost last
  bool finished_ = false;
};

}  // namespace vek::preview
