// The encoders given what the frames hold against the same encoders reading whole frames: frames
// of the tool's own runs (clearing and fading, odd sides, a ring of buffers), each encoded both
// ways, give the same bytes and the same changed rectangles.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/drawn_region.h"
#include "tools/preview/app/frame_loop.h"
#include "tools/preview/cli/options.h"
#include "tools/preview/export/gif_writer.h"
#include "tools/preview/export/png_encoder.h"
#include "tools/preview/export/y4m_writer.h"

namespace vek::preview {
namespace {

TEST(FrameRegion, EncodersReadingOnlyTheRegionsGiveTheWholeFramesBytes) {
  struct Case {
    const char* name;
    FrameSize size;
    BackgroundRule rule;
    std::uint32_t color;
  };
  // With odd sides the last column and row have no partner in the 2x2 blocks that share a chroma
  // sample, and a single pixel is the extreme of that. One colour has bits set above its 24 bits
  // of RGB.
  const Case cases[] = {
      {"clear", {64, 48}, BackgroundRule::kClear, 0xFF8000},
      {"fade", {64, 48}, BackgroundRule::kFade, 0xFF8000},
      {"fade, odd sides", {33, 17}, BackgroundRule::kFade, 0xFFFFFF},
      {"clear, odd sides, a top byte on the colour", {31, 21}, BackgroundRule::kClear, 0xAB20C0FF},
      {"one pixel", {1, 1}, BackgroundRule::kFade, 0xFFFFFF},
  };
  constexpr std::size_t kRing = 3;
  constexpr std::int32_t kFrames = 45;
  for (const Case& c : cases) {
    EffectSetup setup;
    setup.seed = 11;
    setup.color = Color::FromRgb(c.color);
    FrameLoop loop(c.size, BackgroundChoice{Color::FromRgb(0x102030), false}, c.rule, setup);
    const std::size_t length = static_cast<std::size_t>(c.size.width) * static_cast<std::size_t>(c.size.height);
    // Starts the buffers at a value other than the background. If a region left out pixels that
    // still hold it, the encoder reading the whole frame would see them and the one trusting the
    // region would not.
    std::vector<std::vector<std::uint32_t>> buffers(kRing, std::vector<std::uint32_t>(length, 0xFFFFFFFF));
    // One region for each buffer, because a region describes what that buffer holds and has to
    // stay with it while the ring turns.
    std::vector<host::DrawnRegion> regions(kRing, host::DrawnRegion(c.size.width, c.size.height));
    for (std::int32_t frame = 0; frame < kFrames; ++frame) {
      const std::size_t target = static_cast<std::size_t>(frame) % kRing;
      // The buffer before, going round the ring: for target 0 it is (0 + 3 - 1) % 3 = 2. Adding
      // kRing first keeps the unsigned subtraction from wrapping.
      const std::size_t before = (target + kRing - 1) % kRing;
      // Frame 0 has no predecessor, so it gets an empty span of pixels.
      const host::TrackedView previous =
          frame > 0 ? host::TrackedView{buffers[before], &regions[before]} : host::TrackedView{{}, &regions[target]};
      loop.RenderInto(previous, {buffers[target], &regions[target]});
      const std::string where = std::string(c.name) + ", frame " + std::to_string(frame);
      // Must be read after RenderInto, which updates the target's region along with its pixels.
      const host::FrameRegion region = regions[target].Region();

      std::vector<std::uint8_t> tracked, whole;
      EncodePng(c.size, buffers[target], kDefaultPngLevel, tracked, FrameAlpha::kNone, region);
      EncodePng(c.size, buffers[target], kDefaultPngLevel, whole);
      ASSERT_EQ(tracked, whole) << "PNG, " << where;

      // Both buffers get their full size and are cleared first, so a byte that one conversion
      // skips cannot be hidden by a value left from the PNG step or an earlier frame.
      tracked.assign(Yuv420Bytes(c.size), 0);
      whole.assign(Yuv420Bytes(c.size), 0);
      ConvertToYuv420(buffers[target], c.size, tracked, region);
      ConvertToYuv420(buffers[target], c.size, whole);
      ASSERT_EQ(tracked, whole) << "Y4M, " << where;

      if (frame > 0) {
        // Takes both regions, since a pixel can change by being drawn now or by having been drawn
        // in the frame before and cleared since.
        const PixelBounds within =
            host::WhereFramesMayDiffer(region, regions[before].Region(), c.size.width, c.size.height);
        // The search limited to `within` must find the same rectangle as the search over the whole
        // frame; a bound that is too tight would cut off a changed pixel.
        ASSERT_EQ(ChangedRect(buffers[target], buffers[before], c.size, within),
                  ChangedRect(buffers[target], buffers[before], c.size))
            << "GIF, " << where;
      }
    }
  }
}

// Regions of every shape against one frame: in a corner, along an edge, a single pixel, none.
TEST(FrameRegion, PngKeepsThePalettesOrderOfFirstAppearanceWhateverTheRegion) {
  constexpr FrameSize kSize{9, 7};
  constexpr std::uint32_t kBackground = 0x000000;
  struct Case {
    const char* name;
    // `right` and `bottom` are exclusive: {4, 3, 5, 4} is the single pixel at column 4, row 3. An
    // empty value draws nothing.
    PixelBounds drawn;
  };
  // The place decides when the background first appears. With the top left corner drawn, row 0
  // begins red, green, red and the background comes third among the colours; with the bottom right
  // corner it comes first; with the whole frame drawn it does not occur.
  const Case cases[] = {
      {"top left corner", {0, 0, 3, 2}},     {"bottom right corner", {6, 5, 9, 7}}, {"left edge", {0, 2, 1, 6}},
      {"whole rows", {0, 3, 9, 5}},          {"one pixel", {4, 3, 5, 4}},           {"nothing", {}},
      {"the whole frame", {0, 0, 9, 7}},
  };
  for (const Case& c : cases) {
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(kSize.width * kSize.height), kBackground);
    // Two colours inside, so that the palette's order tells where the background came first.
    for (std::int32_t row = c.drawn.top; row < c.drawn.bottom; ++row) {
      for (std::int32_t column = c.drawn.left; column < c.drawn.right; ++column) {
        // A chequerboard by the parity of row plus column, so every region larger than one pixel
        // holds both colours.
        pixels[static_cast<std::size_t>(row * kSize.width + column)] = (row + column) % 2 == 0 ? 0xFF0000 : 0x00FF00;
      }
    }
    std::vector<std::uint8_t> tracked, whole;
    // The region is built by hand here, without a FrameLoop. It is true to the pixels because
    // everything outside `drawn` was filled with kBackground above.
    EncodePng(kSize, pixels, kDefaultPngLevel, tracked, FrameAlpha::kNone, host::FrameRegion{c.drawn, kBackground});
    EncodePng(kSize, pixels, kDefaultPngLevel, whole);
    EXPECT_EQ(tracked, whole) << c.name;
    std::vector<std::uint8_t> trackedPlanes(Yuv420Bytes(kSize)), wholePlanes(Yuv420Bytes(kSize));
    ConvertToYuv420(pixels, kSize, trackedPlanes, host::FrameRegion{c.drawn, kBackground});
    ConvertToYuv420(pixels, kSize, wholePlanes);
    EXPECT_EQ(trackedPlanes, wholePlanes) << c.name;
  }
}

}  // namespace
}  // namespace vek::preview
