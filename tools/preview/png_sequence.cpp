#include "tools/preview/png_sequence.h"

#include <cerrno>
#include <cstdio>

#include "tools/preview/errors.h"
#include "tools/preview/output_file.h"
#include "tools/preview/png_encoder.h"

namespace vek::preview {
void WritePng(const std::filesystem::path& path, bool force, std::span<const std::uint8_t> png) {
  OutputFile file(path, force);
  if (std::fwrite(png.data(), 1, png.size(), file.Stream()) != png.size()) {
    throw ExitError(kExitBadInput, "cannot write " + DescribeSystemError(path.string(), errno));
  }
  file.Commit();
}

PngSequenceWriter::PngSequenceWriter(const FrameNamePattern& pattern, bool force, FrameSize size,
                                     std::int64_t frameCount, std::int32_t level)
    : pattern_(pattern), force_(force), size_(size), level_(level) {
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

void PngSequenceWriter::Encode(const FrameView& frame, std::vector<std::uint8_t>& bytes) const {
  EncodePng(size_, frame.pixels, level_, bytes);
}

void PngSequenceWriter::Write(std::span<const std::uint8_t> bytes) {
  const std::filesystem::path path = pattern_.NameOf(framesWritten_);
  CreateFolderOf(path);
  WritePng(path, force_, bytes);
  written_.push_back(path);
  ++framesWritten_;
}

void PngSequenceWriter::Finish() { finished_ = true; }

}  // namespace vek::preview
