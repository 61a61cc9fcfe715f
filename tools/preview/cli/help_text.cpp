/*
 * Builds the whole --help text for a given width: the usage lines, the description, then one
 * titled list after another. The lists of options and value shapes are made from the option table
 * on each call, in strings that an OwnedList holds; the other lists come from fixed tables. Both
 * kinds reach Section as TermText entries and so share one layout.
 */
#include "tools/preview/cli/help_text.h"

#include <algorithm>

#include "tools/preview/base/program.h"
#include "tools/preview/cli/window_keys.h"

namespace vek::preview {
namespace {

constexpr int kUsageIndent = 2;  // the ways of calling, below "Usage:"
constexpr int kRulesIndent = 2;  // the rules of the outputs, under their list

// A list's entries whose texts are made here, kept alive with them.
struct OwnedList {
  // Parallel vectors: terms[i] belongs to texts[i], so whoever adds a term adds its text too.
  std::vector<std::string> terms;
  std::vector<std::string> texts;

  // The entries refer to this list's strings and must not outlive it. HelpText calls this on a
  // temporary, which lives until the end of the statement, after Section has copied the text.
  std::vector<TermText> Entries() const {
    std::vector<TermText> entries;
    for (std::size_t i = 0; i < terms.size(); ++i) entries.push_back({terms[i], texts[i]});
    return entries;
  }
};

OwnedList OptionList() {
  OwnedList list;
  for (const OptionRow& row : OptionRows()) {
    list.terms.push_back(row.Synopsis());
    list.texts.push_back(HelpLine(row));
  }
  for (const TermText& entry : kInformationOptions) {
    list.terms.emplace_back(entry.term);
    list.texts.emplace_back(entry.text);
  }
  return list;
}

OwnedList ShapeList() {
  OwnedList list;
  for (const ValueShape shape : ShapesOfOptions()) {
    list.terms.emplace_back(ShapeName(shape));
    list.texts.push_back(ShapeMeaning(shape));
  }
  return list;
}

std::string Section(std::string_view title, const std::vector<TermText>& entries, int columns) {
  std::string section = "\n";
  section.append(title).append(":\n").append(LayOutList(entries, columns));
  return section;
}

std::vector<TermText> Entries(std::span<const TermText> entries) { return {entries.begin(), entries.end()}; }

}  // namespace

std::vector<ValueShape> ShapesOfOptions() {
  std::vector<ValueShape> shapes;
  for (const OptionRow& row : OptionRows()) {
    // Flags take no value, so they have no shape to explain. Shapes keep the order in which the
    // table first uses them: --seed puts whole numbers first, --size comes next.
    if (row.shape != ValueShape::kFlag && std::find(shapes.begin(), shapes.end(), row.shape) == shapes.end()) {
      shapes.push_back(row.shape);
    }
  }
  return shapes;
}

std::string HelpText(int columns) {
  // "Usage: " and the ways of calling beside it, or below it when they do not fit beside.
  const std::string usage = "Usage: ";
  std::size_t widest = 0;
  // The size of kProgramName counts its closing zero, which stands here for the space before the
  // call: 12 for "vek-preview". With "Usage: " that makes 19, so at 80 columns calls of up to 61
  // characters fit beside it.
  for (const std::string_view call : kUsages) widest = std::max(widest, std::size(kProgramName) + call.size());
  const bool beside = usage.size() + widest <= static_cast<std::size_t>(columns);
  std::string help = beside ? "" : "Usage:\n";
  for (std::size_t i = 0; i < std::size(kUsages); ++i) {
    const std::string call = std::string(kProgramName) + " " + std::string(kUsages[i]);
    // Later calls get seven spaces in place of "Usage: ", so that all of them line up.
    help += beside ? (i == 0 ? usage : std::string(usage.size(), ' ')) + call + "\n"
                   : WrapParagraph(call, columns, kUsageIndent);
  }
  help.append("\n").append(WrapParagraph(kDescription, columns));
  help += Section("Options", OptionList().Entries(), columns);
  help += Section("Values", ShapeList().Entries(), columns);
  help += Section("Outputs (--out)", Entries(kOutputs), columns);
  help.append("\n").append(WrapParagraph(kOutputRules, columns, kRulesIndent));
  help += Section("Window keys (--window)", Entries(kWindowKeys), columns);
  help += Section("Exit status", Entries(kExitStatuses), columns);
  help += Section("Examples", Entries(kExamples), columns);
  return help;
}

}  // namespace vek::preview
