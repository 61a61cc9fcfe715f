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
//
// Over a transparent background the frames are ARGB words, opaque or transparent, and the
// background's entry is the transparent one: each frame carries the rectangle around its drawn
// pixels, with the background inside it transparent, and is cleared away before the next one
// (disposal to the background), so that what lies below shows wherever the fractal is not.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <vector>

#include "host/frame_rate.h"
#include "tools/preview/base/frame_size.h"
#include "tools/preview/base/pixel.h"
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
// The smallest rectangle holding every pixel of an ARGB frame of `size` that is not transparent.
PixelRect OpaqueRect(std::span<const std::uint32_t> pixels, FrameSize size);

class GifWriter final : public ExportSink {
 public:
  // Into `file`, which the run puts in place. `colors` are every colour a frame can hold, the
  // background last (ReachableColors, or ReachableTransparentWords over a transparent
  // background).
  GifWriter(OutputFile& file, FrameSize size, host::FrameRate fps, std::span<const std::uint32_t> colors,
            bool transparentBackground);
  ~GifWriter() override;

  // The frame's control block (delay, disposal, transparency) and its image.
  void Encode(const FrameView& frame, std::vector<std::uint8_t>& bytes) const override;
  void Write(std::span<const std::uint8_t> bytes) override;
  void Finish() override;

 private:
  struct MapDeleter {
    void operator()(ColorMapObject* map) const;
  };

  // The palette index of a colour, searched from entry `first`.
  std::uint8_t IndexOf(std::uint32_t color, std::size_t first = 0) const;
  // The palette index of a frame's pixel: over a transparent background, the background's entry
  // for a transparent pixel and the colour's (after that entry) for an opaque one.
  std::uint8_t IndexOfPixel(std::uint32_t pixel) const;
  FrameAlpha Alpha() const { return transparentBackground_ ? FrameAlpha::kTopByte : FrameAlpha::kNone; }
  void Put(std::span<const std::uint8_t> bytes);

  OutputFile& file_;
  FrameSize size_;
  host::FrameRate fps_;
  std::vector<std::uint32_t> palette_;  // the background first, then the colour and its shades
  bool transparentBackground_;
  int transparent_;  // the palette index of unchanged pixels (or of the background), or -1 when full
  std::unique_ptr<ColorMapObject, MapDeleter> map_;
};

}  // namespace vek::preview
