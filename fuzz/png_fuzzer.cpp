// The PNG encoder on single small frames of up to a few hundred colours at every zlib level, their
// words colours (the top byte ignored) or ARGB: read back through libpng, the file shows exactly
// the frame's pixels, stored with a palette of the fewest bits that holds them (1, 2, 4 or 8) or,
// past 256, as 8-bit RGB (RGBA with alpha).
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <set>

#include "fuzz/frame_sequence.h"
#include "fuzz/fuzz_checks.h"
#include "tests/preview/support/image_files.h"
#include "tools/preview/export/png_encoder.h"

namespace {

using vek::fuzzing::Require;

constexpr vek::fuzzing::FrameSequenceLimits kLimits{40, 300, 1};
// Where the PNG header (IHDR) keeps the bit depth and the colour type.
constexpr std::size_t kBitDepthByte = 24;
constexpr std::size_t kColorTypeByte = 25;
constexpr std::uint8_t kPaletteType = 3;
constexpr std::uint8_t kRgbType = 2;
constexpr std::uint8_t kRgbaType = 6;

std::uint8_t FewestBits(std::size_t colors) {
  if (colors <= 2) return 1;
  if (colors <= 4) return 2;
  if (colors <= 16) return 4;
  return 8;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider input(data, size);
  const vek::fuzzing::FrameSequence sequence = vek::fuzzing::ConsumeFrameSequence(input, kLimits);
  const std::int32_t level = input.ConsumeIntegralInRange<std::int32_t>(0, 9);
  const bool withAlpha = input.ConsumeBool();
  const std::vector<std::uint32_t> shown =
      withAlpha ? sequence.frames.front() : vek::fuzzing::RgbOnly(sequence.frames.front());
  std::vector<std::uint8_t> bytes;
  vek::preview::EncodePng(sequence.size, sequence.frames.front(), level, bytes,
                          withAlpha ? vek::preview::FrameAlpha::kTopByte : vek::preview::FrameAlpha::kNone);
  Require(bytes.size() > kColorTypeByte, "the file is shorter than its header");
  const std::size_t colors = std::set<std::uint32_t>(shown.begin(), shown.end()).size();
  if (colors <= 256) {
    Require(bytes[kColorTypeByte] == kPaletteType && bytes[kBitDepthByte] == FewestBits(colors),
            "a frame of few colours is not stored with the smallest palette");
  } else {
    Require(bytes[kColorTypeByte] == (withAlpha ? kRgbaType : kRgbType) && bytes[kBitDepthByte] == 8,
            "a frame of many colours is not 8-bit RGB or RGBA");
  }
  const std::filesystem::path path = vek::fuzzing::ScratchFolder() / "frame.png";
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                               static_cast<std::streamsize>(bytes.size()));
  const auto image = withAlpha ? vek::preview::testing::ReadPngWithAlpha(path) : vek::preview::testing::ReadPng(path);
  Require(image.has_value(), "libpng cannot read the file");
  Require(image->width == sequence.size.width && image->height == sequence.size.height, "the image has another size");
  Require(image->pixels == shown, "the image shows other pixels");
  return 0;
}
