/*
 * Produces the frame hashes that plugin output is compared with. RenderDirect plays the effect
 * forward from its seed, and RenderTimeDriven builds on it, replaying the run from the start for
 * each enabled step of settings. A golden file comes in through LoadGolden, and AsDirectRun turns
 * it into input for the same replay. Failures are recorded with EXPECT because these functions
 * return values, and a fatal ASSERT needs a void function.
 */
#include "tests/frei0r/reference.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "host/background.h"
#include "host/hosted_effect.h"
#include "plugin/settings.h"

namespace vek::frei0r::testing {

std::uint64_t HashBgraFrame(const void* pixels, std::size_t pixelCount) {
  std::vector<std::uint32_t> words(pixelCount);
  std::memcpy(words.data(), pixels, pixelCount * sizeof(std::uint32_t));
  for (std::uint32_t& word : words) {
    word = host::ColorOfWord(kPixelOrder, word).Rgb();
  }
  return vek::testing::HashFrame(words.data(), pixelCount);
}

std::vector<std::uint64_t> RenderDirect(const DirectRun& run) {
  host::HostedEffect effect;
  EXPECT_TRUE(effect.Restart(run.seed, EncodeSettings(1, run.color, run.speed)));
  // Lives across frames: when fading, each frame is drawn over the faded one before it. The fade
  // has to run before RenderFrame, or the new drawing would be dimmed too.
  std::vector<std::uint32_t> kept(static_cast<std::size_t>(run.width) * static_cast<std::size_t>(run.height));
  std::vector<std::uint64_t> hashes =
      vek::testing::HashFrames(run.width, run.height, run.frames, [&](std::uint32_t* pixels) {
        if (run.fade) {
          host::ApplyBackgroundRule(host::BackgroundRule::kFade, kept, kDefaultBackground);
          effect.RenderFrame(kept.data(), run.width, run.height);
          std::copy(kept.begin(), kept.end(), pixels);
        } else {
          effect.RenderFrame(pixels, run.width, run.height);
        }
      });
  return hashes;
}

std::vector<std::uint64_t> RenderTimeDriven(const DirectRun& run, const std::vector<SettingsFrom>& steps) {
  const std::vector<std::uint32_t> black(static_cast<std::size_t>(run.width) * static_cast<std::size_t>(run.height));
  const std::uint64_t blackHash = vek::testing::HashFrame(black.data(), black.size());
  std::vector<std::uint64_t> hashes;
  for (std::size_t i = 0; i < steps.size(); ++i) {
    const SettingsFrom& step = steps[i];
    // A step holds until the next one begins, so the steps must be in ascending order. With steps
    // at 0 and 60 in a run of 100, the second replays frames 0 to 99 and contributes 60 to 99.
    const std::size_t end = i + 1 < steps.size() ? steps[i + 1].frame : run.frames;
    DirectRun held = run;
    held.color = step.color;
    held.speed = step.speed;
    held.frames = end;
    const std::vector<std::uint64_t> frames = step.enabled ? RenderDirect(held) : std::vector<std::uint64_t>();
    for (std::size_t frame = step.frame; frame < end; ++frame) {
      hashes.push_back(step.enabled ? frames[frame] : blackHash);
    }
  }
  return hashes;
}

vek::testing::GoldenRun LoadGolden(std::string_view fileName) {
  std::ifstream in(std::filesystem::path(VEK_GOLDEN_DIR) / fileName);
  auto run = vek::testing::ReadGoldenRun(in);
  EXPECT_TRUE(run.has_value()) << fileName;
  return run.value_or(vek::testing::GoldenRun{});
}

DirectRun AsDirectRun(const vek::testing::GoldenRun& golden) {
  const unsigned char* settings = golden.settings.data();
  // Only the field's low 16 bits count, read as signed: 0x0000FFFB gives -5.
  const auto speed =
      static_cast<std::int16_t>(static_cast<std::uint16_t>(ReadLittleEndian32(settings + 2 * kSettingsFieldSize)));
  return {golden.seed,   golden.width,
          golden.height, ReadLittleEndian32(settings + kSettingsFieldSize),
          speed,         golden.frameHashes.size(),
          false};
}

std::string ColorText(std::uint32_t color) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%06x", color);
  return text;
}

std::string SpeedText(std::int32_t speed) {
  char text[32];
  // Seventeen significant digits tell any two doubles apart; fewer could parse back to a
  // neighbour.
  std::snprintf(text, sizeof text, "%.17g", SpeedToParam(speed));
  return text;
}

}  // namespace vek::frei0r::testing
