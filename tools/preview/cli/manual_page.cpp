/*
 * Assembles the manual page as one roff string, section by section in the order man pages use.
 * Plain text passes through Escaped before any markup is put around it; Line, Bold and Italic do
 * both steps, so their callers hand them raw text. The options and value shapes are walked
 * straight from the option table, and the remaining lists go through TaggedList, which takes the
 * font of its terms as a function.
 */
#include "tools/preview/cli/manual_page.h"

#include <span>
#include <string_view>

#include "tools/preview/base/program.h"
#include "tools/preview/cli/help_text.h"
#include "tools/preview/cli/option_table.h"
#include "tools/preview/cli/window_keys.h"

namespace vek::preview {
namespace {

constexpr char kSection[] = "1";
constexpr char kManualTitle[] = "User Commands";
constexpr char kPlugins[] =
    "The frei0r plugins of the same package, vek_source and vek_filter, draw the same effect in ffmpeg, "
    "GStreamer and MLT.";

// Text as roff prints it: a backslash and a minus sign escaped (roff turns a plain "-" into a
// hyphen, which a reader cannot paste into a shell), and a line never starting with a control
// character.
std::string Escaped(std::string_view text) {
  std::string escaped;
  for (const char c : text) {
    if (c == '\\') {
      // \e prints the escape character itself; a bare backslash would start a roff request with
      // whatever follows it.
      escaped += "\\e";
    } else if (c == '-') {
      escaped += "\\-";
    } else {
      escaped += c;
    }
  }
  return escaped;
}

std::string Line(std::string_view text) {
  const std::string escaped = Escaped(text);
  // A leading dot or apostrophe would make roff read the line as a request. The zero-width \& goes
  // in front after escaping, since Escaped would turn its backslash into printed text.
  return (escaped.starts_with('.') || escaped.starts_with('\'') ? "\\&" : "") + escaped + "\n";
}

// The font marks stay outside Escaped for the same reason, and \fR returns to roman for what
// follows.
std::string Bold(std::string_view text) { return "\\fB" + Escaped(text) + "\\fR"; }
std::string Italic(std::string_view text) { return "\\fI" + Escaped(text) + "\\fR"; }

// "--color, --colour COLOUR": the names bold, the value's shape italic.
std::string OptionTerm(const OptionRow& row) {
  std::string term;
  std::string_view names = row.names;
  while (!names.empty()) {
    const std::size_t comma = names.find(',');
    // Each name is made bold by itself, so the comma between two names stays roman.
    term += (term.empty() ? "" : ", ") + Bold(names.substr(0, comma));
    names = comma == std::string_view::npos ? std::string_view() : names.substr(comma + 1);
  }
  const std::string_view shape = ShapeName(row.shape);
  // A flag's shape has an empty name, and its term ends after the names.
  return shape.empty() ? term : term + " " + Italic(shape);
}

// A list of tagged paragraphs: each term on its line, its text indented below.
std::string TaggedList(std::span<const TermText> entries, std::string (*term)(std::string_view)) {
  std::string list;
  for (const TermText& entry : entries) {
    // .TP takes the next line as the tag and what follows as the indented body, so the term must
    // stay on one line.
    list += ".TP\n" + term(entry.term) + "\n" + Line(entry.text);
  }
  return list;
}

std::string Heading(std::string_view title) { return ".SH " + std::string(title) + "\n"; }

}  // namespace

std::string ManualPage() {
  std::string page =
      ".TH VEK-PREVIEW " + std::string(kSection) + " \"\" \"vek " + kVersion + "\" \"" + kManualTitle + "\"\n";
  // Tools that index manual pages expect this section as "name \- summary" on one line.
  page += Heading("NAME") + Escaped(kProgramName) + " \\- " + Escaped(kSummary) + "\n";
  page += Heading("SYNOPSIS");
  for (std::size_t i = 0; i < std::size(kUsages); ++i) {
    // .br keeps each way of calling on its own line; roff would otherwise fill them into one
    // paragraph.
    page += (i == 0 ? "" : ".br\n") + Bold(kProgramName) + " " + Escaped(kUsages[i]) + "\n";
  }
  page += Heading("DESCRIPTION") + Line(kDescription);
  page += Heading("OPTIONS");
  for (const OptionRow& row : OptionRows()) {
    page += ".TP\n" + OptionTerm(row) + "\n" + Line(HelpLine(row));
  }
  page += TaggedList(kInformationOptions, Bold);
  page += Heading("VALUES");
  for (const ValueShape shape : ShapesOfOptions()) {
    page += ".TP\n" + Italic(ShapeName(shape)) + "\n" + Line(ShapeMeaning(shape));
  }
  // .PP ends the indentation of the last tagged entry, so the rules start at the margin again.
  page += Heading("OUTPUTS") + TaggedList(kOutputs, Italic) + ".PP\n" + Line(kOutputRules);
  page += Heading("KEYS") + "In the window:\n" + TaggedList(kWindowKeys, Bold);
  page += Heading("EXIT STATUS") + TaggedList(kExitStatuses, Bold);
  page += Heading("ENVIRONMENT") + TaggedList(kEnvironment, Bold);
  page += Heading("EXAMPLES");
  for (const TermText& example : kExamples) {
    // In the examples the text comes first and the command, the entry's term, below it: indented
    // by .RS and kept unfilled by .nf, so that roff does not break the command.
    page += ".PP\n" + Line(example.text) + ".RS\n.nf\n" + Line(example.term) + ".fi\n.RE\n";
  }
  page += Heading("SEE ALSO") + Bold("ffmpeg") + "(1), " + Bold("melt") + "(1)\n.PP\n" + Line(kPlugins);
  return page;
}

}  // namespace vek::preview
