// What every export promises: the same options give the same bytes, nothing is overwritten
// without --force, and a failed or interrupted export leaves no file behind.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <thread>

#include "support/tool_run.h"

namespace vek::preview::testing {
namespace {

// A row ties the --out argument to a path the tests can check. For the single files both are the
// same name; for the sequence, %03d turns frame 0 into frames/000.png.
struct ExportKind {
  const char* name;
  const char* out;    // what --out names
  const char* first;  // the file that appears first
};

// The order matters: the test of the final rename picks rows 0 and 2 by index to get the two
// single-file kinds, so a row added before them changes what it covers.
const ExportKind kKinds[] = {
    {"gif", "vek.gif", "vek.gif"},
    {"png sequence", "frames/%03d.png", "frames/000.png"},
    {"y4m file", "vek.y4m", "vek.y4m"},
};

// Everything but the target and the seed is fixed here, so two runs with the same arguments can
// differ only through the tool itself. The targets are relative, and the tests find them in the
// scratch folder handed to RunTool.
std::vector<std::string> Export(const char* out, const char* seed) {
  return {"--seed", seed, "--size", "96x64", "--frames", "8", "--color", "#40C0FF", "--fade", "--out", out};
}

TEST(Export, TheSameSeedTwiceGivesIdenticalBytesAndAnotherSeedDoesNot) {
  for (const ExportKind& kind : kKinds) {
    // A second run into the same folder would be refused for want of --force, so each run gets a
    // folder of its own.
    const ScratchFolder first, second, other;
    ASSERT_EQ(RunTool(Export(kind.out, "11"), first.Path()).exitStatus, 0) << kind.name;
    ASSERT_EQ(RunTool(Export(kind.out, "11"), second.Path()).exitStatus, 0) << kind.name;
    ASSERT_EQ(RunTool(Export(kind.out, "12"), other.Path()).exitStatus, 0) << kind.name;
    // For the sequence this is frame 0 alone; the other seven frames are not compared.
    const std::string bytes = ReadFileBytes(first / kind.first);
    // Two empty files would also be equal, so the comparison below means something only once this
    // holds.
    EXPECT_FALSE(bytes.empty()) << kind.name;
    EXPECT_EQ(bytes, ReadFileBytes(second / kind.first)) << kind.name;
    EXPECT_NE(bytes, ReadFileBytes(other / kind.first)) << kind.name;
  }
  // od turns the binary stream into hex text without offsets. A pipeline normally ends with the
  // status of its last command, here od, so the check for non-empty output is what shows that the
  // tool wrote anything.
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
    // The sequence needs its frames folder before a file can be planted in it. For the other kinds
    // the parent is the scratch folder itself, and the call changes nothing.
    std::filesystem::create_directories((folder / kind.first).parent_path());
    WriteFileBytes(folder / kind.first, "mine");
    const ToolResult refused = RunTool(Export(kind.out, "11"), folder.Path());
    EXPECT_EQ(refused.exitStatus, 2) << kind.name;
    EXPECT_NE(refused.err.find("exists already; add --force to replace it"), std::string::npos) << refused.err;
    EXPECT_EQ(ReadFileBytes(folder / kind.first), "mine") << kind.name;

    // The same arguments plus one flag, so --force alone accounts for the different outcome.
    std::vector<std::string> forced = Export(kind.out, "11");
    forced.push_back("--force");
    EXPECT_EQ(RunTool(forced, folder.Path()).exitStatus, 0) << kind.name;
    EXPECT_NE(ReadFileBytes(folder / kind.first), "mine") << kind.name;
  }
  // Here --out is free and only the settings file is taken. One taken target must refuse the whole
  // run, which is why a.gif may not appear among the names either.
  const ScratchFolder folder;
  WriteFileBytes(folder / "settings.bin", "keep me here");
  const ToolResult refused =
      RunTool({"--seed", "1", "--frames", "1", "--save-settings", "settings.bin", "--out", "a.gif"}, folder.Path());
  EXPECT_EQ(refused.exitStatus, 2);
  EXPECT_EQ(ReadFileBytes(folder / "settings.bin"), "keep me here");
  EXPECT_EQ(folder.Names(), std::vector<std::string>{"settings.bin"});
}

TEST(Export, AFileThatCannotTakeItsNameLeavesNothingBehind) {
  // With --force the export runs to the end, and then its name is held by a folder that is not
  // empty, so the final rename fails.
  for (const ExportKind& kind : {kKinds[0], kKinds[2]}) {
    const ScratchFolder folder;
    std::filesystem::create_directories(folder / kind.first / "inside");
    const ToolResult result = RunTool({"--seed", "2", "--frames", "4", "--out", kind.out, "--force"}, folder.Path());
    EXPECT_EQ(result.exitStatus, 2) << kind.name;
    EXPECT_NE(result.err.find("cannot write '" + std::string(kind.out) + "'"), std::string::npos) << result.err;
    // The one name left is the folder planted under the export's own name; a staged file beside it
    // would show up as a second name.
    EXPECT_EQ(folder.Names(), std::vector<std::string>{kind.first}) << kind.name << ": no temporary file left";
  }
}

TEST(Export, ASequenceThatFailsHalfWayRemovesTheFramesAndFoldersItMade) {
  const ScratchFolder folder;
  std::filesystem::create_directories(folder / "frames" / "003.png" / "inside");
  const ToolResult result =
      RunTool({"--seed", "2", "--frames", "6", "--out", "frames/%03d.png", "--force"}, folder.Path());
  EXPECT_EQ(result.exitStatus, 2);
  EXPECT_NE(result.err.find("frames/003.png"), std::string::npos) << result.err;
  // The frames folder was there before the run and has to stay, so its contents are listed
  // instead. The iterator does not descend, so the planted folder counts as the single entry
  // 003.png.
  std::vector<std::string> left;
  for (const auto& entry : std::filesystem::directory_iterator(folder / "frames")) {
    left.push_back(entry.path().filename().string());
  }
  EXPECT_EQ(left, std::vector<std::string>{"003.png"}) << "frames 0 to 2 were removed again";

  // Frame 0 makes the folder made0; frame 1 cannot have its folder made1, a file.
  const ScratchFolder fresh;
  WriteFileBytes(fresh / "made1", "a file where a folder must go");
  const ToolResult blocked = RunTool({"--seed", "2", "--frames", "3", "--out", "made%d/f.png"}, fresh.Path());
  EXPECT_EQ(blocked.exitStatus, 2);
  EXPECT_EQ(fresh.Names(), std::vector<std::string>{"made1"}) << "the folder it made is gone";
}

TEST(Export, AnInterruptedExportLeavesNothingBehind) {
  for (const int signal : {SIGINT, SIGTERM}) {
    // The shell looks up to 200 times, 0.05 s apart, so for about ten seconds. Large frames in
    // great number keep the export busy meanwhile, and grep matches any name that contains
    // long.gif, the temporary one included.
    const ScratchFolder folder;
    // Started in the background: the shell waits until the temporary file exists, then signals.
    const ToolResult result = RunShell(
        "\"$PREVIEW\" --seed 1 --size 1920x1080 --frames 100000 --out long.gif & pid=$!; "
        "for i in $(seq 1 200); do ls -A | grep -q long.gif && break; sleep 0.05; done; "
        "kill -" +
            std::to_string(signal) + " $pid; wait $pid; echo \"status $?\"",
        folder.Path());
    EXPECT_NE(result.out.find("status 130"), std::string::npos) << result.out << result.err;
    EXPECT_NE(result.err.find("interrupted"), std::string::npos) << result.err;
    EXPECT_EQ(folder.Names(), std::vector<std::string>{}) << "signal " << signal;
  }
}

}  // namespace
}  // namespace vek::preview::testing
