#include "tools/preview/cli/option_table.h"

#include <type_traits>

#include "engine/speed.h"
#include "host/color_text.h"

namespace vek::preview {
namespace {

constexpr std::string_view kRangeMark = "{range}";

// The type of a field's value: T of std::optional<T>, otherwise the field's own.
template <typename Field>
struct ValueOf {
  using Type = Field;
};
template <typename T>
struct ValueOf<std::optional<T>> {
  using Type = T;
};

template <typename Field>
Field& FieldOf(GivenOptions& given, Field PreviewOptions::*field) {
  return given.options.*field;
}
template <typename Field>
Field& FieldOf(GivenOptions& given, Field GivenOptions::*field) {
  return given.*field;
}

// Stores a checked value in a field of the options, or of what decides them together.
template <auto Field>
void Into(GivenOptions& given, const OptionValue& value) {
  auto& field = FieldOf(given, Field);
  using Value = typename ValueOf<std::remove_reference_t<decltype(field)>>::Type;
  if constexpr (std::is_integral_v<Value> && !std::is_same_v<Value, bool>) {
    field = static_cast<Value>(std::get<std::int64_t>(value));  // the row's range fits the field
  } else {
    field = std::get<Value>(value);
  }
}

constexpr OptionRow kOptionRows[] = {
    {.names = "--seed",
     .shape = ValueShape::kWholeNumber,
     .help = "Random seed, {range} [default: the time in seconds]",
     .noun = "seed",
     .range = {0, kMaxSeed},
     .store = Into<&PreviewOptions::seed>},
    {.names = "--size",
     .shape = ValueShape::kSize,
     .help = "Frame size WIDTHxHEIGHT, each {range} [default: 640x480]",
     .noun = "frame size",
     .range = {1, kMaxPreviewSide},
     .example = "640x480",
     .store = Into<&PreviewOptions::size>},
    {.names = "--frames",
     .shape = ValueShape::kWholeNumber,
     .help = "Number of frames [default: 5 seconds' worth]",
     .noun = "frame count",
     .range = {1, kMaxFrames},
     .excludes = "--seconds",
     .store = Into<&PreviewOptions::frames>},
    {.names = "--seconds",
     .shape = ValueShape::kSeconds,
     .help = "Length in seconds at --fps",
     .noun = "length",
     .range = {1, kMaxFrames},
     .store = Into<&GivenOptions::seconds>},
    {.names = "--fps",
     .shape = ValueShape::kWholeNumber,
     .help = "Frames per second, {range} [default: 60]",
     .noun = "frame rate",
     .range = {1, kMaxFps},
     .store = Into<&PreviewOptions::fps>},
    {.names = "--host-fps",
     .shape = ValueShape::kWholeNumber,
     .help = "The host's frames per second, whose timeline --fps samples, {range} [default: 60]",
     .noun = "frame rate",
     .range = {1, kMaxFps},
     .store = Into<&PreviewOptions::hostFps>},
    {.names = "--speed",
     .shape = ValueShape::kWholeNumber,
     .help = "Morph speed, {range} [default: 6, or the settings file's]",
     .noun = "speed",
     .range = {kMinSpeed, kMaxSpeed},
     .store = Into<&PreviewOptions::speed>},
    {.names = "--color",
     .shape = ValueShape::kColour,
     .help = "Drawing colour #RRGGBB, RRGGBB or 0xRRGGBB [default: #FFFFFF]",
     .noun = "colour",
     .example = "#FF8000",
     .store = Into<&PreviewOptions::color>},
    {.names = "--background",
     .shape = ValueShape::kColour,
     .help = "Background colour #RRGGBB, RRGGBB or 0xRRGGBB [default: #000000]",
     .noun = "colour",
     .example = "#000000",
     .store = Into<&PreviewOptions::background>},
    {.names = "--fade",
     .shape = ValueShape::kFlag,
     .help = "Let old frames fade out instead of clearing each frame",
     .store = Into<&PreviewOptions::fade>},
    {.names = "--settings",
     .shape = ValueShape::kFile,
     .help = "Start from this 12-byte settings blob, as the host stores it",
     .store = Into<&PreviewOptions::settingsPath>},
    {.names = "--save-settings",
     .shape = ValueShape::kFile,
     .help = "Write the effect's settings blob here at the end",
     .store = Into<&PreviewOptions::saveSettingsPath>},
    {.names = "--out",
     .shape = ValueShape::kOutput,
     .help = "Export to FILE.gif, DIR/%04d.png, FILE.y4m or - (Y4M)",
     .excludes = "--window",
     .store = Into<&GivenOptions::out>},
    {.names = "--window",
     .shape = ValueShape::kFlag,
     .help = "Show the effect in a window (keys below)",
     .store = Into<&GivenOptions::window>},
    {.names = "--force",
     .shape = ValueShape::kFlag,
     .help = "Replace output files that exist already",
     .store = Into<&PreviewOptions::force>},
    {.names = "--threads",
     .shape = ValueShape::kWholeNumber,
     .help = "Threads that encode frames, {range} [default: one per core]",
     .noun = "thread count",
     .range = {1, kMaxThreads},
     .store = Into<&PreviewOptions::threads>},
    {.names = "--png-level",
     .shape = ValueShape::kWholeNumber,
     .help = "PNG zlib level, {range}: higher is smaller and slower [default: 1]",
     .noun = "zlib level",
     .range = {0, kMaxPngLevel},
     .store = Into<&PreviewOptions::pngLevel>},
};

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
      named += other.Name() == row.Name() ? std::size_t{1} : std::size_t{0};
    }
    if (row.store == nullptr || named != 1 || (!row.excludes.empty() && !IsRowName(row.excludes))) {
      return false;
    }
  }
  return true;
}
static_assert(RowsAreWhole(), "an option without a store, a name given twice, or an exclusion of no option");

template <typename Parsed>
std::optional<OptionValue> ValueOfParsed(const std::optional<Parsed>& parsed) {
  if (!parsed) {
    return std::nullopt;
  }
  return OptionValue(*parsed);
}

}  // namespace

std::span<const OptionRow> OptionRows() { return kOptionRows; }

std::optional<OptionValue> ParseValue(const OptionRow& row, std::string_view text) {
  switch (row.shape) {
    case ValueShape::kFlag:
      break;
    case ValueShape::kWholeNumber:
      return ValueOfParsed(ParseWholeNumber<std::int64_t>(text, row.range.lowest, row.range.highest));
    case ValueShape::kSeconds:
      return ValueOfParsed(ParseSeconds(text));
    case ValueShape::kSize:
      return ValueOfParsed(ParseSize(text));
    case ValueShape::kColour:
      return ValueOfParsed(host::ParseColorText(text));
    case ValueShape::kFile:
    case ValueShape::kOutput:
      return OptionValue(std::string(text));
  }
  return std::nullopt;
}

std::string Complaint(const OptionRow& row) {
  const std::string lowest = std::to_string(row.range.lowest);
  const std::string highest = std::to_string(row.range.highest);
  std::string asked;
  switch (row.shape) {
    case ValueShape::kWholeNumber:
      asked = "a whole number from " + lowest + " to " + highest;
      break;
    case ValueShape::kSeconds:
      asked = "seconds above 0 and at most " + highest + " frames long";
      break;
    case ValueShape::kSize:
      asked = "WIDTHxHEIGHT, each from " + lowest + " to " + highest;
      break;
    case ValueShape::kColour:
      asked = "#RRGGBB or 0xRRGGBB";
      break;
    case ValueShape::kFlag:
    case ValueShape::kFile:
    case ValueShape::kOutput:
      break;  // every value passes: the run checks the file, the output is checked with --window
  }
  std::string complaint = "is not a " + std::string(row.noun) + "; give " + asked;
  if (!row.example.empty()) {
    complaint += ", like " + std::string(row.example);
  }
  return complaint;
}

std::string HelpLine(const OptionRow& row) {
  std::string line(row.help);
  if (const std::size_t mark = line.find(kRangeMark); mark != std::string::npos) {
    line.replace(mark, kRangeMark.size(), std::to_string(row.range.lowest) + ".." + std::to_string(row.range.highest));
  }
  return line;
}

}  // namespace vek::preview
