// The program's answers to bad input: exit status 2, a message that names the problem, and no
// file left behind.
#include <gtest/gtest.h>

#include <regex>

#include "tests/preview/support/tool_run.h"

namespace vek::preview::testing {
namespace {

struct BadInput {
  const char* name;
  std::vector<std::string> arguments;
  const char* message;  // a part of what standard error must say
};

TEST(CommandLine, BadInputExitsWithStatusTwoAndSaysWhy) {
  const BadInput cases[] = {
      {"unknown option", {"--bogus", "--out", "a.gif"}, "--bogus"},
      {"size without height", {"--size", "640", "--out", "a.gif"}, "--size: '640' is not a frame size"},
      {"size zero", {"--size", "0x480", "--out", "a.gif"}, "--size: '0x480' is not a frame size"},
      {"size too large", {"--size", "9000x10", "--out", "a.gif"}, "each from 1 to 8192"},
      {"colour by name", {"--color", "red", "--out", "a.gif"}, "--color: 'red' is not a colour"},
      {"colour too short", {"--color", "#FF800", "--out", "a.gif"}, "give #RRGGBB or 0xRRGGBB"},
      {"background not hex", {"--background", "0xGG0000", "--out", "a.gif"}, "--background: '0xGG0000'"},
      {"speed zero", {"--speed", "0", "--out", "a.gif"}, "--speed: '0' is not a speed"},
      {"speed twenty", {"--speed", "20", "--out", "a.gif"}, "from 1 to 19"},
      {"speed not a number", {"--speed", "fast", "--out", "a.gif"}, "--speed: 'fast'"},
      {"seed negative", {"--seed=-1", "--out", "a.gif"}, "--seed: '-1' is not a seed"},
      {"frames zero", {"--frames", "0", "--out", "a.gif"}, "--frames: '0' is not a frame count"},
      {"seconds negative", {"--seconds=-2", "--out", "a.gif"}, "--seconds: '-2' is not a length"},
      {"frames and seconds", {"--frames", "3", "--seconds", "1", "--out", "a.gif"}, "excludes"},
      {"fps zero", {"--fps", "0", "--out", "a.gif"}, "--fps: '0' is not a frame rate"},
      {"threads zero", {"--threads", "0", "--out", "a.gif"}, "--threads: '0' is not a thread count"},
      {"threads too many", {"--threads", "257", "--out", "a.gif"}, "from 1 to 256"},
      {"png level ten", {"--png-level", "10", "--out", "%d.png"}, "--png-level: '10' is not a zlib level"},
      {"png level negative", {"--png-level=-1", "--out", "%d.png"}, "from 0 to 9"},
      {"png level with a sign", {"--png-level=-0", "--out", "%d.png"}, "--png-level: '-0' is not a zlib level"},
      {"host fps too high", {"--host-fps", "1001", "--out", "a.gif"}, "--host-fps: '1001' is not a frame rate"},
      {"no output", {"--frames", "3"}, "nothing to do"},
      {"window and file", {"--window", "--out", "a.gif"}, "excludes"},
      {"unknown output kind", {"--out", "vek.mp4"}, "'vek.mp4' names no output kind"},
      {"sequence without number", {"--out", "frames/still.png"}, "needs one frame number"},
      {"sequence with two numbers", {"--out", "%d-%d.png"}, "needs one frame number"},
      {"sequence numbered by folder", {"--out", "made%d/f.png"}, "puts the frame number in a folder's name"},
      {"settings missing",
       {"--settings", "none.bin", "--out", "a.gif"},
       "cannot read settings file 'none.bin': No such file or directory"},
      {"settings folder", {"--settings", ".", "--out", "a.gif"}, "it is a directory"},
      {"output folder missing", {"--out", "no/such/folder/a.gif"}, "cannot write 'no/such/folder/a.gif'"},
      {"save-settings folder missing",
       {"--save-settings", "no/such/s.bin", "--frames", "1", "--out", "a.gif"},
       "cannot write 'no/such/s.bin'"},
  };
  for (const BadInput& c : cases) {
    const ScratchFolder folder;
    const ToolResult result = RunTool(c.arguments, folder.Path());
    EXPECT_EQ(result.exitStatus, 2) << c.name;
    EXPECT_NE(result.err.find(c.message), std::string::npos) << c.name << ": " << result.err;
    EXPECT_EQ(result.out, "") << c.name;
    EXPECT_EQ(folder.Names(), std::vector<std::string>{}) << c.name << ": nothing may be left behind";
  }
}

TEST(CommandLine, ShortSettingsFileSaysHowManyBytesItRead) {
  for (const int length : {0, 5, 11}) {
    const ScratchFolder folder;
    WriteFileBytes(folder / "short.bin", std::string(static_cast<std::size_t>(length), '\x01'));
    const ToolResult result = RunTool({"--settings", "short.bin", "--out", "a.gif"}, folder.Path());
    EXPECT_EQ(result.exitStatus, 2);
    EXPECT_NE(result.err.find("'short.bin' holds only " + std::to_string(length) + " bytes"), std::string::npos)
        << result.err;
    EXPECT_NE(result.err.find("has 12"), std::string::npos) << result.err;
    EXPECT_EQ(folder.Names(), std::vector<std::string>{"short.bin"});
  }
}

TEST(CommandLine, Y4mIsNotPouredOntoATerminal) {
  const ScratchFolder folder;
  const ToolResult result = RunTool({"--seed", "1", "--out", "-"}, folder.Path(), Terminal::kStandardOutput);
  EXPECT_EQ(result.exitStatus, 2);
  EXPECT_NE(result.err.find("standard output is a terminal"), std::string::npos) << result.err;
}

TEST(CommandLine, HelpAndVersionExitCleanly) {
  const ScratchFolder folder;
  const ToolResult help = RunTool({"--help"}, folder.Path());
  EXPECT_EQ(help.exitStatus, 0);
  EXPECT_NE(help.out.find("--save-settings"), std::string::npos);
  EXPECT_EQ(help.err, "");
  const ToolResult version = RunTool({"--version"}, folder.Path());
  EXPECT_EQ(version.exitStatus, 0);
  EXPECT_NE(version.out.find("vek-preview"), std::string::npos);
}

TEST(CommandLine, ExportIsQuietUnlessStandardErrorIsATerminal) {
  const ScratchFolder folder;
  const ToolResult quiet =
      RunTool({"--seed", "5", "--size", "64x48", "--frames", "30", "--out", "a.gif"}, folder.Path());
  EXPECT_EQ(quiet.exitStatus, 0);
  EXPECT_EQ(quiet.err, "");
  EXPECT_EQ(quiet.out, "");

  const ToolResult shown = RunTool({"--seed", "5", "--size", "64x48", "--frames", "30", "--out", "b.gif"},
                                   folder.Path(), Terminal::kStandardError);
  EXPECT_EQ(shown.exitStatus, 0);
  EXPECT_NE(shown.err.find("#] 100% 30/30 "), std::string::npos) << shown.err;
  EXPECT_NE(shown.err.find(" fps 0:00 left"), std::string::npos) << shown.err;
  EXPECT_EQ(ReadFileBytes(folder / "a.gif"), ReadFileBytes(folder / "b.gif"));
}

TEST(CommandLine, WithoutASeedItTakesTheTimeAndSaysWhichToRepeatIt) {
  const ScratchFolder folder;
  const ToolResult first = RunTool({"--size", "64x48", "--frames", "5", "--out", "a.gif"}, folder.Path());
  ASSERT_EQ(first.exitStatus, 0) << first.err;
  std::smatch match;
  ASSERT_TRUE(std::regex_search(first.err, match, std::regex("seed ([0-9]+) \\(give --seed ([0-9]+)"))) << first.err;
  const auto seconds = std::stoll(match[1].str());
  EXPECT_NEAR(static_cast<double>(seconds), static_cast<double>(std::time(nullptr) & 0xFFFFFFFF), 60.0);
  const ToolResult again =
      RunTool({"--seed", match[1].str(), "--size", "64x48", "--frames", "5", "--out", "b.gif"}, folder.Path());
  ASSERT_EQ(again.exitStatus, 0) << again.err;
  EXPECT_EQ(ReadFileBytes(folder / "a.gif"), ReadFileBytes(folder / "b.gif"));
}

}  // namespace
}  // namespace vek::preview::testing
