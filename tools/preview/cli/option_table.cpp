/*
 * Holds the one table of options and everything derived from a row: its parser, help line,
 * synopsis and complaint. The command line reader registers each row, has ParseValue turn the
 * typed text into an OptionValue, and passes that to the row's store, an instance of Into that
 * knows the field. When parsing fails, Complaint words the refusal from the same row. Help and
 * manual page read the same rows, so a new option is mostly a new row; a new value shape needs a
 * case in each switch below.
 */
#include "tools/preview/cli/option_table.h"

#include <type_traits>

#include "engine/speed.h"
#include "host/color_text.h"

namespace vek::preview {
namespace {

// Stands in a row's help for the limits in its range, so that the numbers are written once;
// HelpLine fills it in.
constexpr std::string_view kRangeMark = "{range}";
constexpr char kColourForms[] = "#RRGGBB, RRGGBB, #RGB, 0xRRGGBB or a colour name as ffmpeg takes them";

// "1 to 1000": the frame rates every front end takes.
std::string RateRangeText() {
  // Prints the numerators alone, which is right only while both limits are whole rates, with a
  // denominator of 1.
  return std::to_string(host::kLowestFrameRate.Numerator()) + " to " +
         std::to_string(host::kHighestFrameRate.Numerator());
}

// The type of a field's value: T of std::optional<T>, otherwise the field's own.
template <typename Field>
struct ValueOf {
  using Type = Field;
};
// Unwraps the optional, since the parsed value holds a plain T whether or not the field can be
// empty.
template <typename T>
struct ValueOf<std::optional<T>> {
  using Type = T;
};

// The class in the member pointer's type picks the overload, so a row names a field of either
// struct in the same way and Into needs no case for it.
template <typename Field>
Field& FieldOf(GivenOptions& given, Field PreviewOptions::*field) {
  return given.options.*field;
}
template <typename Field>
Field& FieldOf(GivenOptions& given, Field GivenOptions::*field) {
  // Fields of GivenOptions itself wait for Read to settle them: seconds become frames once --fps
  // is known, and out and window together choose the output.
  return given.*field;
}

// Stores a checked value in a field of the options, or of what decides them together.
template <auto Field>
void Into(GivenOptions& given, const OptionValue& value) {
  // A reference to the field itself. Where that is an optional, the assignment below also marks it
  // as given, which is how Read tells that --frames was left out.
  auto& field = FieldOf(given, Field);
  using Value = typename ValueOf<std::remove_reference_t<decltype(field)>>::Type;
  // Whole numbers of any width travel as int64_t and are narrowed here. A bool is integral too but
  // travels as itself, so it takes the other branch.
  if constexpr (std::is_integral_v<Value> && !std::is_same_v<Value, bool>) {
    field = static_cast<Value>(std::get<std::int64_t>(value));  // the row's range fits the field
  } else {
    // The shape's parser must yield exactly the field's type: std::get throws when the value holds
    // another alternative.
    field = std::get<Value>(value);
  }
}

// The order of the rows is the order in --help and the manual page. An exclusion stands on one row
// of a pair, which is enough: Read checks it after all options are parsed, whichever was typed
// first. The parser is handed the range for whole numbers alone; for --size it only feeds the
// texts and must be kept in step with ParseSize, and for --seconds it counts frames, not seconds.
// A whole-number range must also fit the field it is stored in, because Into casts without a
// check.
constexpr OptionRow kOptionRows[] = {
    {.names = "--seed",
     .shape = ValueShape::kWholeNumber,
     .help = "Random seed, {range} [default: the time in seconds, printed]",
     .noun = "seed",
     .range = {0, kMaxSeed},
     .example = "7",
     .store = Into<&PreviewOptions::seed>},
    {.names = "--size",
     .shape = ValueShape::kSize,
     .help = "Frame size, each side {range} [default: 640x480]",
     .noun = "frame size",
     .range = {1, kMaxPreviewSide},
     .example = "640x480",
     .store = Into<&PreviewOptions::size>},
    {.names = "--frames",
     .shape = ValueShape::kWholeNumber,
     .help = "Length in frames, {range} [default: 5 seconds' worth]",
     .noun = "frame count",
     .range = {1, kMaxFrames},
     .example = "300",
     .excludes = "--seconds",
     .store = Into<&PreviewOptions::frames>},
    {.names = "--seconds",
     .shape = ValueShape::kSeconds,
     .help = "Length in seconds at --fps",
     .noun = "length",
     .range = {1, kMaxFrames},
     .example = "2.5",
     .store = Into<&GivenOptions::seconds>},
    {.names = "--fps",
     .shape = ValueShape::kRate,
     .help = "Frames per second of the output [default: 60]",
     .noun = "frame rate",
     .example = "30000/1001",
     .store = Into<&PreviewOptions::fps>},
    {.names = "--host-fps",
     .shape = ValueShape::kRate,
     .help = "Frames per second of the host whose timeline the output shows: the morph moves one step per "
             "host frame, and each output frame shows the host frame nearest its time [default: 60]",
     .noun = "frame rate",
     .example = "30000/1001",
     .store = Into<&PreviewOptions::hostFps>},
    {.names = "--speed",
     .shape = ValueShape::kWholeNumber,
     .help = "Morph speed, {range} [default: 6, or the settings file's]",
     .noun = "speed",
     .range = {kMinSpeed, kMaxSpeed},
     .example = "6",
     .store = Into<&PreviewOptions::speed>},
    {.names = "--color,--colour",
     .shape = ValueShape::kColour,
     .help = "Drawing colour [default: white, or the settings file's]",
     .noun = "colour",
     .example = "#FF8000",
     .store = Into<&PreviewOptions::color>},
    {.names = "--background",
     .shape = ValueShape::kBackground,
     .help = "What frames are cleared (or fade) to; transparent gives PNG frames an alpha channel and GIFs a "
             "transparent colour, the fractal opaque in its colour [default: black]",
     .noun = "background",
     .example = "navy",
     .store = Into<&PreviewOptions::background>},
    {.names = "--fade",
     .shape = ValueShape::kFlag,
     .help = "Let old frames fade out, 1/8 closer to the background per host frame, instead of clearing",
     .store = Into<&PreviewOptions::fade>},
    {.names = "--settings",
     .shape = ValueShape::kFile,
     .help = "Start from this 12-byte settings blob, exactly as the host stores it",
     .example = "preset.bin",
     .store = Into<&PreviewOptions::settingsPath>},
    {.names = "--save-settings",
     .shape = ValueShape::kFile,
     .help = "Write the effect's settings blob here at the end",
     .example = "preset.bin",
     .store = Into<&PreviewOptions::saveSettingsPath>},
    {.names = "--out",
     .shape = ValueShape::kOutput,
     .help = "Export to OUTPUT: NAME.gif, DIR/%04d.png, NAME.y4m, or - for Y4M on standard output",
     .example = "vek.gif",
     .excludes = "--window",
     .store = Into<&GivenOptions::out>},
    {.names = "--window",
     .shape = ValueShape::kFlag,
     .help = "Show the effect in a live window (keys below)",
     .store = Into<&GivenOptions::window>},
    {.names = "--force",
     .shape = ValueShape::kFlag,
     .help = "Replace output files that exist already",
     .store = Into<&PreviewOptions::force>},
    {.names = "--quiet",
     .shape = ValueShape::kFlag,
     .help = "No progress bar while exporting and no summary after it (shown only on a terminal)",
     .store = Into<&PreviewOptions::quiet>},
    {.names = "--threads",
     .shape = ValueShape::kWholeNumber,
     .help = "Threads that encode frames, {range}; the output is the same bytes for any count [default: one "
             "per core]",
     .noun = "thread count",
     .range = {1, kMaxThreads},
     .example = "4",
     .store = Into<&PreviewOptions::threads>},
    {.names = "--png-level",
     .shape = ValueShape::kWholeNumber,
     .help = "zlib level of PNG frames, {range}: 0 stores, higher levels make smaller files more slowly "
             "[default: 1]",
     .noun = "zlib level",
     .range = {0, kMaxPngLevel},
     .example = "1",
     .store = Into<&PreviewOptions::pngLevel>},
};

// Compares with Name(), so an exclusion has to use the name that Name() gives, not another
// spelling from the list.
constexpr bool IsRowName(std::string_view name) {
  for (const OptionRow& row : kOptionRows) {
    if (row.Name() == name) {
      return true;
    }
  }
  return false;
}

// Every row stores its value, has a name of its own and excludes only options of the table.
constexpr bool RowsAreWhole() {
  for (const OptionRow& row : kOptionRows) {
    std::size_t named = 0;
    for (const OptionRow& other : kOptionRows) {
      // The inner loop meets the row itself as well, so a unique name counts exactly one.
      named += other.Name() == row.Name() ? std::size_t{1} : std::size_t{0};
    }
    if (row.store == nullptr || named != 1 || (!row.excludes.empty() && !IsRowName(row.excludes))) {
      return false;
    }
  }
  return true;
}
// Checked while compiling, because the reader relies on it: it calls store without a null test and
// uses the index of an excluded row without asking whether it was found.
static_assert(RowsAreWhole(), "an option without a store, a name given twice, or an exclusion of no option");

// Carries a parser's result over to the common variant: nothing stays nothing, and a value selects
// the alternative of its own type, the one Into asks for later.
template <typename Parsed>
std::optional<OptionValue> ValueOfParsed(const std::optional<Parsed>& parsed) {
  if (!parsed) {
    return std::nullopt;
  }
  return OptionValue(*parsed);
}

}  // namespace

// The span views a table with static storage, so callers may keep it, as the option reader does.
std::span<const OptionRow> OptionRows() { return kOptionRows; }

// Returns nothing for text the shape does not accept; the caller then reports it through
// Complaint. With no default in the switch, compilers that warn about unhandled enumerators point
// here when a shape is added.
std::optional<OptionValue> ParseValue(const OptionRow& row, std::string_view text) {
  switch (row.shape) {
    case ValueShape::kFlag:
      // Flags have no text to parse. Read stores them before it gets this far.
      break;
    case ValueShape::kWholeNumber:
      return ValueOfParsed(ParseWholeNumber<std::int64_t>(text, row.range.lowest, row.range.highest));
    case ValueShape::kSeconds:
      // Checks the text alone. Whether the length gives an allowed number of frames depends on
      // --fps, so Read decides that after all rows are stored.
      return ValueOfParsed(ParseSeconds(text));
    case ValueShape::kSize:
      return ValueOfParsed(ParseSize(text));
    case ValueShape::kRate:
      return ValueOfParsed(ParseRate(text));
    case ValueShape::kColour:
      return ValueOfParsed(host::ParseColorText(text));
    case ValueShape::kBackground:
      return ValueOfParsed(ParseBackground(text));
    case ValueShape::kFile:
    case ValueShape::kOutput:
      // Takes any text; what an output name means is worked out later, in ChooseOutput.
      return OptionValue(std::string(text));
  }
  return std::nullopt;
}

// The placeholder for a value in the synopsis, the list of values and the "needs a value" message.
// An empty name means that the option takes none, and callers then leave out the space before it
// too.
std::string_view ShapeName(ValueShape shape) {
  switch (shape) {
    case ValueShape::kFlag:
      return "";
    case ValueShape::kWholeNumber:
      return "N";
    case ValueShape::kSeconds:
      return "SECONDS";
    case ValueShape::kSize:
      return "WxH";
    case ValueShape::kRate:
      return "RATE";
    case ValueShape::kColour:
      return "COLOUR";
    case ValueShape::kBackground:
      return "BACKGROUND";
    case ValueShape::kFile:
      return "FILE";
    case ValueShape::kOutput:
      return "OUTPUT";
  }
  return "";
}

// Explains a shape once for all options that share it, so limits that differ between rows are left
// to their help lines. The frame rates can be named here because their limits are the same for
// every rate option.
std::string ShapeMeaning(ValueShape shape) {
  switch (shape) {
    case ValueShape::kFlag:
      break;
    case ValueShape::kWholeNumber:
      return "a whole number in the option's range, in digits alone";
    case ValueShape::kSeconds:
      return "a decimal number above 0, like 2.5";
    case ValueShape::kSize:
      return "width x height in pixels, like 640x480";
    case ValueShape::kRate:
      return "frames a second from " + RateRangeText() +
             ": a whole number, a decimal or a fraction, like 30, 29.97 or 30000/1001";
    case ValueShape::kColour:
      return std::string(kColourForms) + ", like #FF8000, #F80 or orange";
    case ValueShape::kBackground:
      return "a COLOUR, or transparent: PNG frames with alpha 0 there (with --fade the trail thins in alpha, "
             "its colour kept) or a GIF's transparent colour (without --fade); Y4M and the window have no alpha";
    case ValueShape::kFile:
      return "a file name";
    case ValueShape::kOutput:
      return "where the frames go, by its name (Outputs, below)";
  }
  return "";
}

std::string OptionRow::Synopsis() const {
  std::string synopsis;
  // Widens each comma for reading: "--color,--colour" becomes "--color, --colour COLOUR".
  for (const char c : names) {
    synopsis += c;
    if (c == ',') synopsis += ' ';
  }
  if (const std::string_view shapeName = ShapeName(shape); !shapeName.empty()) {
    synopsis.append(" ").append(shapeName);
  }
  return synopsis;
}

// Gives only the end of a sentence; RefuseValue puts the option and the quoted text in front. For
// "--seed x" the user reads: --seed: 'x' is not a seed; give a whole number from 0 to the highest
// seed, like 7.
std::string Complaint(const OptionRow& row) {
  const std::string lowest = std::to_string(row.range.lowest);
  const std::string highest = std::to_string(row.range.highest);
  std::string asked;
  switch (row.shape) {
    case ValueShape::kWholeNumber:
      asked = "a whole number from " + lowest + " to " + highest;
      break;
    case ValueShape::kSeconds:
      // The limit is in frames because the longest time depends on the rate. The same words serve
      // text that is no number and a length that Read could not turn into frames.
      asked = "seconds above 0 and at most " + highest + " frames long";
      break;
    case ValueShape::kSize:
      asked = "WIDTHxHEIGHT, each from " + lowest + " to " + highest;
      break;
    case ValueShape::kRate:
      asked = "frames a second from " + RateRangeText() + " (whole, decimal or a fraction of whole numbers)";
      break;
    case ValueShape::kColour:
      asked = kColourForms;
      break;
    case ValueShape::kBackground:
      asked = std::string(kTransparentText) + " or " + kColourForms;
      break;
    case ValueShape::kFlag:
    case ValueShape::kFile:
    case ValueShape::kOutput:
      break;  // every value passes: the run checks the file, the output is checked with --window
  }
  // Uses the row's noun, so a shape whose values can be refused needs one in its row.
  std::string complaint = "is not a " + std::string(row.noun) + "; give " + asked;
  if (!row.example.empty()) {
    complaint += ", like " + std::string(row.example);
  }
  return complaint;
}

std::string HelpLine(const OptionRow& row) {
  std::string line(row.help);
  // Replaces the first mark only, with limits like "1..9" for a range from 1 to 9; help without a
  // mark stays as written. This is plain text replacement, so the %04d in the help of --out comes
  // through untouched.
  if (const std::size_t mark = line.find(kRangeMark); mark != std::string::npos) {
    line.replace(mark, kRangeMark.size(), std::to_string(row.range.lowest) + ".." + std::to_string(row.range.highest));
  }
  return line;
}

}  // namespace vek::preview
