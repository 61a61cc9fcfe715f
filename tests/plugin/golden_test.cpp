/*
 * Renders each stored golden run again and compares it with the recorded hashes, frame by frame,
 * stopping at the first difference.
 */
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "tests/support/golden.h"
#include "tests/support/golden_render.h"

namespace vek::testing {
namespace {

TEST(Golden, EveryFrameOfEveryRunMatchesItsHash) {
  const auto files = GoldenFiles(VEK_GOLDEN_DIR);
  // Without this an empty directory would pass, as the loop would check nothing.
  ASSERT_GE(files.size(), 4u);
  for (const auto& file : files) {
    std::ifstream in(file);
    const auto run = ReadGoldenRun(in);
    ASSERT_TRUE(run.has_value()) << file;
    ASSERT_FALSE(run->frameHashes.empty()) << file;
    const auto hashes = RenderGoldenRun(*run, run->frameHashes.size());
    for (std::size_t frame = 0; frame < hashes.size(); ++frame) {
      ASSERT_EQ(hashes[frame], run->frameHashes[frame]) << file.filename() << " frame " << frame;
    }
  }
}

}  // namespace
}  // namespace vek::testing
