// Animated GIF export through giflib.
//
// The palette is exact and small: a frame holds only the background, the effect's colour and,
// when old frames fade, the shades between them (background.h lists them, at most a few dozen),
// so each of these colours gets its own palette entry and no pixel is ever approximated.
#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <span>
#include <vector>

#include "tools/preview/frame_sink.h"
#include "tools/preview/options.h"
#include "tools/preview/output_file.h"

struct GifFileType;

namespace vek::preview {

// What giflib writes through: the file, and the error of the first write that failed.
struct GifStream {
  std::FILE* file = nullptr;
  int error = 0;
};

// GIF delays are whole hundredths of a second, and viewers play anything shorter than 2 as
// much slower, so faster rates play at 50 frames per second.
inline constexpr std::int32_t kMinGifDelay = 2;

// The delay after frame `index` (from 0) at `fps`, chosen so that the frames' end times stay as
// close as hundredths allow to index / fps (30 fps gives 3, 3, 4, ...).
std::int32_t GifDelayAfter(std::int64_t index, std::int32_t fps);

class GifWriter final : public FrameSink {
 public:
  // Into `file`, which the run puts in place. `colors` are every colour a frame can hold, the
  // background last (ReachableColors).
  GifWriter(OutputFile& file, FrameSize size, std::int32_t fps, std::span<const std::uint32_t> colors);
  ~GifWriter() override;

  void Write(std::span<const std::uint32_t> pixels) override;
  void Finish() override;

 private:
  std::uint8_t IndexOf(std::uint32_t pixel) const;
  void Check(int result, const char* step);
  void Close();

  OutputFile& file_;
  GifStream stream_;
  FrameSize size_;
  std::int32_t fps_;
  std::vector<std::uint32_t> palette_;  // the background first, then the colour and its shades
  std::vector<std::uint8_t> line_;
  std::int64_t framesWritten_ = 0;
  GifFileType* gif_ = nullptr;
};

}  // namespace vek::preview
