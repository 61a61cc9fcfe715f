// One colour syntax for every front end: each text of the shared table draws the same pixels in
// vek-preview as in ffmpeg's frei0r source (which reads the text itself), and the host layer's
// colour names are ffmpeg's. The page reads the same table (tests/web/module.test.mjs).
#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "host/color_names.h"
#include "tests/frei0r/ffmpeg_run.h"
#include "tests/frontends/ffmpeg_frames.h"
#include "tests/preview/support/image_files.h"
#include "tests/preview/support/tool_run.h"

namespace vek::testing {
namespace {

using frei0r::testing::ProgramResult;
using frei0r::testing::RunFfmpeg;
using preview::testing::ReadPng;
using preview::testing::RunTool;
using preview::testing::ScratchFolder;

struct ColourText {
  std::string text;
  std::uint32_t rgb;
  bool ffmpegTakesIt;
};

std::vector<ColourText> ColourTexts() {
  std::vector<ColourText> texts;
  std::ifstream file(VEK_COLOUR_TEXTS);
  for (std::string line; std::getline(file, line);) {
    // The space after the sign matters: a colour such as #FF8000 begins with the same sign and
    // must be kept as a row.
    if (line.empty() || line.starts_with("# ")) continue;
    std::istringstream fields(line);
    std::string text, rgb, ffmpeg;
    std::getline(fields, text, '\t');
    std::getline(fields, rgb, '\t');
    std::getline(fields, ffmpeg, '\t');
    // Only the word yes marks a text as one ffmpeg takes. std::stoul throws when the second field
    // holds no hex number, so a broken row ends the test instead of passing for black.
    texts.push_back({text, static_cast<std::uint32_t>(std::stoul(rgb, nullptr, 16)), ffmpeg == "yes"});
  }
  return texts;
}

// vek-preview's first frame of seed 10 in that colour.
Frame PreviewFrame(const std::string& colour) {
  const ScratchFolder folder;
  const auto run = RunTool(
      {"--seed", "10", "--size", kFrameSize, "--frames", "1", "--color", colour, "--out", "%d.png"}, folder.Path());
  EXPECT_EQ(run.exitStatus, 0) << colour << ": " << run.err;
  const auto png = ReadPng(folder / "0.png");
  // An unreadable picture becomes an empty frame, which the caller's size check turns into a
  // failure.
  return png ? png->pixels : Frame();
}

TEST(ColourText, EachTextDrawsTheSamePixelsInVekPreviewAndInFfmpegsFrei0r) {
  const std::vector<ColourText> texts = ColourTexts();
  // A table that cannot be opened yields no rows, and the loop below would then pass without
  // testing anything.
  ASSERT_GE(texts.size(), 10u);
  std::size_t drawnBefore = 0;
  for (const ColourText& c : texts) {
    const Frame preview = PreviewFrame(c.text);
    ASSERT_EQ(preview.size(), std::size_t{kFrameWidth * kFrameHeight}) << c.text;
    std::set<std::uint32_t> drawn;
    std::size_t count = 0;
    for (const std::uint32_t pixel : preview) {
      // The background is black, so a pixel other than 0 was drawn. A black colour in the table
      // would leave the set empty and fail the comparison.
      if (pixel != 0) {
        drawn.insert(pixel);
        ++count;
      }
    }
    EXPECT_EQ(drawn, std::set<std::uint32_t>{c.rgb}) << c.text;
    EXPECT_TRUE(drawnBefore == 0 || count == drawnBefore) << c.text << ": the same seed draws the same pixels";
    drawnBefore = count;

    ProgramResult ffmpeg;
    // Only the colour is passed, so the seed and speed are the plugin's defaults and must agree
    // with the preview's for the frames to be equal.
    const std::vector<Frame> frei0r = FfmpegSourceFrames("60", c.text, 1, ffmpeg);
    if (c.ffmpegTakesIt) {
      EXPECT_EQ(ffmpeg.exitCode, 0) << c.text << ": " << ffmpeg.errors;
      EXPECT_EQ(frei0r, std::vector<Frame>{preview}) << c.text;
    } else {
      EXPECT_NE(ffmpeg.exitCode, 0) << c.text << ": ffmpeg has no such form, and says so";
      // The text is searched for without its leading #, so the message may quote the colour with
      // or without the sign.
      EXPECT_NE(ffmpeg.errors.find(c.text.substr(c.text.starts_with("#") ? 1 : 0)), std::string::npos) << ffmpeg.errors;
    }
  }
}

TEST(ColourNames, AreFfmpegsListNameForNameAndColourForColour) {
  const ProgramResult listed = RunFfmpeg({"-colors"}, 0, nullptr);
  ASSERT_EQ(listed.exitCode, 0) << listed.errors;
  std::istringstream lines(listed.output);
  std::string heading;
  // The first line is a heading; read as an entry, it would put names and values out of step.
  std::getline(lines, heading);
  std::vector<std::pair<std::string, std::uint32_t>> ffmpeg;
  for (std::string name, rgb; lines >> name >> rgb;) {
    ffmpeg.emplace_back(name, static_cast<std::uint32_t>(std::stoul(rgb.substr(1), nullptr, 16)));
  }
  std::vector<std::pair<std::string, std::uint32_t>> ours;
  for (const host::ColorName& entry : host::ColorNames()) ours.emplace_back(std::string(entry.name), entry.rgb);
  // Vectors compare in order, so an entry out of place fails just as a missing one does.
  EXPECT_EQ(ours, ffmpeg);
}

}  // namespace
}  // namespace vek::testing
