// The golden runs through the shipped vek.ape: construction is made to see each run's seed as the
// time, and every frame must hash as the committed file says, bit for bit. The runs as computed
// here are written beside the test's other artefacts, in the same form, for comparison.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <vector>

#include "tests/support/golden.h"
#include "tests/windows/plugin_module.h"

namespace vek::wine {
namespace {

TEST(WineGolden, EveryFrameOfEveryRunMatchesItsHash) {
  PluginModule plugin;
  const auto files = testing::GoldenFiles(VEK_GOLDEN_DIR);
  ASSERT_GE(files.size(), 4u);
  for (const auto& file : files) {
    std::ifstream in(file);
    const auto golden = testing::ReadGoldenRun(in);
    ASSERT_TRUE(golden.has_value()) << file;
    ASSERT_FALSE(golden->frameHashes.empty()) << file;

    plugin.FixTime(static_cast<std::int32_t>(golden->seed));
    LoadedEffect effect(plugin.Create());
    ASSERT_NE(effect.Object(), nullptr);
    effect.LoadSettings(golden->settings.data(), static_cast<std::int32_t>(golden->settings.size()));
    testing::GoldenRun computed = *golden;
    computed.frameHashes =
        testing::HashFrames(golden->width, golden->height, golden->frameHashes.size(),
                            [&](std::uint32_t* pixels) { effect.RenderFrame(pixels, golden->width, golden->height); });
    std::ofstream out(file.filename());
    testing::WriteGoldenRun(out, computed);

    std::size_t matching = 0;
    while (matching < computed.frameHashes.size() && computed.frameHashes[matching] == golden->frameHashes[matching]) {
      ++matching;
    }
    std::printf("%s: %zu of %zu frames match, last %016llx\n", file.filename().string().c_str(), matching,
                computed.frameHashes.size(), static_cast<unsigned long long>(computed.frameHashes.back()));
    EXPECT_EQ(matching, golden->frameHashes.size()) << file.filename() << " first differs at frame " << matching;
  }
}

}  // namespace
}  // namespace vek::wine
