// --host-fps: the morph moves one step per host frame and --fps samples that timeline, so the
// same moment looks the same at any output rate.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "tests/preview/support/tool_run.h"

namespace vek::preview::testing {
namespace {

// The PNG frames of one export, as bytes.
std::vector<std::string> ExportFrames(const ScratchFolder& folder, const std::string& name,
                                      std::vector<std::string> arguments, int frames) {
  const std::vector<std::string> common = {"--seed",   "7",
                                           "--size",   "64x48",
                                           "--speed",  "19",
                                           "--color",  "#FF8000",
                                           "--frames", std::to_string(frames),
                                           "--out",    name + "/%03d.png"};
  arguments.insert(arguments.end(), common.begin(), common.end());
  const ToolResult result = RunTool(arguments, folder.Path());
  EXPECT_EQ(result.exitStatus, 0) << result.err;
  std::vector<std::string> bytes;
  for (int frame = 0; frame < frames; ++frame) {
    char file[16];
    std::snprintf(file, sizeof file, "/%03d.png", frame);
    bytes.push_back(ReadFileBytes(folder / (name + file)));
  }
  return bytes;
}

struct Sampling {
  const char* name;
  int fps;
  int hostFps;
  bool fade;
};

// The host frame nearest output frame k's time, halves up.
int HostFrame(int k, const Sampling& c) { return (2 * k * c.hostFps + c.fps) / (2 * c.fps); }

// The reference export shows one host frame per output frame, so its frame j is host frame j.
TEST(HostRate, OutputFrameKShowsTheHostFrameNearestItsTime) {
  const Sampling cases[] = {
      {"half the host's rate", 30, 60, false},
      {"half the host's rate, fading once per host frame", 30, 60, true},
      {"twice the host's rate, each host frame twice", 120, 60, false},
      {"a host at 30", 60, 30, true},
      {"rates without a common step", 25, 60, false},
      {"a host at 25 shown at 60", 60, 25, false},
  };
  constexpr int kFrames = 12;
  for (const Sampling& c : cases) {
    const ScratchFolder folder;
    const std::vector<std::string> fade = c.fade ? std::vector<std::string>{"--fade"} : std::vector<std::string>{};
    std::vector<std::string> sampledOptions = {"--fps", std::to_string(c.fps), "--host-fps", std::to_string(c.hostFps)};
    sampledOptions.insert(sampledOptions.end(), fade.begin(), fade.end());
    const int hostFrames = HostFrame(kFrames - 1, c) + 1;
    const std::vector<std::string> host = ExportFrames(folder, "host", fade, hostFrames);
    const std::vector<std::string> sampled = ExportFrames(folder, "sampled", sampledOptions, kFrames);
    for (int k = 0; k < kFrames; ++k) {
      const int hostFrame = HostFrame(k, c);
      EXPECT_EQ(sampled[static_cast<std::size_t>(k)], host[static_cast<std::size_t>(hostFrame)])
          << c.name << ": output frame " << k << " is not host frame " << hostFrame;
    }
  }
}

TEST(HostRate, AtTheDefaultRatesEveryOutputFrameIsTheNextHostFrame) {
  const ScratchFolder folder;
  EXPECT_EQ(ExportFrames(folder, "given", {"--fps", "60", "--host-fps", "60"}, 8),
            ExportFrames(folder, "defaults", {}, 8));
}

}  // namespace
}  // namespace vek::preview::testing
