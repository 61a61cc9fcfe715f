#include "tools/preview/export/png_encoder.h"

#include <png.h>

#include <array>
#include <csetjmp>
#include <cstring>
#include <new>
#include <string>

#include "host/background_alpha.h"
#include "plugin/color.h"
#include "tools/preview/base/errors.h"
#include "tools/preview/base/exit_status.h"
#include "tools/preview/base/pixel.h"

namespace vek::preview {
namespace {

constexpr std::size_t kMaxPaletteColors = 256;
constexpr int kRgbChannels = 3;
constexpr int kRgbaChannels = 4;
constexpr std::size_t kBitsPerByte = 8;
constexpr int kTrueColorDepth = 8;

// The colours of a frame in their order of first appearance, with the index of each, while
// there are at most kMaxPaletteColors.
class Palette {
 public:
  // False when the colour does not fit any more.
  bool Add(std::uint32_t color) {
    if (!colors_.empty() && color == lastColor_) {
      return true;
    }
    std::int32_t index = Find(color);
    if (index < 0) {
      if (colors_.size() == kMaxPaletteColors) {
        return false;
      }
      index = static_cast<std::int32_t>(colors_.size());
      slots_[SlotOf(color)] = {color, index};
      colors_.push_back(color);
    }
    lastColor_ = color;
    lastIndex_ = static_cast<std::uint8_t>(index);
    return true;
  }

  // The index of a colour that was added.
  std::uint8_t IndexOf(std::uint32_t color) {
    if (color != lastColor_) {
      lastColor_ = color;
      lastIndex_ = static_cast<std::uint8_t>(Find(color));
    }
    return lastIndex_;
  }

  const std::vector<std::uint32_t>& Colors() const { return colors_; }
  std::uint32_t LastColor() const { return lastColor_; }
  std::uint8_t LastIndex() const { return lastIndex_; }

  // Bits per pixel that hold every index: 1, 2, 4 or 8.
  int Depth() const {
    int depth = 1;
    while ((std::size_t{1} << depth) < colors_.size()) {
      depth *= 2;
    }
    return depth;
  }

 private:
  // Open addressing over twice the palette's size, so that a search always ends at a free slot.
  static constexpr std::size_t kSlotBits = 9;
  static constexpr std::size_t kSlots = std::size_t{1} << kSlotBits;
  static constexpr std::uint32_t kHashFactor = 0x9E3779B1;  // spreads nearby colours over the slots

  struct Slot {
    std::uint32_t color = 0;
    std::int32_t index = -1;  // -1: a free slot
  };

  std::size_t SlotOf(std::uint32_t color) const {
    std::size_t slot = (color * kHashFactor) >> (32 - kSlotBits);
    while (slots_[slot].index >= 0 && slots_[slot].color != color) {
      slot = (slot + 1) % kSlots;
    }
    return slot;
  }

  std::int32_t Find(std::uint32_t color) const { return slots_[SlotOf(color)].index; }

  std::array<Slot, kSlots> slots_{};
  std::vector<std::uint32_t> colors_;
  std::uint32_t lastColor_ = 0;  // meaningful once a colour is added
  std::uint8_t lastIndex_ = 0;
};

// What libpng reports through its callbacks, kept for the message and for returning to setjmp.
struct PngSession {
  std::vector<std::uint8_t>* bytes;
  std::string error;
  bool outOfMemory = false;
};

extern "C" void OnPngError(png_structp png, png_const_charp message) {
  static_cast<PngSession*>(png_get_error_ptr(png))->error = message;
  png_longjmp(png, 1);
}

extern "C" void OnPngWarning(png_structp /*png*/, png_const_charp /*message*/) {}

extern "C" void AppendPngBytes(png_structp png, png_bytep data, png_size_t length) {
  auto* session = static_cast<PngSession*>(png_get_io_ptr(png));
  try {
    session->bytes->insert(session->bytes->end(), data, data + length);
  } catch (const std::bad_alloc&) {
    session->outOfMemory = true;
    png_error(png, "out of memory");
  }
}

extern "C" void FlushNothing(png_structp /*png*/) {}

// False when the pixels hold more colours than a palette does.
bool CollectColorsOf(std::span<const std::uint32_t> pixels, FrameAlpha alpha, Palette& palette) {
  std::size_t i = 0;
  while (i < pixels.size()) {
    if (!palette.Colors().empty() && i + kRunLength <= pixels.size() &&
        IsRunOf(pixels.data() + i, palette.LastColor(), alpha)) {
      i += kRunLength;
    } else if (!palette.Add(ShownPart(pixels[i++], alpha))) {
      return false;
    }
  }
  return true;
}

// The same for a frame whose pixels outside `drawn` (inside the frame) are `background`: the
// colours come in the same order, the background's place being wherever a row first leaves the
// rectangle.
bool CollectColors(std::span<const std::uint32_t> pixels, FrameSize size, FrameAlpha alpha, PixelBounds drawn,
                   std::uint32_t background, Palette& palette) {
  const auto addBackground = [&] { return palette.Add(ShownPart(background, alpha)); };
  if (drawn.IsEmpty()) {
    return addBackground();
  }
  const auto width = static_cast<std::size_t>(size.width);
  const bool leftOutside = drawn.left > 0;
  const bool rightOutside = drawn.right < size.width;
  if (drawn.top > 0 && !addBackground()) {
    return false;
  }
  for (std::int32_t row = drawn.top; row < drawn.bottom; ++row) {
    const std::span<const std::uint32_t> inside =
        pixels.subspan(static_cast<std::size_t>(row) * width + static_cast<std::size_t>(drawn.left),
                       static_cast<std::size_t>(drawn.Width()));
    if ((leftOutside && !addBackground()) || !CollectColorsOf(inside, alpha, palette) ||
        (rightOutside && !addBackground())) {
      return false;
    }
  }
  return drawn.bottom == size.height || addBackground();
}

// The palette index of every pixel of a row.
void IndexRow(const std::uint32_t* pixels, std::size_t width, FrameAlpha alpha, Palette& palette,
              std::uint8_t* indices) {
  std::size_t x = 0;
  while (x < width) {
    if (x + kRunLength <= width && IsRunOf(pixels + x, palette.LastColor(), alpha)) {
      std::memset(indices + x, palette.LastIndex(), kRunLength);
      x += kRunLength;
    } else {
      indices[x] = palette.IndexOf(ShownPart(pixels[x], alpha));
      ++x;
    }
  }
}

// Indices of `Depth` bits packed into bytes, the leftmost pixel in the most significant bits;
// the last byte of a row is padded with zero bits.
template <std::size_t Depth>
void PackIndices(const std::uint8_t* indices, std::size_t width, png_bytep row) {
  constexpr std::size_t kPerByte = kBitsPerByte / Depth;
  const std::size_t whole = width / kPerByte;
  for (std::size_t byte = 0; byte < whole; ++byte) {
    unsigned value = 0;
    for (std::size_t k = 0; k < kPerByte; ++k) {
      value = (value << Depth) | indices[byte * kPerByte + k];
    }
    row[byte] = static_cast<png_byte>(value);
  }
  if (whole * kPerByte < width) {
    unsigned value = 0;
    for (std::size_t k = 0; k < kPerByte; ++k) {
      const std::size_t x = whole * kPerByte + k;
      value = (value << Depth) | (x < width ? indices[x] : 0u);
    }
    row[whole] = static_cast<png_byte>(value);
  }
}

void PackRow(const std::uint8_t* indices, std::size_t width, int depth, png_bytep row) {
  switch (depth) {
    case 1:
      PackIndices<1>(indices, width, row);
      break;
    case 2:
      PackIndices<2>(indices, width, row);
      break;
    case 4:
      PackIndices<4>(indices, width, row);
      break;
    default:
      std::memcpy(row, indices, width);
      break;
  }
}

void RgbRow(const std::uint32_t* pixels, std::size_t width, png_bytep row) {
  for (std::size_t column = 0; column < width; ++column) {
    const Color color = Color::FromRgb(pixels[column]);
    row[column * kRgbChannels] = color.Red();
    row[column * kRgbChannels + 1] = color.Green();
    row[column * kRgbChannels + 2] = color.Blue();
  }
}

void RgbaRow(const std::uint32_t* pixels, std::size_t width, png_bytep row) {
  for (std::size_t column = 0; column < width; ++column) {
    const Color color = Color::FromRgb(pixels[column]);
    row[column * kRgbaChannels] = color.Red();
    row[column * kRgbaChannels + 1] = color.Green();
    row[column * kRgbaChannels + 2] = color.Blue();
    row[column * kRgbaChannels + 3] = host::AlphaOfArgb(pixels[column]);
  }
}

int TrueColorType(FrameAlpha alpha) { return alpha == FrameAlpha::kTopByte ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB; }

// One row of the image: palette indices packed to the palette's depth, RGBA or RGB.
void ImageRow(const std::uint32_t* pixels, std::size_t width, FrameAlpha alpha, Palette* palette, int depth,
              std::uint8_t* indices, png_bytep row) {
  if (palette != nullptr) {
    IndexRow(pixels, width, alpha, *palette, indices);
    PackRow(indices, width, depth, row);
  } else if (alpha == FrameAlpha::kTopByte) {
    RgbaRow(pixels, width, row);
  } else {
    RgbRow(pixels, width, row);
  }
}

int DepthOf(const Palette* palette) { return palette != nullptr ? palette->Depth() : kTrueColorDepth; }

// The whole file through libpng; false when libpng failed (the session says why). The rows
// outside drawnRows are `blankRow`. Only plain data lives in this frame, as libpng returns here
// by longjmp.
bool WriteImage(png_structp png, png_infop info, FrameSize size, const std::uint32_t* pixels, FrameAlpha alpha,
                std::int32_t level, Palette* palette, std::uint8_t* indices, png_bytep row, PixelBounds drawnRows,
                png_const_bytep blankRow) {
  if (setjmp(png_jmpbuf(png)) != 0) {
    return false;
  }
  const int depth = DepthOf(palette);
  png_set_IHDR(png, info, static_cast<png_uint_32>(size.width), static_cast<png_uint_32>(size.height), depth,
               palette != nullptr ? PNG_COLOR_TYPE_PALETTE : TrueColorType(alpha), PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  if (palette != nullptr) {
    std::array<png_color, kMaxPaletteColors> entries{};
    const auto& colors = palette->Colors();
    for (std::size_t i = 0; i < colors.size(); ++i) {
      const Color color = Color::FromRgb(colors[i]);
      entries[i] = {color.Red(), color.Green(), color.Blue()};
    }
    png_set_PLTE(png, info, entries.data(), static_cast<int>(colors.size()));
    if (alpha == FrameAlpha::kTopByte) {
      // The alpha of each entry: a PNG palette's transparency chunk.
      std::array<png_byte, kMaxPaletteColors> alphas{};
      for (std::size_t i = 0; i < colors.size(); ++i) {
        alphas[i] = host::AlphaOfArgb(colors[i]);
      }
      png_set_tRNS(png, info, alphas.data(), static_cast<int>(colors.size()), nullptr);
    }
    // Every index comes from the palette: libpng need not check each row again.
    png_set_check_for_invalid_index(png, 0);
  }
  png_set_compression_level(png, level);
  // Frames are flat colour: filters would only cost time.
  png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
  png_write_info(png, info);
  const auto width = static_cast<std::size_t>(size.width);
  for (std::int32_t y = 0; y < size.height; ++y) {
    if (y < drawnRows.top || y >= drawnRows.bottom) {
      png_write_row(png, blankRow);
      continue;
    }
    ImageRow(pixels + static_cast<std::size_t>(y) * width, width, alpha, palette, depth, indices, row);
    png_write_row(png, row);
  }
  png_write_end(png, info);
  return true;
}

}  // namespace

void EncodePng(FrameSize size, std::span<const std::uint32_t> pixels, std::int32_t level,
               std::vector<std::uint8_t>& bytes, FrameAlpha alpha, const host::FrameRegion& region) {
  const PixelBounds drawn = Intersection(region.drawn, PixelBounds::Whole(size.width, size.height));
  Palette palette;
  const bool fits = CollectColors(pixels, size, alpha, drawn, region.background, palette);
  const auto width = static_cast<std::size_t>(size.width);
  std::vector<std::uint8_t> indices(fits ? width : 0);
  const int channels = alpha == FrameAlpha::kTopByte ? kRgbaChannels : kRgbChannels;
  std::vector<png_byte> row(fits ? width : width * static_cast<std::size_t>(channels));
  Palette* const shown = fits ? &palette : nullptr;
  // Rows of the background alone are all one row, made once.
  std::vector<png_byte> blankRow;
  if (drawn.Height() < size.height) {
    blankRow.resize(row.size());
    const std::vector<std::uint32_t> background(width, region.background);
    ImageRow(background.data(), width, alpha, shown, DepthOf(shown), indices.data(), blankRow.data());
  }
  bytes.clear();
  PngSession session{&bytes, {}, false};
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &session, &OnPngError, &OnPngWarning);
  png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
  if (info == nullptr) {
    png_destroy_write_struct(&png, nullptr);
    throw std::bad_alloc();
  }
  png_set_write_fn(png, &session, &AppendPngBytes, &FlushNothing);
  const bool written =
      WriteImage(png, info, size, pixels.data(), alpha, level, shown, indices.data(), row.data(), drawn,
                 blankRow.data());
  png_destroy_write_struct(&png, &info);
  if (session.outOfMemory) {
    throw std::bad_alloc();
  }
  if (!written) {
    throw ExitError(kExitFailure, "cannot encode a PNG frame: " + session.error);
  }
}

}  // namespace vek::preview
