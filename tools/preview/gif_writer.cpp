/*
 * Turns rendered frames into an animated GIF with giflib. The constructor builds one global
 * palette with the background at index 0 and writes the header and the loop extension; each Write
 * then maps pixels to palette indices and sends one full-size image, and Finish writes the
 * trailer. Encoded bytes reach the output through WriteToFile and the GifStream member, where a
 * failed write leaves its errno for Check to report. The output file has to outlive the writer,
 * because the destructor closes an unfinished GIF through it.
 */
#include "tools/preview/gif_writer.h"

#include <gif_lib.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "tools/preview/errors.h"
#include "tools/preview/pixel.h"

namespace vek::preview {
namespace {

constexpr std::int32_t kHundredths = 100;
constexpr int kColorResolution = 8;
constexpr int kMaxPaletteSize = 256;

// The application extension that makes viewers loop the animation forever.
constexpr char kLoopApplication[] = "NETSCAPE2.0";
constexpr GifByteType kLoopForever[] = {1, 0, 0};  // sub-block 1, loop count 0 (little-endian)

// The end time of frame `index`, in hundredths of a second, rounded to nearest.
std::int64_t EndTime(std::int64_t index, std::int32_t fps) { return (index * kHundredths + fps / 2) / fps; }

// giflib's output callback: returning fewer than `length` bytes makes giflib report a failure. The
// errno is stored at once because calls made before Check runs could overwrite it.
int WriteToFile(GifFileType* gif, const GifByteType* bytes, int length) {
  auto* stream = static_cast<GifStream*>(gif->UserData);
  const std::size_t written = std::fwrite(bytes, 1, static_cast<std::size_t>(length), stream->file);
  if (written != static_cast<std::size_t>(length)) {
    stream->error = errno;
  }
  return static_cast<int>(written);
}

// giflib's text for an error code, which is null for codes it does not know.
std::string GifErrorText(int error) {
  const char* text = GifErrorString(error);
  return text != nullptr ? text : "unknown giflib error " + std::to_string(error);
}

}  // namespace

// Subtracting two rounded end times keeps rounding errors from adding up: at 30 fps the end times
// 0, 3, 7, 10 give delays 3, 4, 3. The minimum is applied afterwards, so at 60 fps the differences
// 2, 1, 2 become 2, 2, 2.
std::int32_t GifDelayAfter(std::int64_t index, std::int32_t fps) {
  const auto delay = static_cast<std::int32_t>(EndTime(index + 1, fps) - EndTime(index, fps));
  return std::max(kMinGifDelay, delay);
}

GifWriter::GifWriter(OutputFile& file, FrameSize size, std::int32_t fps, std::span<const std::uint32_t> colors)
    : file_(file), stream_{file_.Stream()}, size_(size), fps_(fps), line_(static_cast<std::size_t>(size.width)) {
  // The background moves from last to first, which gives it index 0 for the shortcut in Write.
  // `colors` must not be empty, since back() does not check.
  palette_.push_back(colors.back() & kRgbMask);
  for (const std::uint32_t color : colors.first(colors.size() - 1)) {
    palette_.push_back(color & kRgbMask);
  }
  if (palette_.size() > kMaxPaletteSize) {
    throw ExitError(kExitFailure, "the GIF palette cannot hold " + std::to_string(palette_.size()) + " colours");
  }
  // giflib takes palettes of a power of two, at least 2; the spare entries repeat the background.
  int paletteSize = 2;
  // Three colours give a palette of 4; 256 colours stop at exactly 256, the most a one-byte index
  // can address.
  while (paletteSize < static_cast<int>(palette_.size())) {
    paletteSize *= 2;
  }
  ColorMapObject* map = GifMakeMapObject(paletteSize, nullptr);
  if (map == nullptr) {
    throw std::bad_alloc();
  }
  for (int i = 0; i < paletteSize; ++i) {
    const auto entry = static_cast<std::size_t>(i);
    const std::uint32_t color = entry < palette_.size() ? palette_[entry] : palette_.front();
    map->Colors[i] = {RedOf(color), GreenOf(color), BlueOf(color)};
  }

  int error = 0;
  // giflib keeps the address of stream_, so the writer has to stay where it was built.
  gif_ = EGifOpen(&stream_, &WriteToFile, &error);
  if (gif_ == nullptr) {
    GifFreeMapObject(map);
    throw ExitError(kExitFailure, "cannot start the GIF: " + GifErrorText(error));
  }
  // Extension blocks need GIF89a, and the version goes out with the screen descriptor, so it is
  // set first.
  EGifSetGifVersion(gif_, true);
  const int screen = EGifPutScreenDesc(gif_, size.width, size.height, kColorResolution, 0, map);
  // giflib holds its own copy by now; freeing before Check keeps a throw from leaking the map.
  GifFreeMapObject(map);
  Check(screen, "its screen");
  Check(EGifPutExtensionLeader(gif_, APPLICATION_EXT_FUNC_CODE), "its loop");
  // The size leaves out the terminating null, which makes the block the 11 bytes that an
  // application extension requires.
  Check(EGifPutExtensionBlock(gif_, sizeof kLoopApplication - 1, kLoopApplication), "its loop");
  Check(EGifPutExtensionBlock(gif_, sizeof kLoopForever, kLoopForever), "its loop");
  Check(EGifPutExtensionTrailer(gif_), "its loop");
}

GifWriter::~GifWriter() { Close(); }

void GifWriter::Close() {
  if (gif_ != nullptr) {
    int error = 0;
    EGifCloseFile(gif_, &error);  // frees the handle even when the trailer cannot be written
    gif_ = nullptr;
  }
}

void GifWriter::Check(int result, const char* step) {
  if (result != GIF_OK) {
    // A stored errno says why the write failed, while giflib's code says only that it did.
    const std::string reason = stream_.error != 0 ? std::strerror(stream_.error) : GifErrorText(gif_->Error);
    throw ExitError(kExitBadInput,
                    "cannot write " + std::string(step) + " of '" + file_.Path().string() + "': " + reason);
  }
}

std::uint8_t GifWriter::IndexOf(std::uint32_t pixel) const {
  const std::uint32_t color = pixel & kRgbMask;
  const auto found = std::find(palette_.begin(), palette_.end(), color);
  if (found == palette_.end()) {
    throw ExitError(kExitFailure, "a frame holds " + HexColor(color) + ", which the GIF palette lacks");
  }
  return static_cast<std::uint8_t>(found - palette_.begin());
}

void GifWriter::Write(std::span<const std::uint32_t> pixels) {
  GraphicsControlBlock control{};
  control.DisposalMode = DISPOSE_DO_NOT;
  control.UserInputFlag = false;
  control.DelayTime = GifDelayAfter(framesWritten_, fps_);
  control.TransparentColor = NO_TRANSPARENT_COLOR;
  GifByteType extension[4];
  const auto length = EGifGCBToExtension(&control, extension);
  // The control block applies to the image that follows it, so it goes out before the image
  // descriptor.
  Check(EGifPutExtension(gif_, GRAPHICS_EXT_FUNC_CODE, static_cast<int>(length), extension), "a frame");
  Check(EGifPutImageDesc(gif_, 0, 0, size_.width, size_.height, false, nullptr), "a frame");
  const auto width = static_cast<std::size_t>(size_.width);
  const std::uint32_t background = palette_.front();
  for (std::size_t row = 0; row < static_cast<std::size_t>(size_.height); ++row) {
    // `pixels` must hold width * height values; at width 640, row 2 starts at 1280.
    const std::uint32_t* source = pixels.data() + row * width;
    for (std::size_t column = 0; column < width; ++column) {
      // Most pixels are background: index 0 without a search.
      line_[column] = (source[column] & kRgbMask) == background ? 0 : IndexOf(source[column]);
    }
    Check(EGifPutLine(gif_, line_.data(), size_.width), "a frame");
  }
  ++framesWritten_;
}

void GifWriter::Finish() {
  int error = 0;
  const int result = EGifCloseFile(gif_, &error);
  // Cleared before the throw, because EGifCloseFile has freed the handle and the destructor would
  // close it a second time. No Write may follow.
  gif_ = nullptr;
  if (result != GIF_OK) {
    throw ExitError(kExitBadInput, "cannot finish '" + file_.Path().string() + "': " + GifErrorText(error));
  }
}

}  // namespace vek::preview
