/*
 * Pins down how text from the command line becomes checked values. The first tests call the small
 * converters directly, each with its own inputs and expected results, where std::nullopt stands
 * for a refusal. The later ones give whole argument lists to ParseCommandLine, through the Parse
 * helper or directly, and look at the outcome's options, its exit status and the text written to
 * the two streams. The tests share no state, so they can run in any order.
 */
#include "tools/preview/cli/options.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <sstream>
#include <thread>
#include <vector>

#include "tools/preview/cli/command_line.h"

namespace vek::preview {
namespace {

TEST(ParseSize, TakesWidthByHeightWithinTheFrameLimit) {
  struct Case {
    const char* text;
    std::optional<FrameSize> size;
  };
  // Each side runs from 1 to 8192: 1X1 and 8192x8192 pass, while 0 and 8193 fail. The twenty-digit
  // width is too large even for 64 bits, so it must be refused as an overflow and not wrap round
  // to a width in range. Signs, spaces and a second separator are refused too, so a size has one
  // form apart from the case of the x.
  const Case cases[] = {
      {"640x480", FrameSize{640, 480}},
      {"1X1", FrameSize{1, 1}},
      {"8192x8192", FrameSize{8192, 8192}},
      {"1920x1080", FrameSize{1920, 1080}},
      {"640", std::nullopt},
      {"0x480", std::nullopt},
      {"640x0", std::nullopt},
      {"8193x10", std::nullopt},
      {"-640x480", std::nullopt},
      {"+640x480", std::nullopt},
      {"640x480x2", std::nullopt},
      {" 640x480", std::nullopt},
      {"640 x 480", std::nullopt},
      {"x", std::nullopt},
      {"", std::nullopt},
      {"99999999999999999999x1", std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ParseSize(c.text), c.size) << c.text;
  }
}

TEST(OutputKindOf, DashIsY4mOnStandardOutputOtherwiseTheExtensionDecides) {
  struct Case {
    const char* out;
    std::optional<OutputKind> kind;
  };
  // The extension is compared without regard to case, and it needs its dot: "gif" alone is a name
  // without an extension and gives no kind.
  const Case cases[] = {
      {"-", OutputKind::kY4mStdout},
      {"vek.gif", OutputKind::kGif},
      {"VEK.GIF", OutputKind::kGif},
      {"frames/%04d.png", OutputKind::kPngSequence},
      {"clip.y4m", OutputKind::kY4mFile},
      {"vek.mp4", std::nullopt},
      {"gif", std::nullopt},
      {"", std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(OutputKindOf(c.out), c.kind) << c.out;
  }
}

TEST(FramesForSeconds, RoundsToWholeFramesAndTakesAtLeastOne) {
  using host::FrameRate;
  EXPECT_EQ(FramesForSeconds(5.0, FrameRate(60)), 300);
  EXPECT_EQ(FramesForSeconds(2.5, FrameRate(30)), 75);
  // 10 * 30000 / 1001 is 299.7, which cutting off would make 299. The hour below comes to about
  // 107892.1 and rounds down.
  EXPECT_EQ(FramesForSeconds(10.0, FrameRate(30000, 1001)), 300);  // 299.7
  EXPECT_EQ(FramesForSeconds(3600.0, FrameRate(30000, 1001)), 107892);
  // 0.001 s at 60 frames a second is 0.06 of a frame and would round to none, so the result is
  // raised to 1. That holds for positive lengths only: zero and negative ones are refused.
  EXPECT_EQ(FramesForSeconds(0.001, FrameRate(60)), 1);
  EXPECT_EQ(FramesForSeconds(0.0, FrameRate(60)), std::nullopt);
  EXPECT_EQ(FramesForSeconds(-1.0, FrameRate(60)), std::nullopt);
  EXPECT_EQ(FramesForSeconds(1e300, FrameRate(60)), std::nullopt);
  // NaN compares false with every number, so a check such as "seconds <= 0" alone would let it
  // through to the conversion.
  EXPECT_EQ(FramesForSeconds(std::numeric_limits<double>::quiet_NaN(), FrameRate(60)), std::nullopt);
}

// Puts a program name in front, because ParseCommandLine gets its arguments in the form main does.
// Normal output is dropped; the error text is handed over only to a caller that passes `err`. The
// pointers are used as given, so the strings must live through the call, as literals do.
ParseOutcome Parse(std::vector<const char*> arguments, std::string* err = nullptr) {
  arguments.insert(arguments.begin(), "vek-preview");
  std::ostringstream out, errors;
  ParseOutcome outcome = ParseCommandLine(static_cast<int>(arguments.size()), arguments.data(), out, errors);
  if (err != nullptr) {
    *err = errors.str();
  }
  return outcome;
}

TEST(ParseCommandLine, DefaultsAreTheNewcomersOnes) {
  const auto outcome = Parse({"--out", "vek.gif"});
  // ASSERT ends the test here when parsing failed, before the empty optional is dereferenced
  // below.
  ASSERT_TRUE(outcome.options);
  const PreviewOptions& options = *outcome.options;
  EXPECT_EQ(options.seed, std::nullopt);
  EXPECT_EQ(options.size, (FrameSize{640, 480}));
  EXPECT_EQ(options.fps, host::FrameRate(60));
  EXPECT_EQ(options.hostFps, host::FrameRate(60));
  EXPECT_EQ(options.frames, 300);  // five seconds
  EXPECT_EQ(options.speed, std::nullopt);
  EXPECT_EQ(options.color, std::nullopt);
  EXPECT_EQ(options.background, BackgroundChoice{});  // black, opaque
  EXPECT_FALSE(options.fade);
  EXPECT_FALSE(options.force);
  EXPECT_EQ(options.output, OutputKind::kGif);
  EXPECT_EQ(options.pngLevel, 1);
  // hardware_concurrency() may return 0 when the count is unknown, hence the floor of one thread.
  EXPECT_EQ(EncodingThreads(options.threads),
            static_cast<std::int32_t>(std::max(1u, std::thread::hardware_concurrency())))
      << "one per core";

  const auto window = Parse({"--window"});
  ASSERT_TRUE(window.options);
  EXPECT_EQ(window.options->frames, std::nullopt) << "a window runs until it is closed";
}

TEST(ParseCommandLine, TakesEveryOption) {
  // --seconds stands before --fps here, so the frame count has to wait until the rate is known: 2
  // s at 25 is 50 frames, where the default rate of 60 would give 120. The two rates, 25 and 50,
  // differ so that a mix-up between them shows.
  const auto outcome = Parse({"--seed",       "4294967295", "--size",     "320x200",    "--seconds", "2",
                              "--fps",        "25",         "--speed",    "19",         "--color",   "0x00FF00",
                              "--background", "#102030",    "--fade",     "--settings", "in.bin",    "--save-settings",
                              "out.bin",      "--out",      "f/%d.png",   "--force",    "--threads", "3",
                              "--png-level",  "9",          "--host-fps", "50"});
  ASSERT_TRUE(outcome.options);
  const PreviewOptions& options = *outcome.options;
  // The largest unsigned 32-bit value: a signed parse would lose it.
  EXPECT_EQ(options.seed, 4294967295u);
  EXPECT_EQ(options.size, (FrameSize{320, 200}));
  EXPECT_EQ(options.frames, 50);
  EXPECT_EQ(options.fps, host::FrameRate(25));
  EXPECT_EQ(options.hostFps, host::FrameRate(50));
  EXPECT_EQ(options.speed, 19);
  ASSERT_TRUE(options.color);
  EXPECT_EQ(options.color->Rgb(), 0x00FF00u);
  EXPECT_EQ(options.background.color.Rgb(), 0x102030u);
  EXPECT_TRUE(options.fade);
  EXPECT_EQ(options.settingsPath, "in.bin");
  EXPECT_EQ(options.saveSettingsPath, "out.bin");
  EXPECT_EQ(options.output, OutputKind::kPngSequence);
  EXPECT_EQ(options.outPath, "f/%d.png");
  EXPECT_TRUE(options.force);
  EXPECT_EQ(options.threads, 3);
  EXPECT_EQ(options.pngLevel, 9);
  EXPECT_FALSE(options.quiet);
}

TEST(ParseCommandLine, RatesAreWholeDecimalOrFractionalAndColoursTakeEveryForm) {
  // The same test takes a rate as a fraction and as a decimal: 29.97 becomes exactly 2997/100,
  // which is not equal to 30000/1001. In the short colour form each digit is doubled, so #F80 is
  // 0xFF8800.
  const auto outcome = Parse({"--fps", "30000/1001", "--host-fps", "29.97", "--colour", "orange", "--background",
                              "#F80", "--quiet", "--seconds", "10", "--out", "a.gif"});
  ASSERT_TRUE(outcome.options);
  const PreviewOptions& options = *outcome.options;
  EXPECT_EQ(options.fps, host::FrameRate(30000, 1001));
  EXPECT_EQ(options.hostFps, host::FrameRate(2997, 100));
  EXPECT_EQ(options.frames, 300) << "10 s at 29.97 frames a second, rounded";
  ASSERT_TRUE(options.color);
  EXPECT_EQ(options.color->Rgb(), 0xFFA500u);
  EXPECT_EQ(options.background.color.Rgb(), 0xFF8800u);
  EXPECT_TRUE(options.quiet);
  // Terms beyond 32 bits, which a Y4M header cannot carry.
  std::string err;
  // The last decimal is a 1, so the numerator has no factor in common with the power of ten below
  // it and the fraction cannot be reduced to fit 32 bits.
  EXPECT_FALSE(Parse({"--fps", "29.9700000000001", "--out", "a.gif"}, &err).options);
  EXPECT_NE(err.find("--fps: '29.9700000000001' is not a frame rate"), std::string::npos) << err;
}

TEST(ParseCommandLine, HelpNamesEveryOptionAndExitsCleanly) {
  // Calls ParseCommandLine directly, since Parse discards the output stream that holds the help
  // text.
  std::vector<const char*> arguments = {"vek-preview", "--help"};
  std::ostringstream out, err;
  const auto outcome = ParseCommandLine(2, arguments.data(), out, err);
  EXPECT_FALSE(outcome.options);
  // Help and a refused command line both come back without options; the exit status tells them
  // apart.
  EXPECT_EQ(outcome.exitStatus, kExitSuccess);
  for (const char* option :
       {"--seed",     "--size",          "--frames",     "--seconds", "--fps", "--speed",  "--color", "--colour",
        "--settings", "--save-settings", "--background", "--fade",    "--out", "--window", "--force", "--quiet",
        "--threads",  "--png-level",     "--help",       "--version", "Space", "ffmpeg"}) {
    EXPECT_NE(out.str().find(option), std::string::npos) << option;
  }
  EXPECT_EQ(err.str(), "");
}

}  // namespace
}  // namespace vek::preview
