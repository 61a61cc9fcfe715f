// --background transparent, read back with the libraries that decode the files: PNG frames whose
// alpha is 0 exactly at the background and 255 where the plug-in drew, in exactly its colour (and,
// with --fade, the trail's alpha stepping down by the fade's rule, the colour kept); GIFs whose
// background is the transparent palette index of every frame; and the outputs that have no alpha
// refused.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "host/background.h"
#include "tests/preview/support/image_files.h"
#include "tests/preview/support/reference_frames.h"
#include "tests/preview/support/tool_run.h"

namespace vek::preview::testing {
namespace {

// The seed, size and frame count are shared by the tool runs and by DrawnPixels, which is what
// lets a mask line up with a decoded file pixel for pixel. TransparentRun spells the size out as
// "97x61", so it must change together with kWidth and kHeight.
constexpr std::uint32_t kSeed = 11;
constexpr std::int32_t kWidth = 97;
constexpr std::int32_t kHeight = 61;
constexpr int kFrames = 14;  // past the frames a trail takes to fade out (kFadeSteps)
// Alpha 255 in the top byte, to be combined with a 0xRRGGBB colour.
constexpr std::uint32_t kOpaque = 0xFF000000;
constexpr std::uint32_t kMarked = 0xFFFFFF;

// Where the plug-in draws in each frame: its frames in white on black (the colour changes what
// is stored, not where).
std::vector<std::vector<bool>> DrawnPixels(int frames) {
  // White on black keeps the two states apart. Taking the mask from the tested colour would fail
  // for black, where drawn and undrawn pixels look the same.
  const auto reference = ReferenceFrames({kSeed, kWidth, kHeight, SettingsBlobFor(kMarked, 6), 0}, frames);
  std::vector<std::vector<bool>> drawn;
  for (const auto& frame : reference) {
    std::vector<bool> mask;
    for (const std::uint32_t pixel : frame) mask.push_back(pixel == kMarked);
    drawn.push_back(mask);
  }
  return drawn;
}

// Must agree with the %02d.png pattern passed to --out: frame 3 is 03.png.
std::string FrameName(int frame) {
  char name[16];
  std::snprintf(name, sizeof name, "%02d.png", frame);
  return name;
}

// Builds the arguments common to the transparent runs, then adds the caller's colour, fade and
// output options.
std::vector<std::string> TransparentRun(std::vector<std::string> extra) {
  std::vector<std::string> arguments = {"--seed",   std::to_string(kSeed), "--size",     "97x61",
                                        "--frames", std::to_string(kFrames), "--background", "transparent"};
  arguments.insert(arguments.end(), extra.begin(), extra.end());
  return arguments;
}

TEST(Transparency, PngAlphaIsZeroAtTheBackgroundAndOpaqueInTheEffectsColourWhereDrawn) {
  const auto drawn = DrawnPixels(kFrames);
  struct Case {
    const char* name;
    std::vector<std::string> colour;  // the options or settings that give it
    std::uint32_t shown;              // the colour the drawn pixels show
    const char* folder;
  };
  const ScratchFolder folder;
  // The stored colour carries 0xAB in its top byte. That byte must not end up as the alpha: a
  // drawn pixel is expected to read 0xFF123456.
  WriteFileBytes(folder / "stored.bin", BlobBytes(SettingsBlobFor(0xAB123456, 6)));
  const Case cases[] = {
      {"orange", {"--color", "orange"}, 0xFFA500, "orange"},
      {"black, the transparent pixels' own colour", {"--color", "black"}, 0x000000, "black"},
      {"a stored colour with a top byte", {"--settings", "stored.bin"}, 0x123456, "stored"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> extra = c.colour;
    extra.insert(extra.end(), {"--out", std::string(c.folder) + "/%02d.png"});
    const ToolResult result = RunTool(TransparentRun(extra), folder.Path());
    ASSERT_EQ(result.exitStatus, 0) << c.name << ": " << result.err;
    for (int frame = 0; frame < kFrames; ++frame) {
      const auto png = ReadPngWithAlpha(folder / c.folder / FrameName(frame));
      const std::vector<bool>& drawnNow = drawn[static_cast<std::size_t>(frame)];
      ASSERT_TRUE(png) << c.name << " frame " << frame;
      // The masks are indexed by the PNG's pixel count below, so the sizes have to agree first.
      ASSERT_EQ(png->pixels.size(), drawn[0].size());
      // Mismatches are counted and reported once per frame; a check on each of the 5917 pixels
      // would flood the log.
      std::size_t mismatches = 0;
      for (std::size_t i = 0; i < png->pixels.size(); ++i) {
        // An undrawn pixel must be 0 as a whole word: its colour bytes are zero as well as its
        // alpha.
        const std::uint32_t expected = drawnNow[i] ? kOpaque | c.shown : 0;
        mismatches += png->pixels[i] != expected ? 1u : 0u;
      }
      EXPECT_EQ(mismatches, 0u) << c.name << " frame " << frame;
    }
  }
}

// The expected alpha is worked out here from the masks alone and compared with each PNG. The alpha
// array carries over from frame to frame, so the frames must be visited in order from 0.
TEST(Transparency, WithFadeTheTrailKeepsItsColourAndItsAlphaTakesTheFadesSteps) {
  const auto drawn = DrawnPixels(kFrames);
  const ScratchFolder folder;
  const ToolResult result = RunTool(TransparentRun({"--color", "#40C0FF", "--fade", "--out", "f/%02d.png"}), folder.Path());
  ASSERT_EQ(result.exitStatus, 0) << result.err;
  // Each pixel's alpha from the frames that drew it: 255 when drawn, then 7/8 of it a frame,
  // truncated, down to 0.
  std::vector<std::uint8_t> alpha(drawn[0].size(), 0);
  for (int frame = 0; frame < kFrames; ++frame) {
    const auto png = ReadPngWithAlpha(folder / "f" / FrameName(frame));
    ASSERT_TRUE(png) << frame;
    const std::vector<bool>& drawnNow = drawn[static_cast<std::size_t>(frame)];
    std::size_t mismatches = 0, fading = 0;
    for (std::size_t i = 0; i < alpha.size(); ++i) {
      // The product is computed as int, so it does not overflow the byte. A pixel drawn once goes
      // 255, 223, 195, 170: 255 * 7 / 8 is 223.1 and the fraction is dropped each time.
      alpha[i] = drawnNow[i] ? 0xFF : static_cast<std::uint8_t>(alpha[i] * 7 / 8);
      // Once the alpha reaches 0 the colour goes too, giving 0 and not 0x0040C0FF.
      const std::uint32_t expected = alpha[i] == 0 ? 0 : (std::uint32_t{alpha[i]} << 24) | 0x40C0FF;
      mismatches += png->pixels[i] != expected ? 1u : 0u;
      fading += alpha[i] != 0 && alpha[i] != 0xFF ? 1u : 0u;
    }
    EXPECT_EQ(mismatches, 0u) << "frame " << frame;
    // Frame 0 has no earlier drawing to fade, so a trail is expected from frame 1 on.
    if (frame > 0) {
      EXPECT_GT(fading, 0u) << "frame " << frame << " shows no trail";
    }
  }
}

TEST(Transparency, GifBackgroundIsTheTransparentIndexOfEveryFrame) {
  const auto drawn = DrawnPixels(kFrames);
  const ScratchFolder folder;
  // Black is the hard case: the palette needs an opaque black distinct from the transparent entry.
  // Both colours write to the same a.gif, hence --force.
  for (const std::uint32_t colour : {0xFF8000u, 0x000000u}) {
    // Eight characters fit exactly: the #, six hex digits and the terminating zero.
    char text[8];
    std::snprintf(text, sizeof text, "#%06X", colour);
    const ToolResult result = RunTool(TransparentRun({"--color", text, "--out", "a.gif", "--force"}), folder.Path());
    ASSERT_EQ(result.exitStatus, 0) << result.err;
    const auto gif = ReadGif(folder / "a.gif");
    ASSERT_TRUE(gif);
    ASSERT_EQ(gif->images.size(), static_cast<std::size_t>(kFrames)) << "a GIF without its frames proves nothing";
    for (std::size_t frame = 0; frame < gif->images.size(); ++frame) {
      const GifImage& image = gif->images[frame];
      ASSERT_GE(image.transparent, 0) << "frame " << frame << " has no transparent index";
      // Disposal 2 restores the background. A transparent index leaves the old pixel in place, so
      // without clearing, what an earlier frame drew would still show.
      EXPECT_EQ(image.disposal, 2) << "frame " << frame << " is not cleared away before the next one";
      std::size_t mismatches = 0, drawnInside = 0;
      for (std::int32_t y = 0; y < kHeight; ++y) {
        for (std::int32_t x = 0; x < kWidth; ++x) {
          const bool isDrawn = drawn[frame][static_cast<std::size_t>(y) * kWidth + static_cast<std::size_t>(x)];
          const bool inside =
              x >= image.left && x < image.left + image.width && y >= image.top && y < image.top + image.height;
          // A stored image may be smaller than the canvas. A drawn pixel outside it would be lost,
          // so it counts as a mismatch.
          if (!inside) {
            mismatches += isDrawn ? 1u : 0u;  // outside the image only the cleared background
            continue;
          }
          // Indices are stored row by row within the image's own rectangle. With left 10, top 5
          // and width 20, canvas pixel (12, 6) is entry 1 * 20 + 2 = 22.
          const int index = image.indices[static_cast<std::size_t>(y - image.top) * static_cast<std::size_t>(image.width) +
                                          static_cast<std::size_t>(x - image.left)];
          const bool transparent = index == image.transparent;
          // Each pixel must be either transparent or drawn. Equal flags mean a drawn pixel was
          // left out or a background pixel was painted.
          mismatches += transparent == isDrawn ? 1u : 0u;
          if (isDrawn) {
            ++drawnInside;
            mismatches += gif->palette[static_cast<std::size_t>(index)] != colour ? 1u : 0u;
          }
        }
      }
      EXPECT_EQ(mismatches, 0u) << text << " frame " << frame;
      // Guards against a blank frame, which would match a blank mask without testing the colour.
      EXPECT_GT(drawnInside, 0u) << text << " frame " << frame;
    }
  }
}

// Each refusal has three parts: exit status 2, a message that says why, and an untouched folder,
// so the options have to be rejected before an output file is created.
TEST(Transparency, OutputsWithoutAlphaAndAFadingGifAreRefused) {
  struct Case {
    std::vector<std::string> arguments;
    const char* message;
  };
  // The upper-case row shows that the word is matched without regard to case. The fading GIF is
  // refused because a GIF pixel is either fully transparent or opaque and cannot hold the steps of
  // a trail.
  const Case cases[] = {
      {{"--background", "transparent", "--out", "a.y4m"}, "transparent needs an output with alpha"},
      {{"--background", "TRANSPARENT", "--out", "-"}, "transparent needs an output with alpha"},
      {{"--background", "transparent", "--window"}, "transparent needs an output with alpha"},
      {{"--background", "transparent", "--fade", "--out", "a.gif"}, "a GIF has one transparent colour"},
      {{"--background", "see-through", "--out", "a.gif"}, "'see-through' is not a background; give transparent or"},
  };
  const ScratchFolder folder;
  for (const Case& c : cases) {
    const ToolResult result = RunTool(c.arguments, folder.Path());
    EXPECT_EQ(result.exitStatus, 2) << c.message;
    EXPECT_NE(result.err.find(c.message), std::string::npos) << result.err;
    EXPECT_TRUE(std::filesystem::is_empty(folder.Path())) << c.message << ": nothing written";
  }
}

}  // namespace
}  // namespace vek::preview::testing
