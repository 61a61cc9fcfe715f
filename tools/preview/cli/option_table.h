// The options of vek-preview, one row each: the names, the shape of the value, the line in
// --help, the check the value must pass and where it goes. The command line is parsed from these
// rows (command_line.cpp), and --help and the manual page are printed from them (help_text.cpp,
// manual_page.cpp), so an option is added, renamed or described in its row alone.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>

#include "host/frame_rate.h"
#include "tools/preview/base/frame_size.h"
#include "tools/preview/cli/options.h"

namespace vek::preview {

// What the rows store: the options, and the values that decide an option together with another
// once every row is read (--seconds counts frames at --fps; --out and --window choose the output).
struct GivenOptions {
  PreviewOptions options;
  std::optional<double> seconds;
  std::optional<std::string> out;
  bool window = false;
};

// What an option's value looks like: its check, and what a wrong one is told.
enum class ValueShape {
  kFlag,         // no value
  kWholeNumber,  // within the row's range
  kSeconds,      // above 0, and a whole number of frames at --fps within the row's range
  kSize,         // WIDTHxHEIGHT, each side within the row's range
  kRate,         // frames a second as the host layer reads rates, in terms that fit 32 bits
  kColour,       // a colour as the host layer's colour text gives it
  kBackground,   // a colour, or transparent
  kFile,         // a file name, as it is
  kOutput,       // what --out names, as it is: checked with --window once every row is read
};

// The word --help and the manual page show for a value of the shape ("N", "WxH", "COLOUR"), and
// what such a value is; empty for a flag.
std::string_view ShapeName(ValueShape shape);
std::string ShapeMeaning(ValueShape shape);

// A value that passed its check: a flag's, a whole number, seconds, a size, a rate, a colour, a
// background or a text.
using OptionValue =
    std::variant<bool, std::int64_t, double, FrameSize, host::FrameRate, Color, BackgroundChoice, std::string>;

struct OptionRange {
  std::int64_t lowest = 0;
  std::int64_t highest = 0;
};

struct OptionRow {
  std::string_view names;  // as CLI11 takes them, "--seed" or "--color,--colour"; the first is the name
  ValueShape shape = ValueShape::kFlag;
  std::string_view help;           // the line in --help; "{range}" stands for "lowest..highest"
  std::string_view noun = {};      // what a wrong value is not: "'0' is not a frame rate"
  OptionRange range = {};          // of a whole number, a side, or the frames of a length
  std::string_view example = {};   // a value that passes, shown with a wrong one
  std::string_view excludes = {};  // the name of an option that cannot be given with this one
  void (*store)(GivenOptions& given, const OptionValue& value) = nullptr;  // where the value goes

  // The first of the names, which messages give.
  constexpr std::string_view Name() const { return names.substr(0, names.find(',')); }
  // "--color, --colour COLOUR": the names and the shape of the value, as --help shows them.
  std::string Synopsis() const;
};

// Every option, in the order --help lists them.
std::span<const OptionRow> OptionRows();

// The value of an option's text by its row, or none when the text fails the row's check. Flags
// have no text: CLI11 reads them.
std::optional<OptionValue> ParseValue(const OptionRow& row, std::string_view text);

// What a wrong value is told after "'TEXT' ", e.g. "is not a speed; give a whole number from 1 to 19".
std::string Complaint(const OptionRow& row);

// The row's line in --help.
std::string HelpLine(const OptionRow& row);

}  // namespace vek::preview
