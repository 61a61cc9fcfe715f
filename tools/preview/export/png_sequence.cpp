/*
 * Stores encoded frames as PNG files numbered by the order of the Write calls, since Encode is
 * const and touches neither the frame number nor the byte count.
 */
#include "tools/preview/export/png_sequence.h"

#include <cerrno>
#include <cstdio>

#include "tools/preview/base/errors.h"
#include "tools/preview/base/exit_status.h"
#include "tools/preview/export/png_encoder.h"
#include "tools/preview/output/output_file.h"

namespace vek::preview {

void WritePng(const std::filesystem::path& path, bool force, std::span<const std::uint8_t> png) {
  OutputFile file(path, force);
  if (std::fwrite(png.data(), 1, png.size(), file.Stream()) != png.size()) {
    throw ExitError(kExitBadInput, "cannot write " + DescribeSystemError(path.string(), errno));
  }
  // Reached only after a full write; a short one throws before it.
  file.Commit();
}

void PngSequenceWriter::Encode(const FrameView& frame, std::vector<std::uint8_t>& bytes) const {
  EncodePng(size_, frame.pixels, level_, bytes, alpha_, frame.region);
}

void PngSequenceWriter::Write(std::span<const std::uint8_t> bytes) {
  // The staging folder is the run's own: nothing in it to keep.
  WritePng(frames_.StagingPathOf(framesWritten_), true, bytes);
  CountWritten(bytes.size());
  // Advanced only once the file is written, so a throw leaves the index unchanged.
  ++framesWritten_;
  frames_.SetFrameCount(framesWritten_);
}

}  // namespace vek::preview
