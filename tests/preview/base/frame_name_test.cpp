/*
 * Checks both directions of frame naming: a parsed pattern turns an index into a name, and IndexOf
 * turns a name back into its index. The two must agree exactly, so a name that the pattern would
 * not itself produce has no index.
 */
#include "tools/preview/base/frame_name.h"

#include <gtest/gtest.h>

#include <optional>

namespace vek::preview {
namespace {

TEST(FrameNamePattern, NumbersFramesFromThePrintfLikePattern) {
  struct Case {
    const char* pattern;
    std::int64_t index;
    const char* name;
  };
  // The width is a minimum: %02d pads 7 to two digits but leaves 123 whole. A doubled %% stands
  // for one percent sign.
  const Case cases[] = {
      {"frames/%04d.png", 7, "frames/0007.png"},
      {"%d.png", 12345, "12345.png"},
      {"%3d.png", 7, "  7.png"},
      {"%02d.png", 123, "123.png"},
      {"a%%b-%d.png", 0, "a%b-0.png"},
      {"run%d/f.png", 3, "run3/f.png"},
  };
  for (const Case& c : cases) {
    const auto pattern = FrameNamePattern::Parse(c.pattern);
    ASSERT_TRUE(pattern) << c.pattern;
    EXPECT_EQ(pattern->NameOf(c.index), c.name) << c.pattern;
  }
  // A pattern needs exactly one plain %d; flags, other conversions, a ten-wide field and a lone
  // percent sign are refused.
  for (const char* bad : {"frame.png", "%d%d.png", "%s.png", "%-4d.png", "%.png", "%10d.png", "50%.png", "%n.png"}) {
    EXPECT_FALSE(FrameNamePattern::Parse(bad)) << bad;
  }
}

TEST(FrameNamePattern, SplitsOffItsFolderAndKnowsItsOwnNames) {
  struct Case {
    const char* pattern;
    const char* folder;
    const char* name;  // a name in the folder
    std::optional<std::int64_t> index;
  };
  const Case cases[] = {
      {"frames/%04d.png", "frames", "0007.png", 7},
      {"frames/%04d.png", "frames", "7.png", std::nullopt},  // not padded as the pattern pads
      {"frames/%04d.png", "frames", "12345.png", 12345},
      {"a/b/%d.png", "a/b", "0.png", 0},
      {"a/b/%d.png", "a/b", "00.png", std::nullopt},
      {"%d.png", "", "-1.png", std::nullopt},
      {"%d.png", "", "+1.png", std::nullopt},
      {"%d.png", "", ".png", std::nullopt},
      {"%3d.png", "", "  7.png", 7},
      {"/%d.png", "/", "3.png", 3},
      {"100%%/x%d.png", "100%", "x4.png", 4},
  };
  for (const Case& c : cases) {
    // The folder comes back as a real path, with %% already reduced to %, while the second part is
    // still a pattern.
    const auto split = FrameNamePattern::Parse(c.pattern)->SplitFolder();
    ASSERT_TRUE(split) << c.pattern;
    EXPECT_EQ(split->first, c.folder) << c.pattern;
    EXPECT_EQ(split->second.IndexOf(c.name), c.index) << c.pattern << " " << c.name;
    if (c.index) {
      EXPECT_EQ(split->second.NameOf(*c.index), c.name) << c.pattern;
    }
  }
  // With the number in the folder part there is no single folder to split off, although Parse
  // accepts the pattern.
  EXPECT_FALSE(FrameNamePattern::Parse("run%d/f.png")->SplitFolder()) << "the number in a folder's name";
}

}  // namespace
}  // namespace vek::preview
