#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "tests/support/golden.h"
#include "tests/support/golden_render.h"

namespace vek::testing {
namespace {

std::vector<std::filesystem::path> GoldenFiles() {
  std::vector<std::filesystem::path> files;
  for (const auto& entry : std::filesystem::directory_iterator(VEK_GOLDEN_DIR)) {
    files.push_back(entry.path());
  }
  std::sort(files.begin(), files.end());
  return files;
}

TEST(Golden, EveryFrameOfEveryRunMatchesItsHash) {
  const auto files = GoldenFiles();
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
