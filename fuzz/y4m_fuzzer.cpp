// The Y4M writer on small frame sequences of any size and rate, the file read back by a reader of
// this target's own: the header says the size, the exact rate, progressive 4:2:0 with square
// pixels; every frame follows its marker; and each sample is within one step of BT.601 studio
// range worked out in floating point (luma per pixel, chroma from each 2 x 2 block's mean colour,
// the block cut short at an odd frame's edge).
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

#include "fuzz/frame_sequence.h"
#include "fuzz/fuzz_checks.h"
#include "plugin/color.h"
#include "tools/preview/export/y4m_writer.h"
#include "tools/preview/output/output_file.h"

namespace {

using vek::fuzzing::Require;

constexpr vek::fuzzing::FrameSequenceLimits kLimits{33, 300, 5};
constexpr std::string_view kFrameMarker = "FRAME\n";
constexpr double kByteMax = 255.0;

struct Studio {
  double y, u, v;
};

// BT.601 studio range from the matrix's own coefficients.
Studio StudioRange(double red, double green, double blue) {
  return {16.0 + (65.481 * red + 128.553 * green + 24.966 * blue) / kByteMax,
          128.0 + (-37.797 * red - 74.203 * green + 112.0 * blue) / kByteMax,
          128.0 + (112.0 * red - 93.786 * green - 18.214 * blue) / kByteMax};
}

bool Near(std::uint8_t sample, double exact) { return std::fabs(static_cast<double>(sample) - exact) <= 1.0; }

// The header the stream must start with.
std::string ExpectedHeader(vek::preview::FrameSize size, vek::host::FrameRate fps) {
  return "YUV4MPEG2 W" + std::to_string(size.width) + " H" + std::to_string(size.height) + " F" +
         std::to_string(fps.Numerator()) + ":" + std::to_string(fps.Denominator()) + " Ip A1:1 C420jpeg\n";
}

void CheckFrame(std::string_view planes, const std::vector<std::uint32_t>& frame, vek::preview::FrameSize size) {
  const auto width = static_cast<std::size_t>(size.width);
  const auto height = static_cast<std::size_t>(size.height);
  const std::size_t chromaWidth = (width + 1) / 2;
  const std::size_t chromaHeight = (height + 1) / 2;
  const auto sample = [&planes](std::size_t at) { return static_cast<std::uint8_t>(planes[at]); };
  for (std::size_t y = 0; y < height; ++y) {
    for (std::size_t x = 0; x < width; ++x) {
      const vek::Color color = vek::Color::FromRgb(frame[y * width + x]);
      Require(Near(sample(y * width + x), StudioRange(color.Red(), color.Green(), color.Blue()).y),
              "a luma sample is more than a step off");
    }
  }
  for (std::size_t row = 0; row < chromaHeight; ++row) {
    for (std::size_t column = 0; column < chromaWidth; ++column) {
      double red = 0.0, green = 0.0, blue = 0.0, count = 0.0;
      for (std::size_t y = 2 * row; y < std::min(2 * row + 2, height); ++y) {
        for (std::size_t x = 2 * column; x < std::min(2 * column + 2, width); ++x) {
          const vek::Color color = vek::Color::FromRgb(frame[y * width + x]);
          red += color.Red();
          green += color.Green();
          blue += color.Blue();
          count += 1.0;
        }
      }
      const Studio mean = StudioRange(red / count, green / count, blue / count);
      const std::size_t at = row * chromaWidth + column;
      Require(Near(sample(width * height + at), mean.u), "a blue-difference sample is more than a step off");
      Require(Near(sample(width * height + chromaWidth * chromaHeight + at), mean.v),
              "a red-difference sample is more than a step off");
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider input(data, size);
  const vek::fuzzing::FrameSequence sequence = vek::fuzzing::ConsumeFrameSequence(input, kLimits);
  const vek::host::FrameRate fps(input.ConsumeIntegralInRange<std::int64_t>(1, 0x7FFFFFFF),
                                 input.ConsumeIntegralInRange<std::int64_t>(1, 0x7FFFFFFF));
  const std::filesystem::path path = vek::fuzzing::ScratchFolder() / "frames.y4m";
  std::filesystem::remove(path);
  {
    vek::preview::OutputFile file(path, true);
    vek::preview::Y4mWriter writer(file, sequence.size, fps);
    std::vector<std::uint8_t> bytes;
    for (std::size_t i = 0; i < sequence.frames.size(); ++i) {
      // Regions that know nothing: every pixel may differ from the background.
      writer.Encode({static_cast<std::int64_t>(i), sequence.frames[i], {}, {}, {}}, bytes);
      writer.Write(bytes);
    }
    writer.Finish();
    file.Commit();
  }
  const std::string stream = vek::fuzzing::ReadFileBytes(path);
  const std::string header = ExpectedHeader(sequence.size, fps);
  Require(stream.starts_with(header), "the header does not say the size, the rate and the format");
  const auto width = static_cast<std::size_t>(sequence.size.width);
  const auto height = static_cast<std::size_t>(sequence.size.height);
  const std::size_t planeBytes = width * height + 2 * ((width + 1) / 2) * ((height + 1) / 2);
  Require(stream.size() == header.size() + sequence.frames.size() * (kFrameMarker.size() + planeBytes),
          "the stream is not the header and its frames");
  std::string_view rest = std::string_view(stream).substr(header.size());
  for (const std::vector<std::uint32_t>& frame : sequence.frames) {
    Require(rest.starts_with(kFrameMarker), "a frame does not start with its marker");
    CheckFrame(rest.substr(kFrameMarker.size(), planeBytes), frame, sequence.size);
    rest.remove_prefix(kFrameMarker.size() + planeBytes);
  }
  return 0;
}
