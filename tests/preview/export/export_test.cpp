// What every export promises: the same options give the same bytes, nothing is overwritten
// without --force, and a refused export leaves no file behind.
#include <gtest/gtest.h>

#include "tests/preview/support/tool_run.h"

namespace vek::preview::testing {
namespace {

// One row for each form of export. For a sequence `out` is a pattern, so the file to read back has
// to be named separately.
struct ExportKind {
  const char* name;
  const char* out;    // what --out names
  const char* first;  // the file that appears first
};

// The order matters: a test below picks rows by their index. "%03d" with numbering from zero makes
// the first picture 000.png.
const ExportKind kKinds[] = {
    {"gif", "vek.gif", "vek.gif"},
    {"png sequence", "frames/%03d.png", "frames/000.png"},
    {"y4m file", "vek.y4m", "vek.y4m"},
};

// Gives the size, frame count and colour outright, so that two runs with these arguments can
// differ only in their seed and target.
std::vector<std::string> Export(const char* out, const char* seed) {
  return {"--seed", seed, "--size", "96x64", "--frames", "8", "--color", "#40C0FF", "--fade", "--out", out};
}

TEST(Export, TheSameSeedTwiceGivesIdenticalBytesAndAnotherSeedDoesNot) {
  for (const ExportKind& kind : kKinds) {
    // A folder for each run: without --force a second run in the same folder would be refused
    // because its target exists.
    const ScratchFolder first, second, other;
    ASSERT_EQ(RunTool(Export(kind.out, "11"), first.Path()).exitStatus, 0) << kind.name;
    ASSERT_EQ(RunTool(Export(kind.out, "11"), second.Path()).exitStatus, 0) << kind.name;
    ASSERT_EQ(RunTool(Export(kind.out, "12"), other.Path()).exitStatus, 0) << kind.name;
    const std::string bytes = ReadFileBytes(first / kind.first);
    // Two empty results would also be equal, so the comparison below means something only once the
    // bytes are known to be there.
    EXPECT_FALSE(bytes.empty()) << kind.name;
    EXPECT_EQ(bytes, ReadFileBytes(second / kind.first)) << kind.name;
    EXPECT_NE(bytes, ReadFileBytes(other / kind.first)) << kind.name;
  }
  // od turns the binary stream into hexadecimal text, which can be captured and compared as a
  // string.
  const ToolResult first = RunShell(
      "\"$PREVIEW\" "
      "--seed 11 --size 96x64 --frames 8 --out - | od -An -tx1",
      ".");
  const ToolResult second = RunShell(
      "\"$PREVIEW\" "
      "--seed 11 --size 96x64 --frames 8 --out - | od -An -tx1",
      ".");
  EXPECT_EQ(first.exitStatus, 0);
  EXPECT_FALSE(first.out.empty());
  EXPECT_EQ(first.out, second.out) << "Y4M on standard output";
}

TEST(Export, NothingIsOverwrittenWithoutForce) {
  for (const ExportKind& kind : kKinds) {
    const ScratchFolder folder;
    // For the sequence this makes the "frames" folder, which the file written next needs; for the
    // other rows the parent is the scratch folder itself.
    std::filesystem::create_directories((folder / kind.first).parent_path());
    WriteFileBytes(folder / kind.first, "mine");
    const ToolResult refused = RunTool(Export(kind.out, "11"), folder.Path());
    EXPECT_EQ(refused.exitStatus, 2) << kind.name;
    EXPECT_NE(refused.err.find("exists already; add --force to replace it"), std::string::npos) << refused.err;
    // The exit status alone would not show a target that was emptied before the refusal, so the
    // old content is read back.
    EXPECT_EQ(ReadFileBytes(folder / kind.first), "mine") << kind.name;

    std::vector<std::string> forced = Export(kind.out, "11");
    forced.push_back("--force");
    EXPECT_EQ(RunTool(forced, folder.Path()).exitStatus, 0) << kind.name;
    EXPECT_NE(ReadFileBytes(folder / kind.first), "mine") << kind.name;
  }
  const ScratchFolder folder;
  WriteFileBytes(folder / "settings.bin", "keep me here");
  // The settings file is the one in the way here, not the picture. The folder's listing below also
  // shows that no a.gif was left by the refused run.
  const ToolResult refused =
      RunTool({"--seed", "1", "--frames", "1", "--save-settings", "settings.bin", "--out", "a.gif"}, folder.Path());
  EXPECT_EQ(refused.exitStatus, 2);
  EXPECT_EQ(ReadFileBytes(folder / "settings.bin"), "keep me here");
  EXPECT_EQ(folder.Names(), std::vector<std::string>{"settings.bin"});
}

// Uses the rows whose `out` and `first` are the same name: the folder is made at `first`, while
// the message is expected to quote `out`.
TEST(Export, AFileThatCannotTakeItsNameLeavesNothingBehind) {
  // Even with --force a folder is never replaced: the run is refused before its first frame.
  // (output_safety_test.cpp holds the other ways a target is refused, committed or stopped.)
  for (const ExportKind& kind : {kKinds[0], kKinds[2]}) {
    const ScratchFolder folder;
    // Makes a folder at the very path where the file should go, with another folder inside it.
    std::filesystem::create_directories(folder / kind.first / "inside");
    const ToolResult result = RunTool({"--seed", "2", "--frames", "4", "--out", kind.out, "--force"}, folder.Path());
    EXPECT_EQ(result.exitStatus, 2) << kind.name;
    EXPECT_NE(result.err.find("cannot write '" + std::string(kind.out) + "'"), std::string::npos) << result.err;
    EXPECT_EQ(folder.Names(), std::vector<std::string>{kind.first}) << kind.name << ": no temporary file left";
  }
}

}  // namespace
}  // namespace vek::preview::testing
