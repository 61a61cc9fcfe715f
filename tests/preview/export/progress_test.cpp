// The progress bar: one line that fits the terminal, redrawn in place, with the frame rate and
// the time left; checked as text and in a real terminal (tmux) 50 columns wide.
#include "tools/preview/export/progress.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "tests/preview/support/tool_run.h"

namespace vek::preview::testing {
namespace {

TEST(ProgressLine, FitsTheWidthAndShowsTheRateAndTheTimeLeft) {
  struct Case {
    std::int64_t done, total;
    double seconds;
    int columns;
    const char* expected;
  };
  const Case cases[] = {
      {0, 300, 0.0, 40, "[--------------------------]   0% 0/300"},
      {150, 300, 0.5, 50, "[########--------]  50% 150/300 300 fps 0:01 left"},
      {300, 300, 1.0, 50, "[################] 100% 300/300 300 fps 0:00 left"},
      {1, 100000, 10.0, 50, "[------------]   0% 1/100000 0 fps 277:46:30 left"},
      {50, 7200, 1.0, 42, "  0% 50/7200 50 fps 2:23 left"},
      {50, 7200, 1.0, 20, "  0% 50/7200 50 fps"},
      {5, 10, 1.0, 1, ""},
  };
  for (const Case& c : cases) {
    const std::string line = ProgressLine(c.done, c.total, c.seconds, c.columns);
    EXPECT_EQ(line, c.expected) << c.columns << " columns";
    EXPECT_LT(static_cast<int>(line.size()), std::max(c.columns, 1)) << "leaves the last column free";
  }
}

// Waits for the tool in a detached tmux session 50 columns wide, then returns every line the
// pane shows or scrolled away, trailing blanks dropped.
std::vector<std::string> LinesInA50ColumnTerminal(const ScratchFolder& folder, const std::string& arguments) {
  const std::string tmux = "tmux -S '" + (folder / "tmux.socket").string() + "' ";
  const ToolResult run = RunShell(tmux + "new-session -d -x 50 -y 10 \"\\\"$PREVIEW\\\" " + arguments +
                                      "; echo status \\$?; sleep 600\" && "
                                      "for i in $(seq 1 600); do " +
                                      tmux + "capture-pane -p | grep -q '^status' && break; sleep 0.1; done; " + tmux +
                                      "capture-pane -p -S - -E -; " + tmux + "kill-server",
                                  folder.Path());
  std::vector<std::string> lines;
  std::istringstream text(run.out);
  for (std::string line; std::getline(text, line);) {
    line.erase(line.find_last_not_of(' ') + 1);
    if (!line.empty()) {
      lines.push_back(line);
    }
  }
  return lines;
}

TEST(ProgressBar, RedrawsOneLineThatFitsA50ColumnTerminal) {
  const ScratchFolder folder;
  const auto lines =
      LinesInA50ColumnTerminal(folder, "--seed 4 --size 640x480 --frames 900 --fade --color '#FF8000' --out vek.gif");
  ASSERT_EQ(lines.size(), 2u) << "the bar, then the status; nothing wrapped or left behind:\n"
                              << ::testing::PrintToString(lines);
  EXPECT_LT(lines[0].size(), 50u) << lines[0];
  EXPECT_NE(lines[0].find("] 100% 900/900 "), std::string::npos) << lines[0];
  EXPECT_NE(lines[0].find(" fps 0:00 left"), std::string::npos) << lines[0];
  EXPECT_EQ(lines[1], "status 0");
}

}  // namespace
}  // namespace vek::preview::testing
