// The modules in the real ffmpeg: its frei0r source (frei0r_src) and filter (frei0r), with
// FREI0R_PATH pointing at the build. ffmpeg pads the rows of frames whose width is not a multiple
// of 16, which frei0r has no way to tell a plugin, so the runs compared pixel for pixel have widths
// that are multiples of 32; other sizes are checked for their frame count and size.
#include <stdlib.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <map>
#include <sstream>

#include <gtest/gtest.h>

#include "tests/frei0r/ffmpeg_run.h"
#include "tests/frei0r/reference.h"

namespace vek::frei0r::testing {
namespace {

// Holds for both layouts read here, bgra and rgba.
constexpr std::size_t kBytesPerPixel = 4;

// Empty values keep their place between separators, which matters because parameters are told
// apart by position: "red", "", "" joined with "|" gives "red||".
std::string Join(const std::vector<std::string>& values, const char* separator) {
  std::string joined;
  for (const std::string& value : values) joined += (joined.empty() ? "" : separator) + value;
  return joined;
}

std::string Size(std::int32_t width, std::int32_t height) {
  return std::to_string(width) + "x" + std::to_string(height);
}

// The tests run at the plugins' default host rate, 60 frames a second, so that frame k of a run
// is host frame k.
constexpr int kRate = 60;

// The lavfi graph of the source module with its parameters.
std::string SourceGraph(std::int32_t width, std::int32_t height, const std::vector<std::string>& params,
                        int rate = kRate) {
  // The values are separated by "|" because ":" already separates the options of a filter in an
  // ffmpeg graph. They are positional, so a later parameter can be set only by giving the ones
  // before it.
  return "frei0r_src=size=" + Size(width, height) + ":framerate=" + std::to_string(rate) +
         ":filter_name=vek_source:filter_params=" + Join(params, "|");
}

// Takes no size or rate, since a filter gets both from the frames that reach it.
std::string FilterGraph(const std::vector<std::string>& params) {
  return "frei0r=filter_name=vek_filter:filter_params=" + Join(params, "|");
}

// The closing format=bgra settles the pixel layout before the frames enter the filter under test.
std::string BlackInput(std::int32_t width, std::int32_t height) {
  return "color=c=black:s=" + Size(width, height) + ":r=" + std::to_string(kRate) + ",format=bgra";
}

// Arguments that write `frames` frames of BGRA pixels to the standard output.
std::vector<std::string> RawFrames(std::size_t frames) {
  // Raw video has no headers or separators, so the reader can find frame borders only by counting
  // FrameBytes; size and pixel format must match on both sides.
  return {"-frames:v", std::to_string(frames), "-f", "rawvideo", "-pix_fmt", "bgra", "pipe:1"};
}

// The first list is taken by value and extended, so callers can pass braced lists and nest calls
// without changing a list they use again.
std::vector<std::string> Concat(std::vector<std::string> first, const std::vector<std::string>& second) {
  first.insert(first.end(), second.begin(), second.end());
  return first;
}

// Both factors are widened before multiplying, so the product is not formed in 32 bits.
std::size_t FrameBytes(std::int32_t width, std::int32_t height) {
  return static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * kBytesPerPixel;
}

// Entry k of the hashes belongs to frame k, as frames are handed over in the order they are read.
struct HashedRun {
  ProgramResult result;
  std::vector<std::uint64_t> hashes;
};

HashedRun RunHashed(const std::vector<std::string>& arguments, std::int32_t width, std::int32_t height) {
  HashedRun run;
  const std::size_t pixels = FrameBytes(width, height) / kBytesPerPixel;
  // Each frame is hashed inside the handler because its buffer is filled again with the next one.
  // Keeping the pointer would not keep the frame.
  run.result = RunFfmpeg(arguments, FrameBytes(width, height), [&](std::size_t, const unsigned char* frame) {
    run.hashes.push_back(HashBgraFrame(frame, pixels));
  });
  return run;
}

// The pixels of one frame as the BGRA words of this machine.
std::vector<std::uint32_t> Pixels(const unsigned char* frame, std::size_t count) {
  std::vector<std::uint32_t> pixels(count);
  // Copying the bytes gives properly aligned words in the machine's byte order, so the result
  // compares directly with Bgra() values.
  std::memcpy(pixels.data(), frame, count * kBytesPerPixel);
  return pixels;
}

// ffprobe prints one key=value line per field. Counting frames makes it read the whole stream, so
// nb_read_frames is what the file really holds and not what its header says. If the probe fails
// the map stays empty, and a caller's at() throws.
std::map<std::string, std::string> ProbeVideo(const std::filesystem::path& file) {
  const ProgramResult probe =
      RunFfprobe({"-v", "error", "-count_frames", "-select_streams", "v:0", "-show_entries",
                  "stream=width,height,nb_read_frames", "-of", "default=noprint_wrappers=1", file.string()});
  std::map<std::string, std::string> fields;
  std::istringstream lines(probe.output);
  for (std::string line; std::getline(lines, line);) {
    // Lines without an equals sign are passed over; otherwise the split is at the first one, so a
    // value may contain more.
    const std::size_t equals = line.find('=');
    if (equals != std::string::npos) fields[line.substr(0, equals)] = line.substr(equals + 1);
  }
  return fields;
}

// Each golden file supplies both the parameters of the run and the expected hashes, so the run has
// to be asked for with exactly the size, seed and frame count stored there.
TEST(Ffmpeg, SourceRendersTheGoldenRunsFrameForFrame) {
  // The fourth golden run's colour has a top byte, which only a stored settings blob can carry.
  for (const char* name : {"two_transforms_640x480_speed6.txt", "three_transforms_640x480_speed6.txt",
                           "five_transforms_1920x1080_speed10.txt"}) {
    const auto golden = LoadGolden(name);
    const DirectRun run = AsDirectRun(golden);
    const auto graph =
        SourceGraph(run.width, run.height, {ColorText(run.color), SpeedText(run.speed), std::to_string(run.seed)});
    const HashedRun ffmpeg =
        RunHashed(Concat({"-f", "lavfi", "-i", graph}, RawFrames(run.frames)), run.width, run.height);
    // Checked before the hashes, so that a failed run is reported with ffmpeg's own error text and
    // not as a long list of differences.
    ASSERT_EQ(ffmpeg.result.exitCode, 0) << name << ffmpeg.result.errors;
    // Comparing the whole vectors also catches a missing, extra or shifted frame.
    EXPECT_EQ(ffmpeg.hashes, golden.frameHashes) << name;
  }
}

// Uses the source's golden hashes for the filter: drawn over opaque black, the filter must give
// the same pixels as the source on its default background.
TEST(Ffmpeg, FilterOverBlackFramesGivesTheGoldenFrames) {
  const auto golden = LoadGolden("two_transforms_640x480_speed6.txt");
  const DirectRun run = AsDirectRun(golden);
  const auto filter = FilterGraph({ColorText(run.color), SpeedText(run.speed), std::to_string(run.seed)});
  const HashedRun ffmpeg =
      RunHashed(Concat({"-f", "lavfi", "-i", BlackInput(run.width, run.height), "-vf", filter}, RawFrames(run.frames)),
                run.width, run.height);
  ASSERT_EQ(ffmpeg.result.exitCode, 0) << ffmpeg.result.errors;
  EXPECT_EQ(ffmpeg.hashes, golden.frameHashes);
}

TEST(Ffmpeg, ASeedGivesTheFramesOfADirectRun) {
  // The frame count is two lengths of kFirstSegmentAtFastSpeed and ten more, so the comparison
  // reaches well past the opening frames. The seed appears here as a number and below as text;
  // both must name the same one.
  const DirectRun run{12345, 160, 128, 0x0012AB34, kFastSpeed, 2 * kFirstSegmentAtFastSpeed + 10};
  const auto graph = SourceGraph(run.width, run.height, {ColorText(run.color), SpeedText(run.speed), "12345"});
  const HashedRun ffmpeg =
      RunHashed(Concat({"-f", "lavfi", "-i", graph}, RawFrames(run.frames)), run.width, run.height);
  ASSERT_EQ(ffmpeg.result.exitCode, 0) << ffmpeg.result.errors;
  EXPECT_EQ(ffmpeg.hashes, RenderDirect(run));
}

// Widths such as 7 or 65 may have padded rows inside ffmpeg, so the pixels are not compared, only
// how many bytes arrive. A 7 by 5 frame is 140 bytes, and 10 of them must give 1400 with nothing
// left over.
TEST(Ffmpeg, FrameCountAndSizeFollowTheCommandLineForAnySize) {
  struct Case {
    std::int32_t width, height;
    std::size_t frames;
  };
  const Case cases[] = {{1, 1, 3}, {7, 5, 10}, {65, 33, 4}, {2, 600, 3}, {320, 240, 25}, {1000, 8, 2}};
  for (const Case& c : cases) {
    const std::vector<std::vector<std::string>> commands = {
        {"-f", "lavfi", "-i", SourceGraph(c.width, c.height, {ColorText(kOrange), "0.5", "1"})},
        {"-f", "lavfi", "-i", BlackInput(c.width, c.height), "-vf", FilterGraph({ColorText(kOrange), "0.5", "1"})}};
    for (const auto& command : commands) {
      // The handler does nothing but must be callable, because it is invoked for each whole frame
      // whenever the frame size is not 0.
      const ProgramResult result = RunFfmpeg(Concat(command, RawFrames(c.frames)), FrameBytes(c.width, c.height),
                                             [](std::size_t, const unsigned char*) {});
      EXPECT_EQ(result.exitCode, 0) << Size(c.width, c.height) << result.errors;
      EXPECT_EQ(result.frames, c.frames) << Size(c.width, c.height);
      // A wrong row length could still add up to the right number of whole frames; bytes after the
      // last one would give it away.
      EXPECT_EQ(result.leftoverBytes, 0u) << Size(c.width, c.height);
    }
  }
}

TEST(Ffmpeg, EveryFrameShowsTheColourOnTheBackgroundFullyOpaque) {
  constexpr std::int32_t kWidth = 320;
  constexpr std::int32_t kHeight = 240;
  constexpr std::size_t kFrames = 60;
  constexpr std::size_t kPixels = static_cast<std::size_t>(kWidth) * kHeight;
  // The fourth value, "y", is the enable parameter and is here only so that the fifth, the
  // background, can be given.
  const auto graph = SourceGraph(kWidth, kHeight, {ColorText(kOrange), "0.5", "77", "y", ColorText(kNavy)});
  const ProgramResult result =
      RunFfmpeg(Concat({"-f", "lavfi", "-i", graph}, RawFrames(kFrames)), FrameBytes(kWidth, kHeight),
                [&](std::size_t index, const unsigned char* frame) {
                  std::size_t coloured = 0;
                  for (const std::uint32_t pixel : Pixels(frame, kPixels)) {
                    // The comparison takes in all four bytes, so a right colour with a wrong alpha
                    // fails too. A failed ASSERT leaves only this handler, and the following
                    // frames are still examined.
                    ASSERT_TRUE(pixel == Bgra(kNavy) || pixel == Bgra(kOrange)) << "frame " << index;
                    if (pixel == Bgra(kOrange)) ++coloured;
                  }
                  // Without this a run that drew nothing but background would pass.
                  EXPECT_GT(coloured, 0u) << "frame " << index;
                });
  ASSERT_EQ(result.exitCode, 0) << result.errors;
  EXPECT_EQ(result.frames, kFrames);
}

// The frames of a lavfi graph as ffmpeg hands them on in RGBA (format=rgba), one 0xAARRGGBB word
// a pixel.
std::vector<std::vector<std::uint32_t>> RgbaFrames(std::int32_t width, std::int32_t height, const std::string& graph,
                                                   std::size_t frames) {
  std::vector<std::vector<std::uint32_t>> rgba;
  const ProgramResult result =
      RunFfmpeg({"-f", "lavfi", "-i", graph + ",format=rgba", "-frames:v",
                 std::to_string(frames), "-f", "rawvideo", "-pix_fmt", "rgba", "pipe:1"},
                FrameBytes(width, height), [&](std::size_t, const unsigned char* frame) {
                  std::vector<std::uint32_t> words;
                  for (std::size_t i = 0; i < FrameBytes(width, height); i += kBytesPerPixel) {
                    // The bytes arrive as red, green, blue, alpha and are put together by
                    // position, so the word does not depend on byte order: FF 80 00 FF becomes
                    // 0xFFFF8000.
                    words.push_back((std::uint32_t{frame[i + 3]} << 24) | (std::uint32_t{frame[i]} << 16) |
                                    (std::uint32_t{frame[i + 1]} << 8) | frame[i + 2]);
                  }
                  rgba.push_back(std::move(words));
                });
  // These are EXPECTs because ASSERT needs a function returning void. A failed run therefore still
  // returns its frames, perhaps too few, and callers check the size before they index.
  EXPECT_EQ(result.exitCode, 0) << result.errors;
  EXPECT_EQ(result.frames, frames) << result.errors;
  return rgba;
}

TEST(Ffmpeg, SourceBackgroundAlphaReachesFfmpegAndTheFractalStaysOpaqueInItsColour) {
  constexpr std::int32_t kWidth = 64;
  constexpr std::int32_t kHeight = 48;
  constexpr std::size_t kFrames = 12;
  constexpr std::uint32_t kOpaqueTop = 0xFF000000;
  // Fixes the seed, speed and colours, so runs from this lambda differ only in fading and
  // background alpha and draw the fractal at the same pixels in the same frames.
  const auto params = [](const char* fade, const char* alpha) {
    return SourceGraph(kWidth, kHeight,
                       {ColorText(kOrange), "0.5", "77", "y", ColorText(kNavy), fade, "60", alpha});
  };
  // Where the fractal is: the opaque run's orange pixels.
  const auto opaque = RgbaFrames(kWidth, kHeight, params("n", "1"), kFrames);
  struct Case {
    const char* alpha;
    std::uint8_t background;  // the alpha ffmpeg must see there
  };
  // The alpha is rounded: 0.5 * 255 is 127.5 and becomes 0x80. The ends 0 and 1 have to be exact.
  for (const Case c : {Case{"0", 0x00}, Case{"0.5", 0x80}, Case{"1", 0xFF}}) {
    const auto frames = RgbaFrames(kWidth, kHeight, params("n", c.alpha), kFrames);
    ASSERT_EQ(frames.size(), opaque.size()) << c.alpha;
    for (std::size_t k = 0; k < frames.size(); ++k) {
      std::size_t mismatches = 0, drawn = 0;
      for (std::size_t i = 0; i < frames[k].size(); ++i) {
        // The mask comes from the opaque run and not from the frame under test, so a fractal pixel
        // that lost its alpha counts as a mismatch instead of passing as background.
        const bool isDrawn = opaque[k][i] == (kOpaqueTop | kOrange);
        // The background keeps its full navy even at alpha 0, which shows that the colour is not
        // multiplied by the alpha: the expected word at 0 is plain kNavy.
        const std::uint32_t expected = isDrawn ? kOpaqueTop | kOrange : (std::uint32_t{c.background} << 24) | kNavy;
        mismatches += frames[k][i] != expected ? 1u : 0u;
        drawn += isDrawn ? 1u : 0u;
      }
      EXPECT_EQ(mismatches, 0u) << "background_alpha " << c.alpha << ", frame " << k;
      EXPECT_GT(drawn, 0u) << "frame " << k;
    }
  }
  // Fading on a transparent background: the trail keeps the fractal's colour while its alpha
  // thins to 0; what the frame draws is opaque.
  const auto faded = RgbaFrames(kWidth, kHeight, params("y", "0"), kFrames);
  // The loop below uses one index for both runs, so their frame counts must agree first.
  ASSERT_EQ(faded.size(), opaque.size());
  for (std::size_t k = 0; k < faded.size(); ++k) {
    std::size_t mismatches = 0, trail = 0;
    for (std::size_t i = 0; i < faded[k].size(); ++i) {
      const std::uint32_t pixel = faded[k][i];
      const std::uint32_t alpha = pixel >> 24;
      if (opaque[k][i] == (kOpaqueTop | kOrange)) {
        // A pixel drawn in this frame is opaque orange even if an older trail was there.
        mismatches += pixel != (kOpaqueTop | kOrange) ? 1u : 0u;
      } else if (alpha != 0) {
        // Outside the drawn pixels, anything with some alpha must be trail: exactly the fractal's
        // orange and an alpha from 1 to 254. Opaque orange there would mean that the trail had not
        // begun to fade.
        mismatches += (pixel & 0x00FFFFFF) != kOrange || alpha == 0xFF ? 1u : 0u;
        ++trail;
      } else {
        // Alpha is 0 in this branch, so equality with kNavy checks the hidden colour as well.
        mismatches += pixel != kNavy ? 1u : 0u;
      }
    }
    EXPECT_EQ(mismatches, 0u) << "fading, frame " << k;
    // Frame 0 has no earlier frame whose drawing could fade, so a trail is required only from
    // frame 1 on.
    if (k > 0) {
      EXPECT_GT(trail, 0u) << "fading, frame " << k << " shows no trail";
    }
  }
}

TEST(Ffmpeg, FilterKeepsTheIncomingAlphaAndDrawsTheFractalOpaque) {
  // As on a transparent colour clip in an editor: what the filter does not draw keeps alpha 0.
  constexpr std::int32_t kWidth = 64;
  constexpr std::int32_t kHeight = 48;
  constexpr std::size_t kFrames = 8;
  constexpr std::uint32_t kOpaqueTop = 0xFF000000;
  // The source with the same colour, speed and seed shows where the filter will draw, and serves
  // as the mask below.
  const auto onBlack = RgbaFrames(kWidth, kHeight, SourceGraph(kWidth, kHeight, {ColorText(kGreen), "0.5", "8"}),
                                  kFrames);
  const auto overClear = RgbaFrames(
      kWidth, kHeight,
      "color=c=black@0:s=" + Size(kWidth, kHeight) + ":r=" + std::to_string(kRate) + ",format=bgra," +
          FilterGraph({ColorText(kGreen), "0.5", "8"}),
      kFrames);
  ASSERT_EQ(overClear.size(), onBlack.size());
  for (std::size_t k = 0; k < overClear.size(); ++k) {
    std::size_t mismatches = 0, drawn = 0;
    for (std::size_t i = 0; i < overClear[k].size(); ++i) {
      const bool isDrawn = onBlack[k][i] == (kOpaqueTop | kGreen);
      // An undrawn pixel must come out as 0, the transparent black that went in. An alpha forced
      // to opaque would give 0xFF000000 and be counted.
      mismatches += overClear[k][i] != (isDrawn ? kOpaqueTop | kGreen : 0u) ? 1u : 0u;
      drawn += isDrawn ? 1u : 0u;
    }
    EXPECT_EQ(mismatches, 0u) << "frame " << k;
    EXPECT_GT(drawn, 0u) << "frame " << k;
  }
}

// The test video is rendered once without the filter to record what goes in, then again through
// it. This relies on testsrc2 producing the same frames in both runs.
TEST(Ffmpeg, FilterDrawsOverVideoAndLeavesTheRestAsItCame) {
  constexpr std::int32_t kWidth = 320;
  constexpr std::int32_t kHeight = 240;
  constexpr std::size_t kFrames = 30;
  constexpr std::size_t kPixels = static_cast<std::size_t>(kWidth) * kHeight;
  const std::vector<std::string> video = {"-f", "lavfi", "-i", "testsrc2=s=320x240:r=60,format=bgra"};
  std::vector<std::vector<std::uint32_t>> incoming;
  RunFfmpeg(Concat(video, RawFrames(kFrames)), FrameBytes(kWidth, kHeight),
            [&](std::size_t, const unsigned char* frame) { incoming.push_back(Pixels(frame, kPixels)); });
  // The handlers below index this list by frame number, so it must be complete before they run.
  ASSERT_EQ(incoming.size(), kFrames);

  struct Case {
    const char* enable;
    bool draws;
  };
  for (const Case c : {Case{"y", true}, Case{"n", false}}) {
    const auto filter = FilterGraph({ColorText(kGreen), "0.5", "8", c.enable});
    const ProgramResult result =
        RunFfmpeg(Concat(Concat(video, {"-vf", filter}), RawFrames(kFrames)), FrameBytes(kWidth, kHeight),
                  [&](std::size_t index, const unsigned char* frame) {
                    std::size_t drawn = 0;
                    const std::vector<std::uint32_t> pixels = Pixels(frame, kPixels);
                    for (std::size_t i = 0; i < kPixels; ++i) {
                      // A fractal pixel that happens to match the video is skipped as undrawn,
                      // which does no harm: the test asks only whether something was drawn, not
                      // how much.
                      if (pixels[i] == incoming[index][i]) continue;
                      ASSERT_EQ(pixels[i], Bgra(kGreen)) << "frame " << index << " pixel " << i;
                      ++drawn;
                    }
                    // With enable off the count must be 0, which means the whole frame passed
                    // through unchanged.
                    EXPECT_EQ(drawn > 0, c.draws) << "frame " << index;
                  });
    ASSERT_EQ(result.exitCode, 0) << result.errors;
    EXPECT_EQ(result.frames, kFrames);
  }
}

TEST(Ffmpeg, CommandsTakeEffectAtTheirFrameAndSpeedMovesTheTimelineAsIfItHadHeldSinceTheStart) {
  // At 60 frames a second, the commands at 0.4 s, 1.2 s and 1.6 s come before frames 24, 72, 96.
  const DirectRun run{5, 160, 128, kRed, kFastSpeed, 110};
  // Each entry gives the frame from which its settings hold, and must match the command strings
  // below: 0.4 * 60 = 24, 1.2 * 60 = 72 and 1.6 * 60 = 96.
  const std::vector<SettingsFrom> steps = {
      {0, kRed, kFastSpeed, true}, {24, kGreen, 3, true}, {72, kGreen, 3, false}, {96, kGreen, 3, true}};
  const std::string green = ColorText(kGreen);
  const std::string slow = SpeedText(3);
  // The first command stops after the speed; the later two repeat the seed, 5, because enable
  // comes after it. The single quotes keep the semicolons between commands from ending the filter
  // chain.
  const std::string commands = "sendcmd=c='0.4 frei0r filter_params " + green + "|" + slow + ";" +
                               "1.2 frei0r filter_params " + green + "|" + slow + "|5|n;" +
                               "1.6 frei0r filter_params " + green + "|" + slow + "|5|y'";
  const auto filter = FilterGraph({ColorText(kRed), SpeedText(kFastSpeed), "5"});
  // sendcmd stands before the filter in the chain, so a command is sent before the frame of its
  // time arrives at the filter.
  const HashedRun ffmpeg =
      RunHashed(Concat({"-f", "lavfi", "-i", BlackInput(run.width, run.height), "-vf", commands + "," + filter},
                       RawFrames(run.frames)),
                run.width, run.height);
  ASSERT_EQ(ffmpeg.result.exitCode, 0) << ffmpeg.result.errors;
  // The expected frames come from a run driven by time with the same steps, including the stretch
  // from frame 72 to 95 in which nothing is drawn but the timeline moves on.
  EXPECT_EQ(ffmpeg.hashes, RenderTimeDriven(run, steps));
}

// Frame k at 30 frames a second has time k/30, the same as frame 2k at 60. With fading on, the
// trail must match as well, so the host frames in between have to leave their mark although ffmpeg
// never asks for them.
TEST(Ffmpeg, AtHalfTheHostRateFrameKIsFrameTwoKOfTheFullRate) {
  constexpr std::int32_t kWidth = 160;
  constexpr std::int32_t kHeight = 96;
  constexpr std::size_t kFrames = 40;
  for (const char* fade : {"n", "y"}) {
    const std::vector<std::string> params = {ColorText(kOrange), SpeedText(kFastSpeed), "21", "y", "0x000080", fade};
    // Twice as many frames at the full rate, so that frame 2k exists for each k compared below.
    const HashedRun full = RunHashed(
        Concat({"-f", "lavfi", "-i", SourceGraph(kWidth, kHeight, params)}, RawFrames(2 * kFrames)), kWidth, kHeight);
    const HashedRun half =
        RunHashed(Concat({"-f", "lavfi", "-i", SourceGraph(kWidth, kHeight, params, kRate / 2)}, RawFrames(kFrames)),
                  kWidth, kHeight);
    ASSERT_EQ(full.result.exitCode, 0) << full.result.errors;
    ASSERT_EQ(half.result.exitCode, 0) << half.result.errors;
    // Guards the indexing in the loop.
    ASSERT_EQ(half.hashes.size(), kFrames);
    for (std::size_t k = 0; k < kFrames; ++k) {
      EXPECT_EQ(half.hashes[k], full.hashes[2 * k]) << "frame " << k << ", fade " << fade;
    }
  }
}

// Two instances in one process would disturb each other if they shared any changing state, so each
// half is compared with the same source run alone and with a direct run. Rendering the pair twice
// also catches results that depend on the timing of threads.
TEST(Ffmpeg, TwoInstancesInOneGraphEachGiveWhatTheyGiveAloneTheSameEveryRun) {
  constexpr std::int32_t kWidth = 160;
  constexpr std::int32_t kHeight = 128;
  constexpr std::size_t kFrames = 2 * kFirstSegmentAtFastSpeed + 10;
  constexpr std::size_t kHalf = static_cast<std::size_t>(kWidth) * kHeight;
  const std::vector<std::string> leftParams = {ColorText(kRed), SpeedText(kFastSpeed), "3"};
  const std::vector<std::string> rightParams = {ColorText(kGreen), SpeedText(kFastSpeed), "1", "y", "0x000000", "y"};
  // The labels a and b fix the order of the inputs: hstack puts the first on the left.
  const std::string graph = SourceGraph(kWidth, kHeight, leftParams) + "[a];" +
                            SourceGraph(kWidth, kHeight, rightParams) + "[b];[a][b]hstack";
  // The hashes of the left and the right half of every frame.
  const auto renderHalves = [&] {
    std::vector<std::uint64_t> hashes[2];
    const ProgramResult result = RunFfmpeg(
        Concat({"-filter_complex", graph}, RawFrames(kFrames)), FrameBytes(2 * kWidth, kHeight),
        [&](std::size_t, const unsigned char* frame) {
          std::vector<std::uint32_t> halves[2] = {std::vector<std::uint32_t>(kHalf), std::vector<std::uint32_t>(kHalf)};
          const std::vector<std::uint32_t> both = Pixels(frame, 2 * kHalf);
          for (std::size_t row = 0; row < static_cast<std::size_t>(kHeight); ++row) {
            for (std::size_t half = 0; half < 2; ++half) {
              // A row of the joined picture is two halves of kWidth pixels. Row 1 of the right
              // half, for instance, starts at (2 * 1 + 1) * 160 = 480.
              const auto from = both.begin() + static_cast<std::ptrdiff_t>((2 * row + half) * kWidth);
              std::copy(from, from + kWidth, halves[half].begin() + static_cast<std::ptrdiff_t>(row * kWidth));
            }
          }
          for (std::size_t half = 0; half < 2; ++half) {
            // Each half is hashed as a picture of its own, which makes the hashes comparable with
            // those of a single instance.
            hashes[half].push_back(HashBgraFrame(halves[half].data(), kHalf));
          }
        });
    EXPECT_EQ(result.exitCode, 0) << result.errors;
    EXPECT_EQ(result.frames, kFrames);
    return std::vector<std::vector<std::uint64_t>>{hashes[0], hashes[1]};
  };
  const auto alone = [&](const std::vector<std::string>& params) {
    const HashedRun run = RunHashed(
        Concat({"-f", "lavfi", "-i", SourceGraph(kWidth, kHeight, params)}, RawFrames(kFrames)), kWidth, kHeight);
    EXPECT_EQ(run.result.exitCode, 0) << run.result.errors;
    return run.hashes;
  };
  const auto first = renderHalves();
  EXPECT_EQ(renderHalves(), first);
  EXPECT_EQ(first[0], alone(leftParams));
  EXPECT_EQ(first[1], alone(rightParams));
  EXPECT_EQ(first[0], RenderDirect({3, kWidth, kHeight, kRed, kFastSpeed, kFrames}));
  // The last value turns fading on, to match the sixth parameter of the right-hand graph.
  EXPECT_EQ(first[1], RenderDirect({1, kWidth, kHeight, kGreen, kFastSpeed, kFrames, true}));
}

// Each case has one bad value, or a module name that does not exist, and the text that ffmpeg must
// print for it. Good values precede the bad one, so the message has to name the right parameter.
TEST(Ffmpeg, BadParametersAreReportedByFfmpegWhichExitsCleanly) {
  struct Case {
    std::vector<std::string> input;
    const char* message;
  };
  const Case cases[] = {
      {{"-f", "lavfi", "-i", SourceGraph(64, 48, {"notacolour"})}, "Invalid value 'notacolour' for parameter 'color'"},
      {{"-f", "lavfi", "-i", SourceGraph(64, 48, {"red", "fast"})}, "Invalid value 'fast' for parameter 'speed'"},
      {{"-f", "lavfi", "-i", SourceGraph(64, 48, {"red", "inf"})}, "Invalid value 'inf' for parameter 'speed'"},
      {{"-f", "lavfi", "-i", SourceGraph(64, 48, {"red", "0.5", "3", "maybe"})},
       "Invalid value 'maybe' for parameter 'enable'"},
      {{"-f", "lavfi", "-i", SourceGraph(64, 48, {"red", "0.5", "3", "y", "0xZZ"})},
       "Invalid value '0xZZ' for parameter 'background'"},
      {{"-f", "lavfi", "-i", BlackInput(64, 48), "-vf", FilterGraph({"red", "1/2"})},
       "Invalid value '1/2' for parameter 'speed'"},
      {{"-f", "lavfi", "-i", "frei0r_src=size=64x48:framerate=60:filter_name=vek_none"},
       "Could not find module 'vek_none'"},
  };
  for (const Case& c : cases) {
    // A frame size of 0 keeps the output as one string, and the handler may then be null because
    // it is not called.
    const ProgramResult result = RunFfmpeg(Concat(c.input, RawFrames(3)), 0, nullptr);
    // A run ended by a signal reports exit code -1, which would satisfy the next check; this one
    // tells a crash from an orderly error.
    EXPECT_TRUE(result.exited) << c.message;
    EXPECT_NE(result.exitCode, 0) << c.message;
    EXPECT_NE(result.errors.find(c.message), std::string::npos) << result.errors;
    // The error must come before the first frame is written.
    EXPECT_TRUE(result.output.empty()) << c.message;
  }
}

// These values parse in form but lie outside the useful range, such as 4294967296, which is 2^32
// and one too many for a 32-bit seed. The test asks only for a normal exit and the full number of
// frames, not for particular pixels.
TEST(Ffmpeg, OddButWellFormedParametersStillRender) {
  // Clamped colours and speeds, a NaN speed (ignored), seeds that are no number (the default),
  // host rates that are none (60), empty values and more values than parameters.
  const std::vector<std::vector<std::string>> cases = {
      {"0xff8000", "nan", "abc", "y", "red"},
      {"2/-1/nan", "-inf", "-5"},
      {"red", "1e300", "4294967296"},
      {"red", "", ""},
      {"red", "0.5", "time", "y", "blue", "y", "0", "1", "more"},
      {"red", "0.5", "1", "y", "blue", "n", "60", "-3"},
      {"red", "0.5", "1", "y", "blue", "n", "1e9"},
  };
  for (const auto& params : cases) {
    const ProgramResult result = RunFfmpeg(Concat({"-f", "lavfi", "-i", SourceGraph(64, 48, params)}, RawFrames(5)),
                                           FrameBytes(64, 48), [](std::size_t, const unsigned char*) {});
    EXPECT_EQ(result.exitCode, 0) << Join(params, "|") << result.errors;
    EXPECT_EQ(result.frames, 5u) << Join(params, "|");
  }
}

TEST(Ffmpeg, ReadmeCommandsRenderAnMp4AndDrawOverIt) {
  std::string directoryTemplate = (std::filesystem::temp_directory_path() / "vek_frei0r_XXXXXX").string();
  // mkdtemp writes the chosen name over the X characters in place, so the string has to be
  // writable and is read as the path only afterwards.
  ASSERT_NE(mkdtemp(directoryTemplate.data()), nullptr);
  const std::filesystem::path directory = directoryTemplate;
  const std::filesystem::path rendered = directory / "vek.mp4";
  const std::filesystem::path over = directory / "vek_over.mp4";
  // Two seconds at 60 frames a second give the 120 frames expected below.
  const ProgramResult render = RunFfmpeg({"-y", "-f", "lavfi", "-i", SourceGraph(320, 240, {"0xff8000", "0.5", "42"}),
                                          "-t", "2", "-pix_fmt", "yuv420p", rendered.string()},
                                         0, nullptr);
  // The second command reads this file, so there is no point in going on without it.
  ASSERT_EQ(render.exitCode, 0) << render.errors;
  const ProgramResult draw = RunFfmpeg(
      {"-y", "-i", rendered.string(), "-vf", FilterGraph({"0x00ff00", "0.9", "7"}) + ",format=yuv420p", over.string()},
      0, nullptr);
  ASSERT_EQ(draw.exitCode, 0) << draw.errors;
  for (const auto& file : {rendered, over}) {
    const auto fields = ProbeVideo(file);
    // at() throws for a missing field, so a file that could not be probed fails the test here.
    EXPECT_EQ(fields.at("width"), "320") << file;
    EXPECT_EQ(fields.at("height"), "240") << file;
    // Holds for both files: drawing over a video must neither drop nor repeat frames.
    EXPECT_EQ(fields.at("nb_read_frames"), "120") << file;
  }
  std::filesystem::remove_all(directory);
}

}  // namespace
}  // namespace vek::frei0r::testing
