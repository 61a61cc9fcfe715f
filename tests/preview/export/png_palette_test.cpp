// PNG frames with an exact palette: the smallest bit depth that holds the frame's colours, RGB
// past 256 colours, the same pixels read back through libpng at every zlib level.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/preview/support/image_files.h"
#include "tests/preview/support/reference_frames.h"
#include "tests/preview/support/tool_run.h"
#include "tools/preview/cli/options.h"
#include "tools/preview/export/png_encoder.h"

namespace vek::preview::testing {
namespace {

constexpr std::size_t kBitDepthOffset = 24;  // in the header chunk, after the signature
constexpr std::size_t kColorTypeOffset = 25;
constexpr int kPaletteType = 3;
constexpr int kRgbType = 2;

// A frame of `colors` colours spread over the pixels, each at least once.
std::vector<std::uint32_t> FrameOf(FrameSize size, std::uint32_t colors) {
  std::vector<std::uint32_t> pixels(static_cast<std::size_t>(size.width) * static_cast<std::size_t>(size.height));
  for (std::size_t i = 0; i < pixels.size(); ++i) {
    // Runs of the first colour, broken by the others, with a top byte that must be ignored.
    const auto color = static_cast<std::uint32_t>(i % 5 == 0 ? i / 5 % colors : 0);
    pixels[i] = (color * 0x010307u + 0x102030u) & 0x00FFFFFFu;
    pixels[i] |= i % 3 == 0 ? 0xAB000000u : 0u;
  }
  return pixels;
}

TEST(EncodePng, StoresThePixelsWithTheSmallestPaletteThatHoldsThem) {
  struct Case {
    FrameSize size;
    std::uint32_t colors;
    int type;
    int depth;
  };
  const Case cases[] = {
      {{13, 7}, 1, kPaletteType, 1},    {{64, 48}, 2, kPaletteType, 1},  {{17, 9}, 3, kPaletteType, 2},
      {{33, 5}, 5, kPaletteType, 4},    {{40, 40}, 16, kPaletteType, 4}, {{40, 40}, 17, kPaletteType, 8},
      {{50, 40}, 256, kPaletteType, 8}, {{50, 40}, 257, kRgbType, 8},    {{1, 1}, 1, kPaletteType, 1},
  };
  const ScratchFolder folder;
  for (const Case& c : cases) {
    const auto pixels = FrameOf(c.size, c.colors);
    std::vector<std::uint8_t> bytes;
    EncodePng(c.size, pixels, kDefaultPngLevel, bytes);
    ASSERT_GT(bytes.size(), kColorTypeOffset);
    EXPECT_EQ(bytes[kColorTypeOffset], c.type) << c.colors << " colours";
    EXPECT_EQ(bytes[kBitDepthOffset], c.depth) << c.colors << " colours";
    WriteFileBytes(folder / "frame.png", std::string(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    const auto png = ReadPng(folder / "frame.png");
    ASSERT_TRUE(png) << c.colors << " colours";
    std::vector<std::uint32_t> expected = pixels;
    for (std::uint32_t& pixel : expected) {
      pixel &= 0x00FFFFFF;
    }
    EXPECT_EQ(png->pixels, expected) << c.colors << " colours at " << c.size.width << "x" << c.size.height;
  }
}

TEST(EncodePng, FramesThatStartWithWhiteKeepTheirWhite) {
  // White, 0xFFFFFF, among the first pixels, before any other colour: a frame of white alone,
  // and white runs first with other colours after.
  const FrameSize size{16, 3};
  std::vector<std::uint32_t> mixed(48, 0xFFFFFF);
  std::fill(mixed.begin() + 20, mixed.begin() + 30, 0x102030u);
  const std::vector<std::vector<std::uint32_t>> frames = {std::vector<std::uint32_t>(48, 0xFFFFFF), mixed};
  const ScratchFolder folder;
  for (const auto& pixels : frames) {
    std::vector<std::uint8_t> bytes;
    EncodePng(size, pixels, kDefaultPngLevel, bytes);
    WriteFileBytes(folder / "frame.png", std::string(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    const auto png = ReadPng(folder / "frame.png");
    ASSERT_TRUE(png) << "libpng cannot read it back";
    EXPECT_EQ(png->pixels, pixels);
  }
}

TEST(EncodePng, ArgbFramesKeepEveryAlphaInThePaletteOrAsRgba) {
  constexpr int kRgbaType = 6;
  struct Case {
    std::uint32_t colors;
    int type;
  };
  const FrameSize size{50, 40};
  const ScratchFolder folder;
  for (const Case c : {Case{2, kPaletteType}, Case{33, kPaletteType}, Case{257, kRgbaType}}) {
    // Opaque white and transparent first (the words a palette might take for none), then colours
    // at every alpha.
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(size.width) * static_cast<std::size_t>(size.height));
    for (std::size_t i = 0; i < pixels.size(); ++i) {
      const auto k = static_cast<std::uint32_t>(i % c.colors);
      pixels[i] = k == 0 ? 0xFFFFFFFFu : k == 1 ? 0u : ((k * 37 % 255 + 1) << 24) | (k * 0x010203u);
    }
    std::vector<std::uint8_t> bytes;
    EncodePng(size, pixels, kDefaultPngLevel, bytes, FrameAlpha::kTopByte);
    ASSERT_GT(bytes.size(), kColorTypeOffset);
    EXPECT_EQ(bytes[kColorTypeOffset], c.type) << c.colors << " colours";
    WriteFileBytes(folder / "frame.png", std::string(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    const auto png = ReadPngWithAlpha(folder / "frame.png");
    ASSERT_TRUE(png) << c.colors << " colours";
    EXPECT_EQ(png->pixels, pixels) << c.colors << " colours";
  }
}

TEST(PngExport, EveryZlibLevelGivesThePluginsFramesAndHigherLevelsSmallerFiles) {
  const auto reference = ReferenceFrames({8, 320, 240, SettingsBlobFor(0xFF8000, 6), 0x000000}, 6);
  std::vector<std::uintmax_t> sizes;
  for (const char* level : {"0", "1", "9"}) {
    const ScratchFolder folder;
    const ToolResult result = RunTool({"--seed", "8", "--size", "320x240", "--frames", "6", "--color", "#FF8000",
                                       "--png-level", level, "--out", "%d.png"},
                                      folder.Path());
    ASSERT_EQ(result.exitStatus, 0) << result.err;
    std::uintmax_t total = 0;
    for (std::size_t i = 0; i < reference.size(); ++i) {
      const auto path = folder / (std::to_string(i) + ".png");
      const auto png = ReadPng(path);
      ASSERT_TRUE(png) << "level " << level << ", frame " << i;
      EXPECT_EQ(png->pixels, reference[i]) << "level " << level << ", frame " << i;
      EXPECT_EQ(ReadFileBytes(path)[kBitDepthOffset], 1) << "two colours: one bit a pixel";
      total += std::filesystem::file_size(path);
    }
    sizes.push_back(total);
  }
  EXPECT_GT(sizes[0], sizes[1]) << "level 0 stores";
  EXPECT_GE(sizes[1], sizes[2]) << "level 9 is the smallest";
}

}  // namespace
}  // namespace vek::preview::testing
