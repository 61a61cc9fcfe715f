#include "tools/preview/cli/command_line.h"

#include <unistd.h>

#include <CLI/CLI.hpp>

#include <algorithm>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "tools/preview/base/frame_name.h"
#include "tools/preview/base/program.h"
#include "tools/preview/base/terminal.h"
#include "tools/preview/cli/help_text.h"
#include "tools/preview/cli/nearest_name.h"
#include "tools/preview/cli/option_table.h"

namespace vek::preview {
namespace {

void ReportBadInput(std::ostream& err, std::string_view message) {
  err << kProgramName << ": " << message << "\n"
      << "Run '" << kProgramName << " --help' for the options.\n";
}

// What CLI11 answers itself: help and version.
constexpr std::string_view kHelpNames = "-h,--help";
constexpr std::string_view kVersionName = "--version";
constexpr std::string_view kEndOfOptions = "--";
constexpr char kValueSign = '=';

// Each name of a comma-separated list ("--color,--colour").
std::vector<std::string_view> SplitNames(std::string_view names) {
  std::vector<std::string_view> split;
  while (!names.empty()) {
    const std::size_t comma = names.find(',');
    split.push_back(names.substr(0, comma));
    names = comma == std::string_view::npos ? std::string_view() : names.substr(comma + 1);
  }
  return split;
}

// Every name the command line knows, the table's and CLI11's own, in the table's order.
std::vector<std::string_view> KnownNames() {
  std::vector<std::string_view> names;
  for (const OptionRow& row : OptionRows()) {
    for (const std::string_view name : SplitNames(row.names)) names.push_back(name);
  }
  for (const std::string_view name : SplitNames(kHelpNames)) names.push_back(name);
  names.push_back(kVersionName);
  return names;
}

bool IsKnownName(std::string_view text) {
  const std::vector<std::string_view> names = KnownNames();
  return std::find(names.begin(), names.end(), text) != names.end();
}

std::string Times(std::size_t count) { return count == 2 ? "twice" : std::to_string(count) + " times"; }

// What CLI11 found of each row: the option it made, and the text of a value or a flag's value.
struct Found {
  CLI::Option* option = nullptr;
  std::string text;
  bool flag = false;
};

// The options of the table, read from the command line by CLI11 and checked by their rows. Only
// the first mistake is reported, in the user's words where CLI11 has its own.
class OptionReader {
 public:
  explicit OptionReader(std::ostream& err) : err_(err), rows_(OptionRows()), found_(rows_.size()) {}

  // Adds every row to `app`, in the table's order. Every option may be given more than once as
  // far as CLI11 is concerned, so that Read can name the repeated one.
  void AddTo(CLI::App& app) {
    for (std::size_t i = 0; i < rows_.size(); ++i) {
      const OptionRow& row = rows_[i];
      Found& found = found_[i];
      found.option = row.shape == ValueShape::kFlag ? app.add_flag(std::string(row.names), found.flag, HelpLine(row))
                                                    : app.add_option(std::string(row.names), found.text, HelpLine(row));
      found.option->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
    }
  }

  // CLI11's complaint about an option it could not give a value, "--seed: 1 required TEXT
  // missing", told in the table's words; any other complaint as CLI11 puts it.
  void ReportParseError(const CLI::ParseError& error) {
    const std::string_view what = error.what();
    const std::string_view name = what.substr(0, what.find(':'));
    const bool mismatch = dynamic_cast<const CLI::ArgumentMismatch*>(&error) != nullptr;
    for (const OptionRow& row : rows_) {
      const std::vector<std::string_view> names = SplitNames(row.names);
      if (mismatch && row.shape != ValueShape::kFlag && std::find(names.begin(), names.end(), name) != names.end()) {
        Fail(NeedsAValue(row));
        return;
      }
    }
    Fail(std::string(what));
  }

  // Arguments that no option took, in order: the first is reported, as an unknown option with the
  // nearest known one, or as a value without its option (with --out for what names an output).
  void ReportStray(const std::vector<std::string>& remaining) {
    for (const std::string& argument : remaining) {
      if (argument == kEndOfOptions) {
        continue;  // what follows it is no option either, and is reported as such
      }
      if (argument.size() > 1 && argument.front() == '-') {
        const std::string_view typed = std::string_view(argument).substr(0, argument.find(kValueSign));
        const auto nearest = NearestName(typed, KnownNames());
        Fail("unknown option " + std::string(typed) +
             (nearest ? "; did you mean " + std::string(*nearest) + "?" : std::string()));
      } else if (OutputKindOf(argument)) {
        Fail("'" + argument + "' is not an option; to export to it, give --out " + argument);
      } else {
        Fail("'" + argument + "' is not an option; a value goes after its option, like --seed 7");
      }
      return;
    }
  }

  // After CLI11 parsed: every given option through its row, then the rules that join options.
  std::optional<PreviewOptions> Read() {
    GivenOptions given;
    std::size_t secondsRow = 0;
    for (std::size_t i = 0; i < rows_.size(); ++i) {
      const OptionRow& row = rows_[i];
      const Found& found = found_[i];
      const std::size_t count = found.option->count();
      if (count == 0) {
        continue;
      }
      if (count > 1) {
        Fail(std::string(row.Name()) + " given " + Times(count) + "; give it once");
      } else if (!row.excludes.empty() && found_[IndexOf(row.excludes)].option->count() > 0) {
        Fail("give " + std::string(row.Name()) + " or " + std::string(row.excludes) + ", not both");
      } else if (row.shape == ValueShape::kFlag) {
        row.store(given, found.flag);
      } else if (IsKnownName(found.text.substr(0, found.text.find(kValueSign)))) {
        Fail(NeedsAValue(row) + "; " + found.text + " is an option");  // CLI11 took the next option for a value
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
    CheckTransparency(options);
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

  static std::string NeedsAValue(const OptionRow& row) {
    return std::string(row.Name()) + " needs a value (" + std::string(ShapeName(row.shape)) + "), like " +
           std::string(row.Name()) + " " + std::string(row.example);
  }

  void Fail(const std::string& message) {
    if (ok_) {
      ReportBadInput(err_, message);
    }
    ok_ = false;
  }

  void Fail(std::string_view option, const std::string& message) { Fail(std::string(option) + ": " + message); }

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

  // A transparent background needs an output with alpha; a fade over it, an output with partial
  // alpha.
  void CheckTransparency(const PreviewOptions& options) {
    if (!options.background.transparent) {
      return;
    }
    if (options.output == OutputKind::kWindow || options.output == OutputKind::kY4mFile ||
        options.output == OutputKind::kY4mStdout) {
      Fail("--background", "transparent needs an output with alpha, NAME.gif or DIR/%04d.png; Y4M and the "
                           "window have none, so give them a colour");
    } else if (options.output == OutputKind::kGif && options.fade) {
      Fail("--background", "transparent with --fade needs PNG frames (DIR/%04d.png): a GIF has one transparent "
                           "colour and no partial alpha for the fading trail");
    }
  }

  std::ostream& err_;
  std::span<const OptionRow> rows_;
  std::vector<Found> found_;
  bool ok_ = true;
};

}  // namespace

ParseOutcome ParseCommandLine(int argc, const char* const* argv, std::ostream& out, std::ostream& err) {
  CLI::App app{kDescription, kProgramName};
  app.set_help_flag(std::string(kHelpNames));
  app.set_version_flag(std::string(kVersionName), std::string(kProgramName) + " " + kVersion);
  app.allow_extras();  // unknown options and stray values are reported here, in the tool's words
  OptionReader reader(err);
  reader.AddTo(app);

  try {
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp&) {
    out << HelpText(TerminalColumns(STDOUT_FILENO).value_or(kDefaultColumns));
    return {std::nullopt, kExitSuccess};
  } catch (const CLI::CallForVersion& version) {
    out << version.what() << "\n";
    return {std::nullopt, kExitSuccess};
  } catch (const CLI::ParseError& error) {
    reader.ReportParseError(error);
    return {std::nullopt, kExitBadInput};
  }

  reader.ReportStray(app.remaining());
  auto options = reader.Read();
  if (!options) {
    return {std::nullopt, kExitBadInput};
  }
  return {options, kExitSuccess};
}

}  // namespace vek::preview
