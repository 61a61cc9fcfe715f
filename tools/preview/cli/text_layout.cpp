/*
 * Wraps text greedily at spaces and builds two-column lists on top of that. LayOutList picks one
 * layout for the whole list from the widest term and the width, then wraps each meaning with
 * WrapParagraph at the indent that layout needs. In the two-column case the term replaces part of
 * the first line's margin.
 */
#include "tools/preview/cli/text_layout.h"

#include <algorithm>

namespace vek::preview {
namespace {

constexpr int kListIndent = 2;        // the terms, from the left
constexpr int kColumnGap = 2;         // between a term and its meaning
constexpr int kStackedIndent = 6;     // a meaning below its term
constexpr int kMinTextColumns = 30;   // narrower than this beside the terms, meanings go below
constexpr int kTermShareOfWidth = 3;  // the term column takes at most a third of the width
constexpr int kFewestColumns = 1;

int Length(std::string_view text) { return static_cast<int>(text.size()); }

}  // namespace

std::string WrapParagraph(std::string_view text, int columns, int indent) {
  const int width = std::max(columns - indent, kFewestColumns);
  const std::string margin(static_cast<std::size_t>(std::max(indent, 0)), ' ');
  std::string wrapped;
  std::string line;
  auto finishLine = [&] {
    wrapped += margin + line + "\n";
    line.clear();
  };
  std::size_t at = 0;
  while (at < text.size()) {
    const std::size_t start = text.find_first_not_of(' ', at);
    if (start == std::string_view::npos) break;
    const std::size_t end = std::min(text.find(' ', start), text.size());
    const std::string_view word = text.substr(start, end - start);
    // The 1 is the joining space. A word wider than the line is still placed, alone, since an
    // empty line is never finished here.
    if (!line.empty() && Length(line) + 1 + Length(word) > width) finishLine();
    if (!line.empty()) line += ' ';
    line += word;
    at = end;
  }
  // Empty text still gives one line, the margin and a newline, which LayOutList relies on when it
  // cuts into that margin.
  if (!line.empty() || wrapped.empty()) finishLine();
  return wrapped;
}

std::string LayOutList(std::span<const TermText> entries, int columns) {
  int widest = 0;
  for (const TermText& entry : entries) widest = std::max(widest, Length(entry.term));
  const int termColumn = std::min(widest, std::max(columns / kTermShareOfWidth - kListIndent, 0));
  const int textIndent = kListIndent + termColumn + kColumnGap;
  // At 40 columns with a widest term of 20, the term column is 40 / 3 - 2 = 11 and meanings start
  // at 15; the 25 columns left are under 30, so the list is stacked.
  const bool stacked = columns - textIndent < kMinTextColumns;
  const std::string listIndent(static_cast<std::size_t>(kListIndent), ' ');
  std::string laidOut;
  for (const TermText& entry : entries) {
    if (stacked) {
      laidOut += WrapParagraph(entry.term, columns, kListIndent) + WrapParagraph(entry.text, columns, kStackedIndent);
      continue;
    }
    const std::string text = WrapParagraph(entry.text, columns, textIndent);
    if (Length(entry.term) > termColumn) {
      laidOut += WrapParagraph(entry.term, columns, kListIndent) + text;
    } else {
      // The term over the first line's indent.
      laidOut += listIndent + std::string(entry.term) + text.substr(kListIndent + entry.term.size());
    }
  }
  return laidOut;
}

}  // namespace vek::preview
