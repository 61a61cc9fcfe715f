// The program's answers to bad input: exit status 2, a message that names the problem, and no
// file left behind.
#include <gtest/gtest.h>

#include <algorithm>
#include <regex>
#include <set>
#include <sstream>

#include "tests/preview/support/tool_run.h"

namespace vek::preview::testing {
namespace {

// One rejected command line. The message is matched as a substring, so a case pins only the words
// that matter to it.
struct BadInput {
  const char* name;
  std::vector<std::string> arguments;
  const char* message;  // a part of what standard error must say
};

TEST(CommandLine, BadInputExitsWithStatusTwoAndSaysWhy) {
  // The negative values use the --option=value form, which ties the minus sign to its option. In
  // the size case, 0x480 is a width of zero and a height of 480, not a hexadecimal number.
  const BadInput cases[] = {
      {"unknown option", {"--bogus", "--out", "a.gif"}, "--bogus"},
      {"size without height", {"--size", "640", "--out", "a.gif"}, "--size: '640' is not a frame size"},
      {"size zero", {"--size", "0x480", "--out", "a.gif"}, "--size: '0x480' is not a frame size"},
      {"size too large", {"--size", "9000x10", "--out", "a.gif"}, "each from 1 to 8192"},
      {"colour by no name", {"--color", "reddish", "--out", "a.gif"}, "--color: 'reddish' is not a colour"},
      {"colour too short",
       {"--color", "#FF800", "--out", "a.gif"},
       "give #RRGGBB, RRGGBB, #RGB, 0xRRGGBB or a colour name"},
      {"background not hex", {"--background", "0xGG0000", "--out", "a.gif"}, "--background: '0xGG0000'"},
      {"speed zero", {"--speed", "0", "--out", "a.gif"}, "--speed: '0' is not a speed"},
      {"speed twenty", {"--speed", "20", "--out", "a.gif"}, "from 1 to 19"},
      {"speed not a number", {"--speed", "fast", "--out", "a.gif"}, "--speed: 'fast'"},
      {"seed negative", {"--seed=-1", "--out", "a.gif"}, "--seed: '-1' is not a seed"},
      {"seed past ASCII", {"--seed", "7\xC3\xA9", "--out", "a.gif"}, "--seed: '7\xC3\xA9' is not a seed"},
      {"frames zero", {"--frames", "0", "--out", "a.gif"}, "--frames: '0' is not a frame count"},
      {"seconds negative", {"--seconds=-2", "--out", "a.gif"}, "--seconds: '-2' is not a length"},
      {"frames and seconds",
       {"--frames", "3", "--seconds", "1", "--out", "a.gif"},
       "give --frames or --seconds, not both"},
      {"fps zero", {"--fps", "0", "--out", "a.gif"}, "--fps: '0' is not a frame rate"},
      {"threads zero", {"--threads", "0", "--out", "a.gif"}, "--threads: '0' is not a thread count"},
      {"threads too many", {"--threads", "257", "--out", "a.gif"}, "from 1 to 256"},
      {"png level ten", {"--png-level", "10", "--out", "%d.png"}, "--png-level: '10' is not a zlib level"},
      {"png level negative", {"--png-level=-1", "--out", "%d.png"}, "from 0 to 9"},
      {"png level with a sign", {"--png-level=-0", "--out", "%d.png"}, "--png-level: '-0' is not a zlib level"},
      {"host fps too high", {"--host-fps", "1001", "--out", "a.gif"}, "--host-fps: '1001' is not a frame rate"},
      {"fps over nothing", {"--fps", "30000/0", "--out", "a.gif"}, "--fps: '30000/0' is not a frame rate"},
      {"fps below one", {"--fps", "0.5", "--out", "a.gif"}, "from 1 to 1000"},
      {"no output", {"--frames", "3"}, "nothing to do"},
      {"window and file", {"--window", "--out", "a.gif"}, "give --out or --window, not both"},
      {"unknown output kind", {"--out", "vek.mp4"}, "'vek.mp4' names no output kind"},
      {"sequence without number", {"--out", "frames/still.png"}, "needs one frame number"},
      {"sequence with two numbers", {"--out", "%d-%d.png"}, "needs one frame number"},
      {"sequence numbered by folder", {"--out", "made%d/f.png"}, "puts the frame number in a folder's name"},
      {"settings missing",
       {"--settings", "none.bin", "--out", "a.gif"},
       "cannot read settings file 'none.bin': No such file or directory"},
      {"settings folder", {"--settings", ".", "--out", "a.gif"}, "it is a directory"},
      {"output folder missing",
       {"--out", "no/such/folder/a.gif"},
       "cannot write 'no/such/folder/a.gif': there is no folder 'no/such/folder'"},
      {"save-settings folder missing",
       {"--save-settings", "no/such/s.bin", "--frames", "1", "--out", "a.gif"},
       "cannot write 'no/such/s.bin'"},
  };
  for (const BadInput& c : cases) {
    // A new folder for each case, so that a file left by one cannot be blamed on the next or hide
    // behind it.
    const ScratchFolder folder;
    const ToolResult result = RunTool(c.arguments, folder.Path());
    EXPECT_EQ(result.exitStatus, 2) << c.name;
    EXPECT_NE(result.err.find(c.message), std::string::npos) << c.name << ": " << result.err;
    // The complaint belongs on standard error alone; anything on standard output could end up in a
    // pipe as data.
    EXPECT_EQ(result.out, "") << c.name;
    // This covers the cases where a good option precedes the bad one: the output must not be
    // created before the whole command line has been accepted.
    EXPECT_EQ(folder.Names(), std::vector<std::string>{}) << c.name << ": nothing may be left behind";
  }
}

// Mistakes in the shape of the command line, each told in one line in the tool's words (the
// line after it points to --help), with the nearest option or the option the value wants.
TEST(CommandLine, MistakesOfShapeAreToldWithWhatWasMeant) {
  // One malformed command line with its complete first line of output. Unlike BadInput, the text
  // is compared whole, so any change of wording has to be made here too.
  struct Mistake {
    std::vector<std::string> arguments;
    const char* line;  // the first line of standard error, after "vek-preview: "
  };
  // A suggestion appears only where some option is near: --sede gets one, --bogus and -y do not.
  // The spelling --colour counts as --color, both when repeats are counted and in the name a
  // message uses. A word that starts like an option is not taken as a value, so --seed --fade
  // reports the missing number.
  const Mistake cases[] = {
      {{"--sede", "7", "--out", "a.gif"}, "unknown option --sede; did you mean --seed?"},
      {{"--sede=7", "--out", "a.gif"}, "unknown option --sede; did you mean --seed?"},
      {{"--colr", "red", "--out", "a.gif"}, "unknown option --colr; did you mean --color?"},
      {{"--frame", "9", "--out", "a.gif"}, "unknown option --frame; did you mean --frames?"},
      {{"-seed", "7", "--out", "a.gif"}, "unknown option -seed; did you mean --seed?"},
      {{"--back", "navy", "--out", "a.gif"}, "unknown option --back; did you mean --background?"},
      {{"--bogus", "--out", "a.gif"}, "unknown option --bogus"},
      {{"-y", "--out", "a.gif"}, "unknown option -y"},
      {{"a.gif"}, "'a.gif' is not an option; to export to it, give --out a.gif"},
      {{"--seed", "7", "frames/%04d.png"},
       "'frames/%04d.png' is not an option; to export to it, give --out frames/%04d.png"},
      {{"-"}, "'-' is not an option; to export to it, give --out -"},
      {{"7", "--out", "a.gif"}, "'7' is not an option; a value goes after its option, like --seed 7"},
      {{"--out", "a.gif", "--out", "b.gif"}, "--out given twice; give it once"},
      {{"--seed", "1", "--seed", "2", "--seed", "3", "--out", "a.gif"}, "--seed given 3 times; give it once"},
      {{"--color", "red", "--colour", "blue", "--out", "a.gif"}, "--color given twice; give it once"},
      {{"--fade", "--fade", "--out", "a.gif"}, "--fade given twice; give it once"},
      {{"--out", "a.gif", "--seed"}, "--seed needs a value (N), like --seed 7"},
      {{"--out", "a.gif", "--size"}, "--size needs a value (WxH), like --size 640x480"},
      {{"--seed", "--fade", "--out", "a.gif"}, "--seed needs a value (N), like --seed 7; --fade is an option"},
      {{"--out", "--window"}, "--out needs a value (OUTPUT), like --out vek.gif; --window is an option"},
      {{"--frames", "3", "--seconds", "1", "--out", "a.gif"}, "give --frames or --seconds, not both"},
      {{"--fps", "29,97", "--out", "a.gif"},
       "--fps: '29,97' is not a frame rate; give frames a second from 1 to 1000 (whole, decimal or a fraction of "
       "whole numbers), like 30000/1001"},
      {{"--colour", "oragne", "--out", "a.gif"},
       "--color: 'oragne' is not a colour; give #RRGGBB, RRGGBB, #RGB, 0xRRGGBB or a colour name as ffmpeg takes "
       "them, like #FF8000"},
      {{"--out", "missing/a.gif"},
       "cannot write 'missing/a.gif': there is no folder 'missing' (make it first; only a folder of PNG frames is "
       "made when missing)"},
  };
  for (const Mistake& c : cases) {
    const ScratchFolder folder;
    const ToolResult result = RunTool(c.arguments, folder.Path());
    // Cuts at the first line break, leaving out the pointer to --help. Without a line break, find
    // gives npos and substr keeps the whole text.
    const std::string said = result.err.substr(0, result.err.find('\n'));
    EXPECT_EQ(said, std::string("vek-preview: ") + c.line) << ::testing::PrintToString(c.arguments);
    EXPECT_EQ(result.exitStatus, 2) << said;
    EXPECT_EQ(folder.Names(), std::vector<std::string>{}) << said;
  }
}

TEST(CommandLine, ShortSettingsFileSaysHowManyBytesItRead) {
  // An empty file, one that ends inside the second field and one a single byte short: each is
  // below the twelve bytes needed.
  for (const int length : {0, 5, 11}) {
    const ScratchFolder folder;
    // The cast to size_t selects the constructor that repeats a character a given number of times.
    WriteFileBytes(folder / "short.bin", std::string(static_cast<std::size_t>(length), '\x01'));
    const ToolResult result = RunTool({"--settings", "short.bin", "--out", "a.gif"}, folder.Path());
    EXPECT_EQ(result.exitStatus, 2);
    EXPECT_NE(result.err.find("'short.bin' holds only " + std::to_string(length) + " bytes"), std::string::npos)
        << result.err;
    EXPECT_NE(result.err.find("has 12"), std::string::npos) << result.err;
    // The input file is the only name expected, so the refused export has added nothing and the
    // short file is still there.
    EXPECT_EQ(folder.Names(), std::vector<std::string>{"short.bin"});
  }
}

TEST(CommandLine, Y4mIsNotPouredOntoATerminal) {
  const ScratchFolder folder;
  // The seed and output are valid, so the refusal comes from standard output being a terminal,
  // which the third argument arranges.
  const ToolResult result = RunTool({"--seed", "1", "--out", "-"}, folder.Path(), Terminal::kStandardOutput);
  EXPECT_EQ(result.exitStatus, 2);
  EXPECT_NE(result.err.find("standard output is a terminal"), std::string::npos) << result.err;
}

TEST(CommandLine, HelpAndVersionExitCleanly) {
  const ScratchFolder folder;
  const ToolResult help = RunTool({"--help"}, folder.Path());
  EXPECT_EQ(help.exitStatus, 0);
  // One option name is enough to show that the help text went to standard output, where it can be
  // piped; standard error has to stay empty.
  EXPECT_NE(help.out.find("--save-settings"), std::string::npos);
  EXPECT_EQ(help.err, "");
  const ToolResult version = RunTool({"--version"}, folder.Path());
  EXPECT_EQ(version.exitStatus, 0);
  EXPECT_NE(version.out.find("vek-preview"), std::string::npos);
}

// The lines of a text, each without the terminal's carriage return.
std::vector<std::string> LinesOf(const std::string& text) {
  // getline drops the line feed and yields no extra empty line after a final one, so the result
  // holds just the lines of the text.
  std::vector<std::string> lines;
  std::istringstream stream(text);
  for (std::string line; std::getline(stream, line);) {
    // A terminal turns a line feed into a carriage return and a line feed; the leftover return
    // would add one to each width measured.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

// Counts bytes, which equals columns only while the text is ASCII. An empty text has width 0,
// which the lower bounds in the help test then reject.
std::size_t WidestLine(const std::string& text) {
  std::size_t widest = 0;
  for (const std::string& line : LinesOf(text)) widest = std::max(widest, line.size());
  return widest;
}

TEST(CommandLine, HelpShowsEachValuesShapeAndWrapsToTheTerminal) {
  const ScratchFolder folder;
  const ToolResult help = RunTool({"--help"}, folder.Path());
  ASSERT_EQ(help.exitStatus, 0);
  // The space at the end of most entries makes the match stop at the value's name: "--seed N "
  // would not be found in "--seed NUMBER". Entries with leading spaces look for the headings of
  // the value descriptions.
  for (const char* shown : {"--seed N ", "--size WxH ", "--seconds SECONDS ", "--fps RATE ", "--host-fps RATE ",
                            "--color, --colour COLOUR ", "--background BACKGROUND ", "--settings FILE ",
                            "--out OUTPUT ", "--quiet ", "  RATE ", "  COLOUR ", "  BACKGROUND ", "transparent", "30000/1001", "orange", "128 + N"}) {
    EXPECT_NE(help.out.find(shown), std::string::npos) << shown << " in\n" << help.out;
  }
  EXPECT_LE(WidestLine(help.out), 80u) << "not a terminal: 80 columns\n" << help.out;

  // The terminal's width, and COLUMNS before it.
  for (const int columns : {40, 50, 132}) {
    // The fourth argument sets the width of the terminal the tool sees.
    const ToolResult shown = RunTool({"--help"}, folder.Path(), Terminal::kStandardOutput, columns);
    EXPECT_LE(WidestLine(shown.out), static_cast<std::size_t>(columns)) << columns << " columns:\n" << shown.out;
    // The lower bound shows that the width is really used: text wrapped at a fixed 40 columns
    // would pass the upper bound at 132 but not this one. There 132 * 3 / 4 is 99, so some line
    // needs at least 100.
    EXPECT_GT(WidestLine(shown.out), static_cast<std::size_t>(columns) * 3 / 4) << columns << " columns:\n"
                                                                                << shown.out;
  }
  // Run through the shell to set COLUMNS for this one command. Standard output is no terminal
  // here, so a widest line above 100 can only come from the variable, not from the usual 80.
  const ToolResult wide = RunShell("COLUMNS=120 \"$PREVIEW\" --help", folder.Path());
  EXPECT_LE(WidestLine(wide.out), 120u);
  EXPECT_GT(WidestLine(wide.out), 100u);
}

// Every option --help lists, as the built manual page shows it through man.
TEST(CommandLine, TheManualPageHasEveryOptionOfHelpAndTheExitStatuses) {
  const ScratchFolder folder;
  const ToolResult help = RunTool({"--help"}, folder.Path());
  ASSERT_EQ(help.exitStatus, 0);
  // A width of 200 keeps man from breaking the phrases searched for below, and cat as the pager
  // prints the page without waiting for keys. With --warnings, formatting mistakes in the page
  // appear on standard error.
  const ToolResult manual =
      RunShell("MANWIDTH=200 MANPAGER=cat man --warnings -l '" VEK_MANUAL_PAGE "'", folder.Path());
  ASSERT_EQ(manual.exitStatus, 0) << manual.err;
  EXPECT_EQ(manual.err, "") << "man's warnings";
  std::set<std::string> options;
  // The first group demands a line start, space or comma before the dash, so the hyphen inside a
  // word such as save-settings does not begin an option.
  const std::regex option("(^|[ ,])(--?[a-z][a-z0-9-]*)");
  // Stops before the descriptions of values, so that only the option list is collected. This must
  // be a named string: the iterator below keeps pointing into it, and into the expression, for the
  // whole loop.
  const std::string listed = help.out.substr(0, help.out.find("\nValues:"));
  for (auto match = std::sregex_iterator(listed.begin(), listed.end(), option); match != std::sregex_iterator();
       ++match) {
    // Group 2 is the name without the character before it; the set merges options that the help
    // text mentions more than once.
    options.insert((*match)[2].str());
  }
  // Guards the loop below, which would pass without checking anything if the expression stopped
  // matching the help text.
  EXPECT_GE(options.size(), 20u) << ::testing::PrintToString(options);
  for (const std::string& name : options) {
    // With multiline, ^ and $ match at each line of the page. The character required after the
    // name keeps --color from being satisfied by --colour, or --settings by a longer name.
    EXPECT_TRUE(std::regex_search(manual.out, std::regex("(^|[ ,])" + name + "([ ,]|$)", std::regex::multiline)))
        << name << " is not in the manual page";
  }
  for (const char* fact : {"EXIT STATUS", "128 + N", "130 for Ctrl-C", "30000/1001", "#RRGGBB, RRGGBB, #RGB"}) {
    EXPECT_NE(manual.out.find(fact), std::string::npos) << fact;
  }
}

TEST(CommandLine, ExportIsQuietUnlessStandardErrorIsATerminal) {
  const ScratchFolder folder;
  // Standard error is captured without a terminal here, so neither bar nor summary may appear, as
  // a script would expect.
  const ToolResult quiet =
      RunTool({"--seed", "5", "--size", "64x48", "--frames", "30", "--out", "a.gif"}, folder.Path());
  EXPECT_EQ(quiet.exitStatus, 0);
  EXPECT_EQ(quiet.err, "");
  EXPECT_EQ(quiet.out, "");

  const ToolResult shown = RunTool({"--seed", "5", "--size", "64x48", "--frames", "30", "--out", "b.gif"},
                                   folder.Path(), Terminal::kStandardError);
  EXPECT_EQ(shown.exitStatus, 0);
  // Looks for the final state of the bar by its end, since earlier states are in the captured text
  // too.
  EXPECT_NE(shown.err.find("#] 100% 30/30 "), std::string::npos) << shown.err;
  EXPECT_NE(shown.err.find(" fps 0:00 left"), std::string::npos) << shown.err;
  // Both runs share seed, size and frame count, so drawing the bar must not change a single byte
  // of the output.
  EXPECT_EQ(ReadFileBytes(folder / "a.gif"), ReadFileBytes(folder / "b.gif"));
  // After the bar, the summary: frames, the bytes written and the time.
  const std::string bytes = std::to_string(ReadFileBytes(folder / "b.gif").size());
  // The dot of the file name is escaped because this is an expression, and the time is left open
  // as it varies. The optional carriage return comes from the terminal, and the final $ allows
  // nothing after the summary.
  EXPECT_TRUE(std::regex_search(shown.err, std::regex("\n"
                                                      "vek-preview: 30 frames, " +
                                                      bytes + " bytes to 'b\\.gif' in [0-9]+\\.[0-9] s\r?\n$")))
      << shown.err;

  // --quiet: neither bar nor summary on the terminal.
  const ToolResult quietOnATerminal =
      RunTool({"--seed", "5", "--size", "64x48", "--frames", "30", "--quiet", "--out", "c.gif"}, folder.Path(),
              Terminal::kStandardError);
  EXPECT_EQ(quietOnATerminal.exitStatus, 0);
  EXPECT_EQ(quietOnATerminal.err, "");
  EXPECT_EQ(ReadFileBytes(folder / "a.gif"), ReadFileBytes(folder / "c.gif"));
}

TEST(CommandLine, TheSummaryCountsTheBytesOfEveryOutputKind) {
  const ScratchFolder folder;
  // Three separate files, so the summary has to add up sizes instead of reporting the last one.
  // The folder f does not exist beforehand; the tool makes it.
  const ToolResult frames = RunTool({"--seed", "5", "--size", "64x48", "--frames", "3", "--out", "f/%d.png"},
                                    folder.Path(), Terminal::kStandardError);
  ASSERT_EQ(frames.exitStatus, 0) << frames.err;
  std::size_t bytes = 0;
  for (const char* name : {"f/0.png", "f/1.png", "f/2.png"}) bytes += ReadFileBytes(folder / name).size();
  // The sum is printed in plain bytes at this size, which is why the frames are kept small.
  EXPECT_NE(frames.err.find("vek-preview: 3 frames, " + std::to_string(bytes) + " bytes to 'f/%d.png' in "),
            std::string::npos)
      << frames.err;
  // Y4M of 640 x 480: a header and 3 x 460,806 bytes, 1.4 MB.
  const ToolResult y4m =
      RunTool({"--seed", "5", "--frames", "3", "--out", "v.y4m"}, folder.Path(), Terminal::kStandardError);
  ASSERT_EQ(y4m.exitStatus, 0) << y4m.err;
  EXPECT_NE(y4m.err.find("vek-preview: 3 frames, 1.4 MB to 'v.y4m' in "), std::string::npos) << y4m.err;
}

TEST(CommandLine, WithoutASeedItTakesTheTimeAndSaysWhichToRepeatIt) {
  const ScratchFolder folder;
  const ToolResult first = RunTool({"--size", "64x48", "--frames", "5", "--out", "a.gif"}, folder.Path());
  ASSERT_EQ(first.exitStatus, 0) << first.err;
  std::smatch match;
  // The match keeps iterators into first.err, so that string has to outlive each use of match
  // below.
  ASSERT_TRUE(std::regex_search(first.err, match, std::regex("seed ([0-9]+) \\(give --seed ([0-9]+)"))) << first.err;
  // Read as long long because a seed can reach 4,294,967,295, which does not fit a 32-bit signed
  // integer.
  const auto seconds = std::stoll(match[1].str());
  // The clock is cut to 32 bits to compare with the seed. The clock is read after the run has
  // ended, so a minute's tolerance allows for a slow machine.
  EXPECT_NEAR(static_cast<double>(seconds), static_cast<double>(std::time(nullptr) & 0xFFFFFFFF), 60.0);
  // Passes on the seed exactly as it was printed, so the test follows the advice in the message as
  // a user would.
  const ToolResult again =
      RunTool({"--seed", match[1].str(), "--size", "64x48", "--frames", "5", "--out", "b.gif"}, folder.Path());
  ASSERT_EQ(again.exitStatus, 0) << again.err;
  // Equal bytes show that the printed seed was the one used to draw, not merely a time close to
  // it.
  EXPECT_EQ(ReadFileBytes(folder / "a.gif"), ReadFileBytes(folder / "b.gif"));
}

}  // namespace
}  // namespace vek::preview::testing
