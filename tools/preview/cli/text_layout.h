// Text laid out for a width in columns, for --help on a terminal and the key list over the
// window's picture: paragraphs wrapped at spaces, and lists of terms with what they mean in two
// columns, the meanings wrapped beside their terms or, when the width leaves too little room
// beside them, below them.
#pragma once

#include <span>
#include <string>
#include <string_view>

namespace vek::preview {

struct TermText {
  std::string_view term;  // "--seed N", "Space"
  std::string_view text;  // what it means, one paragraph
};

// `text` in lines of at most `columns` characters (a word longer than that stands alone), each
// after `indent` spaces; every line ends with a newline.
std::string WrapParagraph(std::string_view text, int columns, int indent = 0);

// The entries, two spaces in, the meanings in a column after the widest term (at most a third of
// the width); a longer term stands on its own lines, wrapped like a paragraph, and its meaning
// starts below it. Where the width leaves too little room beside the terms, each meaning goes
// below its term, further in.
std::string LayOutList(std::span<const TermText> entries, int columns);

}  // namespace vek::preview
