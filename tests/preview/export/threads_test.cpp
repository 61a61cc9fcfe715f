// Frames encode on worker threads and are written in order: the output is the same bytes for
// any number of threads, for every output kind.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/preview/support/tool_run.h"

namespace vek::preview::testing {
namespace {

// One output format to try: the options that select it and the files to compare afterwards,
// relative to the run's folder.
struct Kind {
  const char* name;
  std::vector<std::string> arguments;
  std::vector<std::string> files;  // what the export writes
};

TEST(EncodingThreads, TheOutputIsTheSameBytesWhateverTheThreadCount) {
  // The sequence has 40 frames, numbered 00 to 39, and is sampled at its first, a middle and its
  // last file.
  const Kind kinds[] = {
      {"gif", {"--out", "vek.gif"}, {"vek.gif"}},
      {"gif with fade", {"--fade", "--out", "vek.gif"}, {"vek.gif"}},
      {"png sequence with fade", {"--fade", "--out", "f/%02d.png"}, {"f/00.png", "f/17.png", "f/39.png"}},
      {"y4m with fade", {"--fade", "--out", "vek.y4m"}, {"vek.y4m"}},
  };
  for (const Kind& kind : kinds) {
    // Holds the bytes of the one-thread run. It starts empty for each kind, so "1" must stay first
    // in the list below to be the baseline.
    std::vector<std::string> first;
    for (const char* threads : {"1", "2", "7", "16"}) {
      // A new folder for each run means that a file left by an earlier run cannot be compared by
      // mistake.
      const ScratchFolder folder;
      std::vector<std::string> arguments = {"--seed", "21",      "--size",  "203x151",   "--frames",
                                            "40",     "--color", "#40C0FF", "--threads", threads};
      arguments.insert(arguments.end(), kind.arguments.begin(), kind.arguments.end());
      const ToolResult result = RunTool(arguments, folder.Path());
      ASSERT_EQ(result.exitStatus, 0) << kind.name << ", " << threads << " threads: " << result.err;
      std::vector<std::string> bytes;
      for (const std::string& file : kind.files) {
        bytes.push_back(ReadFileBytes(folder / file));
        // Empty files would compare equal at any thread count, so emptiness is ruled out on its
        // own.
        EXPECT_FALSE(bytes.back().empty()) << kind.name << ": " << file;
      }
      if (first.empty()) {
        first = bytes;
      } else {
        EXPECT_EQ(bytes, first) << kind.name << " with " << threads << " threads differs from 1 thread";
      }
    }
  }
}

}  // namespace
}  // namespace vek::preview::testing
