// The animation at the top of the README is what the command the README gives for it makes with
// today's build, byte for byte, so that neither can change without the other.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "tests/preview/support/tool_run.h"

namespace vek::preview::testing {
namespace {

constexpr char kRunScript[] = "bash scripts/run.sh ";
constexpr char kPicture[] = "docs/vek.gif";

TEST(ReadmeGif, TheCommittedAnimationIsWhatItsCommandMakes) {
  std::ifstream readme(VEK_SOURCE_DIR "/README.md");
  std::string command;
  for (std::string line; std::getline(readme, line);) {
    if (line.find(std::string("--out ") + kPicture) != std::string::npos) {
      command = line;
      break;
    }
  }
  ASSERT_FALSE(command.empty()) << "the README gives no command that writes " << kPicture;
  const std::size_t run = command.find(kRunScript);
  ASSERT_NE(run, std::string::npos) << "the command runs from a fresh clone through scripts/run.sh: " << command;
  ASSERT_NE(command.find("--force"), std::string::npos) << "the command replaces the committed file: " << command;
  std::string arguments = command.substr(run + std::string(kRunScript).size());
  arguments.replace(arguments.find(kPicture), std::string(kPicture).size(), "vek.gif");

  const ScratchFolder folder;
  const ToolResult made = RunShell("\"$PREVIEW\" " + arguments, folder.Path());
  ASSERT_EQ(made.exitStatus, 0) << arguments << "\n" << made.err;
  const std::string committed = ReadFileBytes(VEK_SOURCE_DIR "/docs/vek.gif");
  const std::string today = ReadFileBytes(folder / "vek.gif");
  EXPECT_EQ(committed.size(), today.size()) << "remake it with: " << command;
  EXPECT_TRUE(committed == today) << "docs/vek.gif is not what its command makes today; remake it with: " << command;
}

}  // namespace
}  // namespace vek::preview::testing
