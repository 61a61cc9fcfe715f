// The option table's checks, row by row: each whole number within its range and nothing else,
// and --help showing the range that the check takes.
#include "tools/preview/cli/option_table.h"

#include <gtest/gtest.h>

#include <string>

namespace vek::preview {
namespace {

TEST(OptionTable, WholeNumbersTakeTheirRangeAndNoSign) {
  for (const OptionRow& row : OptionRows()) {
    if (row.shape != ValueShape::kWholeNumber) {
      continue;
    }
    const std::string lowest = std::to_string(row.range.lowest);
    const std::string highest = std::to_string(row.range.highest);
    EXPECT_EQ(ParseValue(row, lowest), OptionValue(row.range.lowest)) << row.names;
    EXPECT_EQ(ParseValue(row, highest), OptionValue(row.range.highest)) << row.names;
    for (const std::string& wrong :
         {std::to_string(row.range.lowest - 1), std::to_string(row.range.highest + 1), std::string("-0"), "+" + lowest,
          " " + lowest, lowest + " ", lowest + ".0", std::string()}) {
      EXPECT_EQ(ParseValue(row, wrong), std::nullopt) << row.names << " '" << wrong << "'";
    }
    EXPECT_NE(Complaint(row).find("from " + lowest + " to " + highest), std::string::npos) << row.names;
    if (row.help.find("{range}") != std::string::npos) {
      EXPECT_NE(HelpLine(row).find(lowest + ".." + highest), std::string::npos) << row.names;
    }
    EXPECT_EQ(HelpLine(row).find('{'), std::string::npos) << row.names;
  }
}

}  // namespace
}  // namespace vek::preview
