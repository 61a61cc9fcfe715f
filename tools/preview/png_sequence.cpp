#include "tools/preview/png_sequence.h"

#include <png.h>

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
  const std::string message = image.message;
  png_image_free(&image);
  if (written == 0) {
    throw ExitError(kExitBadInput, "cannot write '" + path.string() + "': " + message);
  }
  file.Commit();
}

PngSequenceWriter::PngSequenceWriter(const FrameNamePattern& pattern, bool force, FrameSize size,
                                     std::int64_t frameCount)
    : pattern_(pattern), force_(force), size_(size) {
  for (std::int64_t index = 0; index < frameCount; ++index) {
    RefuseToOverwrite(pattern_.NameOf(index), force_);
  }
}

PngSequenceWriter::~PngSequenceWriter() {
  if (finished_) {
    return;
  }
  std::error_code ignored;
  for (const std::filesystem::path& path : written_) {
    std::filesystem::remove(path, ignored);
  }
  for (auto folder = createdFolders_.rbegin(); folder != createdFolders_.rend(); ++folder) {
    std::filesystem::remove(*folder, ignored);  // only removes it while it is empty
  }
}

void PngSequenceWriter::CreateFolderOf(const std::filesystem::path& path) {
  const std::filesystem::path folder = path.parent_path();
  if (folder.empty()) {
    return;
  }
  std::error_code error;
  if (std::filesystem::is_directory(folder, error)) {
    return;
  }
  // Made one level at a time, outermost first, so that a failed run can remove exactly these.
  std::vector<std::filesystem::path> missing;
  for (std::filesystem::path level = folder; !level.empty() && !std::filesystem::exists(level, error);
       level = level.parent_path()) {
    missing.push_back(level);
  }
  for (auto level = missing.rbegin(); level != missing.rend(); ++level) {
    if (!std::filesystem::create_directory(*level, error) && error) {
      throw ExitError(kExitBadInput, "cannot make the folder '" + level->string() + "': " + error.message());
    }
    createdFolders_.push_back(*level);
  }
}

void PngSequenceWriter::Write(std::span<const std::uint32_t> pixels) {
  const std::filesystem::path path = pattern_.NameOf(framesWritten_);
  CreateFolderOf(path);
  WritePng(path, force_, size_, pixels);
  written_.push_back(path);
  ++framesWritten_;
}

void PngSequenceWriter::Finish() { finished_ = true; }

}  // namespace vek::preview
