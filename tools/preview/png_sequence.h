// A numbered PNG sequence through libpng, one 8-bit RGB file per frame. Each file appears only
// when complete; a sequence that fails removes the frames and the folders it made.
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

// Writes `pixels` (0x00RRGGBB, row-major) as one PNG file. Throws ExitError when it cannot.
void WritePng(const std::filesystem::path& path, bool force, FrameSize size, std::span<const std::uint32_t> pixels);

class PngSequenceWriter final : public FrameSink {
 public:
  // Throws ExitError when `force` is false and any of the `frameCount` names exists already.
  PngSequenceWriter(const FrameNamePattern& pattern, bool force, FrameSize size, std::int64_t frameCount);
  ~PngSequenceWriter() override;

  void Write(std::span<const std::uint32_t> pixels) override;
  void Finish() override;

 private:
  void CreateFolderOf(const std::filesystem::path& path);

  FrameNamePattern pattern_;
  bool force_;
  FrameSize size_;
  std::int64_t framesWritten_ = 0;
  std::vector<std::filesystem::path> written_;         // removed again unless finished
  std::vector<std::filesystem::path> createdFolders_;  // likewise, innermost last
  bool finished_ = false;
};

}  // namespace vek::preview
