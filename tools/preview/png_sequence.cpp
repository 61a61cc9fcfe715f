#include "tools/preview/png_sequence.h"

#include <png.h>

#include <cerrno>
#include <cstdio>
#include <string>
#include <vector>

#include "tools/preview/errors.h"
#include "tools/preview/output_file.h"
#include "tools/preview/pixel.h"

namespace vek::preview {
namespace {

constexpr int kRgbChannels = 3;

}  // namespace

void WritePng(const std::filesystem::path& path, bool force, FrameSize size, std::span<const std::uint32_t> pixels) {
  std::vector<png_byte> rgb(pixels.size() * kRgbChannels);
  for (std::size_t i = 0; i < pixels.size(); ++i) {
    rgb[i * kRgbChannels] = RedOf(pixels[i]);
    rgb[i * kRgbChannels + 1] = GreenOf(pixels[i]);
    rgb[i * kRgbChannels + 2] = BlueOf(pixels[i]);
  }
  OutputFile file(path, force);
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(size.width);
  image.height = static_cast<png_uint_32>(size.height);
  image.format = PNG_FORMAT_RGB;
  // Frames are mostly background and compress well even at zlib's fastest setting.
  image.flags = PNG_IMAGE_FLAG_FAST;
  const auto stride = static_cast<png_int_32>(size.width * kRgbChannels);
  const int written = png_image_write_to_stdio(&image, file.Stream(), 0, rgb.data(), stride, nullptr);
  const int writeError = errno;  // libpng's own message for a failed write names no cause
  const bool streamFailed = std::ferror(file.Stream()) != 0;
  const std::string message = image.message;
  png_image_free(&image);
  if (written == 0) {
    throw ExitError(kExitBadInput, streamFailed ? "cannot write " + DescribeSystemError(path.string(), writeError)
                                                : "cannot write '" + path.string() + "': " + message);
  }
  file.Commit();
}

void PngSequenceWriter::Write(std::span<const std::uint32_t> pixels) {
  // The staging folder is the run's own: nothing in it to keep.
  WritePng(frames_.StagingPathOf(framesWritten_), true, size_, pixels);
  ++framesWritten_;
  frames_.SetFrameCount(framesWritten_);
}

}  // namespace vek::preview
