// Animated GIF export through giflib.
//
// The palette is exact and small: a frame holds only the background, the effect's colour and,
// when old frames fade, the shades between them (background.h lists them, at most a few dozen),
// so each of these colours gets its own palette entry and no pixel is ever approximated. One
// more entry is transparent.
//
// The first frame is whole; every later one carries only the rectangle around the pixels that
// changed, drawn over the frame before (which stays in place: no disposal), with the pixels that
// did not change inside it transparent. Each frame is encoded on its own, so that frames can
// encode on several threads at once.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <vector>

#include "host/frame_rate.h"
#include "tools/preview/base/frame_size.h"
#include "tools/preview/export/export_sink.h"
#include "tools/preview/output/output_file.h"

struct ColorMapObject;

namespace vek::preview {

// GIF delays are whole hundredths of a second, and viewers play anything shorter than 2 as
// much slower, so faster rates play at 50 frames per second.
inline constexpr std::int32_t kMinGifDelay = 2;

// The delay after frame `index` (from 0) at `fps`, chosen so that the frames' end times stay as
// close as hundredths allow to index / fps (30 fps gives 3, 4, 3, ...; 30000/1001 the same, with
// a 4 in place of a 3 about once a minute, so that the hundredths never drift from the rate).
std::int32_t GifDelayAfter(std::int64_t index, host::FrameRate fps);

struct PixelRect {
  std::int32_t left = 0;
  std::int32_t top = 0;
  std::int32_t width = 0;  // 0: no pixel
  std::int32_t height = 0;
  friend bool operator==(const PixelRect&, const PixelRect&) = default;
};

// The smallest rectangle holding every pixel whose colour (the top byte ignored) differs
// between two frames of `size`.
PixelRect ChangedRect(std::span<const std::uint32_t> pixels, std::span<const std::uint32_t> previous, FrameSize size);
// The same for frames that hold the same pixels outside `within` (inside the frame): only that
// part is compared.
PixelRect ChangedRect(std::span<const std::uint32_t> pixels, std::span<const std::uint32_t> previous, FrameSize size,
                      PixelBounds within);

class GifWriter final : public ExportSink {
 public:
  // Into `file`, which the run puts in place. `colors` are every colour a frame can hold, the
  // background last (ReachableColors).
  GifWriter(OutputFile& file, FrameSize size, host::FrameRate fps, std::span<const std::uint32_t> colors);
  ~GifWriter() override;

  // The frame's control block (delay, disposal, transparency) and its image.
  void Encode(const FrameView& frame, std::vector<std::uint8_t>& bytes) const override;
  void Write(std::span<const std::uint8_t> bytes) override;
  void Finish() override;

 private:
  struct MapDeleter {
    void operator()(ColorMapObject* map) const;
  };

  std::uint8_t IndexOf(std::uint32_t color) const;
  void Put(std::span<const std::uint8_t> bytes);

  OutputFile& file_;
  FrameSize size_;
  host::FrameRate fps_;
  std::vector<std::uint32_t> palette_;  // the background first, then the colour and its shades
  int transparent_;                     // the palette index of unchanged pixels, or -1 when full
  std::unique_ptr<ColorMapObject, MapDeleter> map_;
};

}  // namespace vek::preview
