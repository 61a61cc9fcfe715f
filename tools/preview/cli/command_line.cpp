#include "tools/preview/cli/command_line.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "tools/preview/base/frame_name.h"
#include "tools/preview/base/program.h"
#include "tools/preview/cli/help_text.h"
#include "tools/preview/cli/option_table.h"
#include "tools/preview/cli/window_keys.h"

namespace vek::preview {
namespace {

void ReportBadInput(std::ostream& err, std::string_view message) {
  err << kProgramName << ": " << message << "\n"
      << "Run '" << kProgramName << " --help' for the options.\n";
}

// What CLI11 found of each row: the option it made, and the text of a value or a flag's value.
struct Found {
  CLI::Option* option = nullptr;
  std::string text;
  bool flag = false;
};

// The options of the table, read from the command line by CLI11 and checked by their rows. Only
// the first bad value is reported.
class OptionReader {
 public:
  explicit OptionReader(std::ostream& err) : err_(err), rows_(OptionRows()), found_(rows_.size()) {}

  // Adds every row to `app`, in the table's order, which --help keeps.
  void AddTo(CLI::App& app) {
    for (std::size_t i = 0; i < rows_.size(); ++i) {
      const OptionRow& row = rows_[i];
      Found& found = found_[i];
      found.option = row.shape == ValueShape::kFlag ? app.add_flag(std::string(row.names), found.flag, HelpLine(row))
                                                    : app.add_option(std::string(row.names), found.text, HelpLine(row));
    }
    for (std::size_t i = 0; i < rows_.size(); ++i) {
      if (!rows_[i].excludes.empty()) {
        found_[i].option->excludes(found_[IndexOf(rows_[i].excludes)].option);
      }
    }
  }

  // After CLI11 parsed: every given option through its row, then the rules that join options.
  std::optional<PreviewOptions> Read() {
    GivenOptions given;
    std::size_t secondsRow = 0;
    for (std::size_t i = 0; i < rows_.size(); ++i) {
      const OptionRow& row = rows_[i];
      const Found& found = found_[i];
      if (found.option->count() == 0) {
        continue;
      }
      if (row.shape == ValueShape::kFlag) {
        row.store(given, found.flag);
      } else if (const auto value = ParseValue(row, found.text)) {
        row.store(given, *value);
        secondsRow = row.shape == ValueShape::kSeconds ? i : secondsRow;
      } else {
        RefuseValue(i);
      }
    }
    PreviewOptions& options = given.options;
    // A length in seconds is a number of frames at --fps, known now.
    if (given.seconds) {
      if (const auto frames = FramesForSeconds(*given.seconds, options.fps)) {
        options.frames = frames;
      } else {
        RefuseValue(secondsRow);
      }
    }
    ChooseOutput(given);
    if (options.output != OutputKind::kWindow && !options.frames) {
      options.frames = FramesForSeconds(kDefaultExportSeconds, options.fps);
    }
    if (!ok_) {
      return std::nullopt;
    }
    return options;
  }

 private:
  // The row of an option the table has (option_table.cpp checks the names it refers to).
  std::size_t IndexOf(std::string_view name) const {
    const auto row = std::find_if(rows_.begin(), rows_.end(), [name](const OptionRow& r) { return r.Name() == name; });
    return static_cast<std::size_t>(row - rows_.begin());
  }

  void Fail(std::string_view option, const std::string& message) {
    if (ok_) {
      ReportBadInput(err_, std::string(option) + ": " + message);
    }
    ok_ = false;
  }

  void RefuseValue(std::size_t row) { Fail(rows_[row].Name(), "'" + found_[row].text + "' " + Complaint(rows_[row])); }

  // --window, or what --out names.
  void ChooseOutput(GivenOptions& given) {
    PreviewOptions& options = given.options;
    if (given.window) {
      options.output = OutputKind::kWindow;
      return;
    }
    if (!given.out) {
      Fail("--out", "nothing to do; give --out FILE, --out - (Y4M on standard output) or --window");
      return;
    }
    const std::string& out = *given.out;
    const auto kind = OutputKindOf(out);
    if (!kind) {
      Fail("--out", "'" + out + "'" +
                        " names no output kind; give NAME.gif, DIR/%04d.png, NAME.y4m or - for Y4M on "
                        "standard output");
    } else if (*kind == OutputKind::kPngSequence && !FrameNamePattern::Parse(out)) {
      Fail("--out", "'" + out + "'" +
                        " needs one frame number in its name, like frames/%04d.png (write %% for a percent "
                        "sign)");
    } else if (*kind == OutputKind::kPngSequence && !FrameNamePattern::Parse(out)->SplitFolder()) {
      Fail("--out", "'" + out + "'" +
                        " puts the frame number in a folder's name; the frames go into one folder, like "
                        "frames/%04d.png");
    } else {
      options.output = *kind;
      options.outPath = out;
    }
  }

  std::ostream& err_;
  std::span<const OptionRow> rows_;
  std::vector<Found> found_;
  bool ok_ = true;
};

}  // namespace

ParseOutcome ParseCommandLine(int argc, const char* const* argv, std::ostream& out, std::ostream& err) {
  CLI::App app{kDescriptionText, kProgramName};
  app.footer(std::string(kOutputsText) + kWindowKeysHelp + kExitStatusText);
  app.set_version_flag("--version", std::string(kProgramName) + " " + kVersion);
  OptionReader reader(err);
  reader.AddTo(app);

  try {
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp&) {
    out << app.help();
    return {std::nullopt, kExitSuccess};
  } catch (const CLI::CallForVersion& version) {
    out << version.what() << "\n";
    return {std::nullopt, kExitSuccess};
  } catch (const CLI::ParseError& error) {
    ReportBadInput(err, error.what());
    return {std::nullopt, kExitBadInput};
  }

  auto options = reader.Read();
  if (!options) {
    return {std::nullopt, kExitBadInput};
  }
  return {options, kExitSuccess};
}

}  // namespace vek::preview
