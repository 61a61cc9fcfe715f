// --settings and --save-settings: the blob exactly as the host stores it, in and out.
#include <gtest/gtest.h>

#include <set>

#include "tests/preview/support/image_files.h"
#include "tests/preview/support/reference_frames.h"
#include "tests/preview/support/tool_run.h"

namespace vek::preview::testing {
namespace {

// Puts the extra options after a fixed seed, size and frame count. Tests below repeat these
// numbers when they work out the frames they expect, so change them together.
std::vector<std::string> Gif(std::vector<std::string> extra) {
  std::vector<std::string> arguments = {"--seed", "8", "--size", "80x60", "--frames", "6"};
  arguments.insert(arguments.end(), extra.begin(), extra.end());
  return arguments;
}

TEST(SettingsFile, SaveWritesTheHostsTwelveBytes) {
  struct Case {
    const char* name;
    std::vector<std::string> options;
    std::string blob;
  };
  // The length 12 is given because the blobs contain zero bytes, at which a plain C string would
  // end. The colour #FF8000 is stored lowest byte first, as 00 80 FF 00, and the speed 9 as 09 00
  // 00 00.
  const Case cases[] = {
      {"defaults", {}, std::string("\x01\0\0\0\xff\xff\xff\0\x06\0\0\0", 12)},
      {"colour and speed",
       {"--color", "#FF8000", "--speed", "9"},
       std::string("\x01\0\0\0\x00\x80\xff\0\x09\0\0\0", 12)},
  };
  for (const Case& c : cases) {
    const ScratchFolder folder;
    std::vector<std::string> arguments = Gif(c.options);
    arguments.insert(arguments.end(), {"--save-settings", "saved.bin", "--out", "a.gif"});
    const ToolResult result = RunTool(arguments, folder.Path());
    ASSERT_EQ(result.exitStatus, 0) << c.name << ": " << result.err;
    EXPECT_EQ(ReadFileBytes(folder / "saved.bin"), c.blob) << c.name;
  }
}

TEST(SettingsFile, RoundTripsAndDrawsAsTheSameOptionsDo) {
  const ScratchFolder folder;
  ASSERT_EQ(RunTool(Gif({"--color", "#40C0FF", "--speed", "13", "--save-settings", "first.bin", "--out", "flags.gif"}),
                    folder.Path())
                .exitStatus,
            0);
  // This run gets its colour and speed from first.bin alone. If the load lost either, second.bin
  // would differ from first.bin, and blob.gif would be drawn from other values than flags.gif.
  ASSERT_EQ(
      RunTool(Gif({"--settings", "first.bin", "--save-settings", "second.bin", "--out", "blob.gif"}), folder.Path())
          .exitStatus,
      0);
  EXPECT_EQ(ReadFileBytes(folder / "first.bin"), ReadFileBytes(folder / "second.bin"));
  EXPECT_EQ(ReadFileBytes(folder / "flags.gif"), ReadFileBytes(folder / "blob.gif"));
}

TEST(SettingsFile, StoredValuesOutsideThePanelsRangeAreTakenAsTheHostWould) {
  // A colour with a top byte and a speed of 25: the blob comes back unchanged, the drawing is the
  // plug-in's own, and the GIF holds the colour without its top byte.
  const auto stored = SettingsBlobFor(0xAB123456, 25);
  // Only the first twelve bytes are settings, so back.bin must come back without this tail.
  std::string longer = BlobBytes(stored) + "extra bytes the host may keep";
  const ScratchFolder folder;
  WriteFileBytes(folder / "stored.bin", longer);
  const ToolResult result =
      RunTool(Gif({"--settings", "stored.bin", "--save-settings", "back.bin", "--out", "a.gif"}), folder.Path());
  ASSERT_EQ(result.exitStatus, 0) << result.err;
  EXPECT_EQ(ReadFileBytes(folder / "back.bin"), BlobBytes(stored));
  const auto gif = ReadGif(folder / "a.gif");
  ASSERT_TRUE(gif);
  // Seed 8, 80x60 and six frames repeat what Gif passes; with other values the two drawings could
  // not be compared.
  const auto reference = ReferenceFrames({8, 80, 60, stored, 0}, 6);
  ASSERT_EQ(gif->frames.size(), 6u) << "a GIF without its frames proves nothing";
  for (std::size_t i = 0; i < gif->frames.size(); ++i) {
    EXPECT_EQ(gif->frames[i].pixels, reference[i]) << "frame " << i;
  }
  // The set must hold both colours, so a blank last frame fails here as surely as one with a stray
  // shade or with 0xAB left in the top byte.
  const std::set<std::uint32_t> colors(gif->frames.back().pixels.begin(), gif->frames.back().pixels.end());
  EXPECT_EQ(colors, (std::set<std::uint32_t>{0x000000, 0x123456}));
}

TEST(SettingsFile, OptionsOverrideTheBlobAsThePanelWould) {
  const ScratchFolder folder;
  WriteFileBytes(folder / "stored.bin", BlobBytes(SettingsBlobFor(0x00FF00, 3)));
  // Only the speed is given as an option, so the saved blob has 17 in place of 3 and keeps the
  // stored colour 0x00FF00.
  ASSERT_EQ(RunTool(Gif({"--settings", "stored.bin", "--speed", "17", "--save-settings", "back.bin", "--out", "a.gif"}),
                    folder.Path())
                .exitStatus,
            0);
  EXPECT_EQ(ReadFileBytes(folder / "back.bin"), BlobBytes(SettingsBlobFor(0x00FF00, 17)));
}

TEST(SettingsFile, ADisabledEffectDrawsNothingAndSaysSo) {
  auto disabled = SettingsBlobFor(0xFFFFFF, 6);
  // The enabled field comes first and is little-endian, so its low byte is byte 0, the one that is
  // 1 in the blobs of an effect switched on.
  disabled[0] = 0;
  const ScratchFolder folder;
  WriteFileBytes(folder / "off.bin", BlobBytes(disabled));
  const ToolResult result =
      RunTool(Gif({"--settings", "off.bin", "--background", "#203040", "--out", "a.gif"}), folder.Path());
  // A disabled effect is no error: the export succeeds and the reason for its empty frames goes to
  // standard error.
  ASSERT_EQ(result.exitStatus, 0);
  EXPECT_NE(result.err.find("switch the effect off"), std::string::npos) << result.err;
  const auto gif = ReadGif(folder / "a.gif");
  ASSERT_TRUE(gif);
  ASSERT_EQ(gif->frames.size(), 6u) << "a GIF without its frames proves nothing";
  for (const auto& frame : gif->frames) {
    // Each frame must be the plain background from its first pixel to its last, so a single drawn
    // pixel fails.
    EXPECT_EQ(frame.pixels, std::vector<std::uint32_t>(80 * 60, 0x203040));
  }
}

}  // namespace
}  // namespace vek::preview::testing
