/*
 * Turns fuzz input into a short animation for the encoder targets, and supplies the file helpers
 * they use to read results back. ConsumeFrameSequence draws the size first, then the palette, then
 * the frames, since rectangles are bounded by the size and coloured by palette index. One working
 * frame is painted on throughout and copied out after each round.
 */
#include "fuzz/frame_sequence.h"

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <system_error>

#include "host/pixel.h"

namespace vek::fuzzing {
namespace {

constexpr std::size_t kMaxRectanglesPerFrame = 6;

}  // namespace

FrameSequence ConsumeFrameSequence(FuzzedDataProvider& input, const FrameSequenceLimits& limits) {
  FrameSequence sequence;
  const std::int32_t width = input.ConsumeIntegralInRange<std::int32_t>(1, limits.largestSide);
  const std::int32_t height = input.ConsumeIntegralInRange<std::int32_t>(1, limits.largestSide);
  sequence.size = {width, height};
  const std::size_t colorCount = input.ConsumeIntegralInRange<std::size_t>(1, limits.largestColorCount);
  // Colours of the input, then made up from their place so that large palettes cost few bytes.
  for (std::size_t i = 0; i < colorCount; ++i) {
    // Place 0 gives 0x402010 and place 1 gives 0x412315. The step is odd, so made-up colours do
    // not repeat within 2^24 places, though a colour from the input may equal one.
    const auto made = static_cast<std::uint32_t>(i * 0x010305u + 0x402010u) & 0xFFFFFFu;
    sequence.colors.push_back(input.remaining_bytes() >= 3 && input.ConsumeBool()
                                  ? input.ConsumeIntegralInRange<std::uint32_t>(0, 0xFFFFFF)
                                  : made);
  }
  const auto pixels = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
  // Declared outside the loop so that paint accumulates. A frame that draws 0 rectangles is an
  // exact copy of the one before.
  std::vector<std::uint32_t> frame(pixels, sequence.colors.back());
  const std::size_t frameCount = input.ConsumeIntegralInRange<std::size_t>(1, limits.largestFrameCount);
  for (std::size_t f = 0; f < frameCount; ++f) {
    const std::size_t rectangles = input.ConsumeIntegralInRange<std::size_t>(0, kMaxRectanglesPerFrame);
    for (std::size_t r = 0; r < rectangles; ++r) {
      const std::int32_t left = input.ConsumeIntegralInRange<std::int32_t>(0, width - 1);
      const std::int32_t top = input.ConsumeIntegralInRange<std::int32_t>(0, height - 1);
      // Starting the range at the left edge keeps a rectangle at least one pixel wide and inside
      // the frame; the bottom edge works likewise.
      const std::int32_t right = input.ConsumeIntegralInRange<std::int32_t>(left, width - 1);
      const std::int32_t bottom = input.ConsumeIntegralInRange<std::int32_t>(top, height - 1);
      const std::uint32_t color = sequence.colors[input.ConsumeIntegralInRange<std::size_t>(0, colorCount - 1)];
      // A rectangle of stripes of two colours, or of every colour in turn, makes frames of many
      // colours out of few bytes.
      const std::uint32_t stripe = sequence.colors[input.ConsumeIntegralInRange<std::size_t>(0, colorCount - 1)];
      const bool everyColor = input.ConsumeBool();
      // One top byte serves the whole rectangle. Palette colours stay within 24 bits, so the two
      // never mix: 0x80 over 0x402010 gives 0x80402010.
      const auto topByte = static_cast<std::uint32_t>(input.ConsumeIntegral<std::uint8_t>()) << 24;
      std::size_t turn = 0;
      for (std::int32_t y = top; y <= bottom; ++y) {
        for (std::int32_t x = left; x <= right; ++x) {
          // The turn runs on across rows: with 3 colours and a width of 4, rows begin at colours
          // 0, 1, 2. Otherwise the two colours alternate along rows and down columns.
          const std::uint32_t rgb = everyColor ? sequence.colors[turn++ % colorCount] : (x + y) % 2 == 0 ? color : stripe;
          frame[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)] =
              rgb | topByte;
        }
      }
    }
    sequence.frames.push_back(frame);
  }
  return sequence;
}

std::vector<std::uint32_t> RgbOnly(const std::vector<std::uint32_t>& pixels) {
  std::vector<std::uint32_t> rgb(pixels.size());
  std::transform(pixels.begin(), pixels.end(), rgb.begin(), [](std::uint32_t pixel) { return host::RgbOf(pixel); });
  return rgb;
}

const std::filesystem::path& ScratchFolder() {
  static const std::filesystem::path folder = [] {
    std::string name = (std::filesystem::temp_directory_path() / "vek-fuzz-XXXXXX").string();
    // mkdtemp writes the final name over the six X's, so the string must be mutable and is turned
    // into a path only afterwards.
    if (mkdtemp(name.data()) == nullptr) std::abort();
    std::atexit([] {
      std::error_code ignored;
      std::filesystem::remove_all(ScratchFolder(), ignored);
    });
    return std::filesystem::path(name);
  }();
  return folder;
}

// A file that cannot be opened reads as an empty string, just like an empty file.
std::string ReadFileBytes(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

}  // namespace vek::fuzzing
