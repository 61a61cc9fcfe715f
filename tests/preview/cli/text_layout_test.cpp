// Text laid out for a width: paragraphs and two-column lists as --help and the window's key list
// show them.
#include "tools/preview/cli/text_layout.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

namespace vek::preview {
namespace {

TEST(WrapParagraph, BreaksAtSpacesWithinTheWidth) {
  struct Case {
    const char* text;
    int columns;
    int indent;
    const char* wrapped;
  };
  const Case cases[] = {
      {"one two three four", 9, 0, "one two\nthree\nfour\n"},
      {"one two three four", 80, 0, "one two three four\n"},
      {"one two three", 9, 2, "  one two\n  three\n"},
      {"a verylongword b", 5, 0, "a\nverylongword\nb\n"},  // a word longer than the width stands alone
      {"  spaced   out  ", 80, 0, "spaced out\n"},
      {"", 10, 0, "\n"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(WrapParagraph(c.text, c.columns, c.indent), c.wrapped) << c.text << " in " << c.columns;
  }
}

TEST(LayOutList, MeaningsBesideTheTermsOrBelowWhenTheWidthIsNarrow) {
  const TermText entries[] = {{"Space", "pause or go on"}, {"Q or Escape", "quit the window at once"}};
  EXPECT_EQ(LayOutList(entries, 60),
            "  Space        pause or go on\n"
            "  Q or Escape  quit the window at once\n");
  // 40 columns leave too little beside the terms: each meaning below its term.
  EXPECT_EQ(LayOutList(entries, 40),
            "  Space\n"
            "      pause or go on\n"
            "  Q or Escape\n"
            "      quit the window at once\n");
  // A term wider than a third of the width stands on its own line.
  const TermText wide[] = {{"a", "first"}, {"a rather long term", "second"}};
  EXPECT_EQ(LayOutList(wide, 54),
            "  a                 first\n"
            "  a rather long term\n"
            "                    second\n");
}

TEST(LayOutList, NoLineIsWiderThanTheWidth) {
  const TermText entries[] = {
      {"--color, --colour COLOUR", "Drawing colour, as a hex triplet or a colour name [default: white]"},
      {"vek-preview --seed 7 --size 1920x1080 --out - | ffmpeg -y -i - out.mp4", "a long command"},
  };
  for (const int columns : {30, 40, 50, 80, 120}) {
    std::istringstream lines(LayOutList(entries, columns));
    for (std::string line; std::getline(lines, line);) {
      EXPECT_LE(static_cast<int>(line.size()), columns) << line;
    }
  }
}

}  // namespace
}  // namespace vek::preview
