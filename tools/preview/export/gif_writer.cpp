#include "tools/preview/export/gif_writer.h"

#include <gif_lib.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>

#include "host/background_alpha.h"
#include "host/color_text.h"
#include "host/pixel.h"
#include "plugin/color.h"
#include "tools/preview/base/errors.h"
#include "tools/preview/base/exit_status.h"
#include "tools/preview/base/pixel.h"

namespace vek::preview {
namespace {

constexpr host::FrameRate kHundredths{100};  // the clock of GIF delays
constexpr int kColorResolution = 8;
constexpr std::size_t kMaxPaletteSize = 256;
constexpr GifByteType kTrailer = 0x3B;  // ends the file after the last frame

// The application extension that makes viewers loop the animation forever.
constexpr char kLoopApplication[] = "NETSCAPE2.0";
constexpr GifByteType kLoopForever[] = {1, 0, 0};  // sub-block 1, loop count 0 (little-endian)

// The end time of frame `index`, in hundredths of a second: the hundredth on show when the frame
// starts, nearest and halves up, exactly at any rate.
std::int64_t EndTime(std::int64_t index, host::FrameRate fps) { return kHundredths.FrameAtFrameOf(index, fps); }

// giflib's text for an error code, which is null for codes it does not know.
std::string GifErrorText(int error) {
  const char* text = GifErrorString(error);
  return text != nullptr ? text : "unknown giflib error " + std::to_string(error);
}

int AppendToBytes(GifFileType* gif, const GifByteType* bytes, int length) {
  auto* out = static_cast<std::vector<std::uint8_t>*>(gif->UserData);
  try {
    out->insert(out->end(), bytes, bytes + length);
  } catch (const std::bad_alloc&) {
    return 0;  // giflib reports a failed write
  }
  return length;
}

// A giflib encoder that writes into memory, opened with the file's screen (and so its global
// palette); what it writes after `Mark` is the part wanted.
class MemoryGif {
 public:
  MemoryGif(std::vector<std::uint8_t>& bytes, FrameSize size, const ColorMapObject* map) : bytes_(bytes) {
    bytes_.clear();
    int error = 0;
    gif_ = EGifOpen(&bytes_, &AppendToBytes, &error);
    if (gif_ == nullptr) {
      throw ExitError(kExitFailure, "cannot start a GIF encoder: " + GifErrorText(error));
    }
    EGifSetGifVersion(gif_, true);
    Check(EGifPutScreenDesc(gif_, size.width, size.height, kColorResolution, 0, map));
  }
  ~MemoryGif() {
    if (gif_ != nullptr) {
      int error = 0;
      EGifCloseFile(gif_, &error);
    }
  }
  MemoryGif(const MemoryGif&) = delete;
  MemoryGif& operator=(const MemoryGif&) = delete;

  GifFileType* Handle() { return gif_; }
  void Mark() { mark_ = bytes_.size(); }
  // Closes the encoder and keeps what it wrote since the mark, without the file's trailer.
  void CloseKeepingSinceMark() {
    int error = 0;
    const int closed = EGifCloseFile(gif_, &error);
    gif_ = nullptr;
    if (closed != GIF_OK) {
      throw std::bad_alloc();  // writing into memory fails only when memory runs out
    }
    bytes_.pop_back();
    bytes_.erase(bytes_.begin(), bytes_.begin() + static_cast<std::ptrdiff_t>(mark_));
  }

  void Check(int result) {
    if (result != GIF_OK) {
      if (gif_->Error == E_GIF_ERR_WRITE_FAILED || gif_->Error == E_GIF_ERR_NOT_ENOUGH_MEM) {
        throw std::bad_alloc();
      }
      throw ExitError(kExitFailure, "cannot encode a GIF frame: " + GifErrorText(gif_->Error));
    }
  }

 private:
  std::vector<std::uint8_t>& bytes_;
  GifFileType* gif_ = nullptr;
  std::size_t mark_ = 0;
};

// The first and one past the last column where two rows differ, or {0, 0} when they do not.
std::pair<std::size_t, std::size_t> ChangedColumns(const std::uint32_t* row, const std::uint32_t* before,
                                                   std::size_t width) {
  if (std::memcmp(row, before, width * sizeof *row) == 0) {
    return {0, 0};
  }
  const auto differs = [&](std::size_t column) { return !host::SameRgb(row[column], before[column]); };
  std::size_t first = 0;
  while (first < width && !differs(first)) {
    ++first;
  }
  if (first == width) {
    return {0, 0};  // only the ignored top bytes differ
  }
  std::size_t end = width;
  while (!differs(end - 1)) {
    --end;
  }
  return {first, end};
}

}  // namespace

std::int32_t GifDelayAfter(std::int64_t index, host::FrameRate fps) {
  const auto delay = static_cast<std::int32_t>(EndTime(index + 1, fps) - EndTime(index, fps));
  return std::max(kMinGifDelay, delay);
}

PixelRect ChangedRect(std::span<const std::uint32_t> pixels, std::span<const std::uint32_t> previous, FrameSize size) {
  return ChangedRect(pixels, previous, size, PixelBounds::Whole(size.width, size.height));
}

PixelRect ChangedRect(std::span<const std::uint32_t> pixels, std::span<const std::uint32_t> previous, FrameSize size,
                      PixelBounds within) {
  if (within.IsEmpty()) {
    return {};
  }
  const auto width = static_cast<std::size_t>(size.width);
  const auto from = static_cast<std::size_t>(within.left);
  const auto columns = static_cast<std::size_t>(within.Width());
  const auto endRow = static_cast<std::size_t>(within.bottom);
  std::size_t left = width, right = 0, top = endRow, bottom = 0;
  for (auto row = static_cast<std::size_t>(within.top); row < endRow; ++row) {
    const std::size_t start = row * width + from;
    const auto [first, end] = ChangedColumns(pixels.data() + start, previous.data() + start, columns);
    if (first != end) {
      left = std::min(left, from + first);
      right = std::max(right, from + end);
      top = std::min(top, row);
      bottom = row + 1;
    }
  }
  if (top == endRow) {
    return {};
  }
  return {static_cast<std::int32_t>(left), static_cast<std::int32_t>(top), static_cast<std::int32_t>(right - left),
          static_cast<std::int32_t>(bottom - top)};
}

PixelRect OpaqueRect(std::span<const std::uint32_t> pixels, FrameSize size) {
  const auto width = static_cast<std::size_t>(size.width);
  const auto height = static_cast<std::size_t>(size.height);
  std::size_t left = width, right = 0, top = height, bottom = 0;
  for (std::size_t row = 0; row < height; ++row) {
    const std::uint32_t* line = pixels.data() + row * width;
    for (std::size_t column = 0; column < width; ++column) {
      if (host::AlphaOfArgb(line[column]) != host::kTransparentAlpha) {
        left = std::min(left, column);
        right = std::max(right, column + 1);
        top = std::min(top, row);
        bottom = row + 1;
      }
    }
  }
  if (top == height) {
    return {};
  }
  return {static_cast<std::int32_t>(left), static_cast<std::int32_t>(top), static_cast<std::int32_t>(right - left),
          static_cast<std::int32_t>(bottom - top)};
}

void GifWriter::MapDeleter::operator()(ColorMapObject* map) const { GifFreeMapObject(map); }

GifWriter::GifWriter(OutputFile& file, FrameSize size, host::FrameRate fps, std::span<const std::uint32_t> colors,
                     bool transparentBackground)
    : file_(file), size_(size), fps_(fps), transparentBackground_(transparentBackground) {
  palette_.push_back(host::RgbOf(colors.back()));
  for (const std::uint32_t color : colors.first(colors.size() - 1)) {
    palette_.push_back(host::RgbOf(color));
  }
  if (palette_.size() > kMaxPaletteSize) {
    throw ExitError(kExitFailure, "the GIF palette cannot hold " + std::to_string(palette_.size()) + " colours");
  }
  if (transparentBackground_) {
    transparent_ = 0;  // the background's entry
  } else {
    transparent_ = palette_.size() < kMaxPaletteSize ? static_cast<int>(palette_.size()) : -1;
  }
  // giflib takes palettes of a power of two, at least 2; the spare entries repeat the background.
  const std::size_t entries = palette_.size() + (transparent_ >= 0 && !transparentBackground_ ? 1 : 0);
  int paletteSize = 2;
  while (static_cast<std::size_t>(paletteSize) < entries) {
    paletteSize *= 2;
  }
  map_.reset(GifMakeMapObject(paletteSize, nullptr));
  if (!map_) {
    throw std::bad_alloc();
  }
  for (int i = 0; i < paletteSize; ++i) {
    const auto entry = static_cast<std::size_t>(i);
    const Color color = Color::FromRgb(entry < palette_.size() ? palette_[entry] : palette_.front());
    map_->Colors[i] = {color.Red(), color.Green(), color.Blue()};
  }

  // The file's header: the screen with the global palette, and the loop.
  std::vector<std::uint8_t> header;
  {
    MemoryGif gif(header, size, map_.get());
    gif.Check(EGifPutExtensionLeader(gif.Handle(), APPLICATION_EXT_FUNC_CODE));
    gif.Check(EGifPutExtensionBlock(gif.Handle(), sizeof kLoopApplication - 1, kLoopApplication));
    gif.Check(EGifPutExtensionBlock(gif.Handle(), sizeof kLoopForever, kLoopForever));
    gif.Check(EGifPutExtensionTrailer(gif.Handle()));
    gif.CloseKeepingSinceMark();
  }
  Put(header);
}

GifWriter::~GifWriter() = default;

std::uint8_t GifWriter::IndexOf(std::uint32_t color, std::size_t first) const {
  const auto found = std::find(palette_.begin() + static_cast<std::ptrdiff_t>(first), palette_.end(), color);
  if (found == palette_.end()) {
    throw ExitError(kExitFailure,
                    "a frame holds " + host::ColorText(Color::FromRgb(color)) + ", which the GIF palette lacks");
  }
  return static_cast<std::uint8_t>(found - palette_.begin());
}

std::uint8_t GifWriter::IndexOfPixel(std::uint32_t pixel) const {
  if (!transparentBackground_) {
    return IndexOf(host::RgbOf(pixel));
  }
  if (host::AlphaOfArgb(pixel) == host::kTransparentAlpha) {
    return static_cast<std::uint8_t>(transparent_);
  }
  // The colour may be the background entry's black: its own entry comes after it.
  return IndexOf(host::RgbOf(pixel), 1);
}

void GifWriter::Encode(const FrameView& frame, std::vector<std::uint8_t>& bytes) const {
  const bool whole = frame.previous.empty();
  PixelRect rect = transparentBackground_ ? OpaqueRect(frame.pixels, size_)
                   : whole                ? PixelRect{0, 0, size_.width, size_.height}
                                          : ChangedRect(frame.pixels, frame.previous, size_,
                                                        host::WhereFramesMayDiffer(frame.region, frame.previousRegion,
                                                                                   size_.width, size_.height));
  if (rect.width == 0) {
    rect = {0, 0, 1, 1};  // nothing changed (or drawn): one such pixel still carries the frame's delay
  }
  // Unchanged pixels see through to the frame before, or the background to what lies below.
  const bool seeThrough = !transparentBackground_ && !whole && transparent_ >= 0;

  MemoryGif gif(bytes, size_, map_.get());
  gif.Mark();
  GraphicsControlBlock control{};
  control.DisposalMode = transparentBackground_ ? DISPOSE_BACKGROUND : DISPOSE_DO_NOT;
  control.UserInputFlag = false;
  control.DelayTime = GifDelayAfter(frame.index, fps_);
  control.TransparentColor = seeThrough || transparentBackground_ ? transparent_ : NO_TRANSPARENT_COLOR;
  GifByteType extension[4];
  const auto length = EGifGCBToExtension(&control, extension);
  gif.Check(EGifPutExtension(gif.Handle(), GRAPHICS_EXT_FUNC_CODE, static_cast<int>(length), extension));
  gif.Check(EGifPutImageDesc(gif.Handle(), rect.left, rect.top, rect.width, rect.height, false, nullptr));

  const auto width = static_cast<std::size_t>(size_.width);
  std::vector<GifPixelType> line(static_cast<std::size_t>(rect.width));
  // Most pixels are background, and the rest come in runs: the last colour's index without a search.
  // (The background's entry is also the word of a transparent pixel, 0.)
  std::uint32_t lastColor = palette_.front();
  GifPixelType lastIndex = 0;
  for (std::int32_t y = rect.top; y < rect.top + rect.height; ++y) {
    const std::size_t start = static_cast<std::size_t>(y) * width + static_cast<std::size_t>(rect.left);
    for (std::size_t x = 0; x < line.size(); ++x) {
      const std::uint32_t color = ShownPart(frame.pixels[start + x], Alpha());
      if (seeThrough && color == host::RgbOf(frame.previous[start + x])) {
        line[x] = static_cast<GifPixelType>(transparent_);
        continue;
      }
      if (color != lastColor) {
        lastColor = color;
        lastIndex = IndexOfPixel(color);
      }
      line[x] = lastIndex;
    }
    gif.Check(EGifPutLine(gif.Handle(), line.data(), rect.width));
  }
  gif.CloseKeepingSinceMark();
}

void GifWriter::Put(std::span<const std::uint8_t> bytes) {
  if (std::fwrite(bytes.data(), 1, bytes.size(), file_.Stream()) != bytes.size()) {
    throw ExitError(kExitBadInput, "cannot write " + DescribeSystemError(file_.Path().string(), errno));
  }
  CountWritten(bytes.size());
}

void GifWriter::Write(std::span<const std::uint8_t> bytes) { Put(bytes); }

void GifWriter::Finish() { Put(std::span(&kTrailer, 1)); }

}  // namespace vek::preview
