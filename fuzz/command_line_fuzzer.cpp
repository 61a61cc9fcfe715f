// vek-preview's command line from any arguments: it never crashes or throws; it either gives
// options (and says nothing), or ends at once with a status and says why (or prints --help or
// --version). Options it gives, printed back as a command line, parse to the same options.
#include <array>
#include <cstdint>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "fuzz/fuzz_checks.h"
#include "host/color_text.h"
#include "tools/preview/base/exit_status.h"
#include "tools/preview/cli/command_line.h"
#include "tools/preview/cli/options.h"

namespace {

using vek::fuzzing::Require;
using vek::preview::PreviewOptions;

constexpr std::size_t kMaxArguments = 14;
constexpr std::size_t kMaxArgumentBytes = 40;

// Arguments people type, besides any bytes: every option, the values that pass and those just past
// the limits, and what looks like an option but is none.
constexpr std::array<const char*, 68> kWords = {
    "--seed",      "--size",       "--frames",  "--seconds",   "--fps",          "--host-fps",   "--speed",
    "--color",     "--colour",     "--background", "--fade",   "--settings",     "--save-settings", "--out",
    "--window",    "--force",      "--quiet",   "--threads",   "--png-level",    "--help",       "-h",
    "--version",   "--",           "-",         "--seed=7",    "--out=a.gif",    "--size=",      "--fade=1",
    "--fade=0",    "--col",        "-seed",     "7",           "0",              "4294967295",   "4294967296",
    "640x480",     "8192x8192",    "8193x1",    "1X1",         "300",            "100000000",    "100000001",
    "2.5",         "1e-300",       "30000/1001", "29.97",      "1000",           "1001",         "0.5",
    "19",          "20",           "#FF8000",   "#f80",        "navy",           "0xffffff",     "a.gif",
    "f/%04d.png",  "%d/f.png",     "f.PNG",     "x.y4m",       "preset.bin",     "256",          "9",
    "10",          "--out=-",      "'a.gif'",   "transparent", "TRANSPARENT"};

std::string RateText(vek::host::FrameRate rate) {
  return std::to_string(rate.Numerator()) + "/" + std::to_string(rate.Denominator());
}

// The options as a command line that asks for exactly them, each value after "=" (so that one
// starting with "-" stays a value), an empty one as an argument of its own (CLI11 takes "--name="
// for a name without a value).
std::vector<std::string> AsCommandLine(const PreviewOptions& options) {
  std::vector<std::string> line = {"vek-preview"};
  const auto value = [&line](const char* name, const std::string& text) {
    if (text.empty()) {
      line.insert(line.end(), {name, ""});
    } else {
      line.push_back(std::string(name) + "=" + text);
    }
  };
  if (options.seed) value("--seed", std::to_string(*options.seed));
  value("--size", std::to_string(options.size.width) + "x" + std::to_string(options.size.height));
  if (options.frames) value("--frames", std::to_string(*options.frames));
  value("--fps", RateText(options.fps));
  value("--host-fps", RateText(options.hostFps));
  if (options.speed) value("--speed", std::to_string(*options.speed));
  if (options.color) value("--color", vek::host::ColorText(*options.color));
  value("--background", options.background.transparent ? std::string(vek::preview::kTransparentText)
                                                        : vek::host::ColorText(options.background.color));
  if (options.fade) line.push_back("--fade");
  if (options.settingsPath) value("--settings", *options.settingsPath);
  if (options.saveSettingsPath) value("--save-settings", *options.saveSettingsPath);
  if (options.output == vek::preview::OutputKind::kWindow) {
    line.push_back("--window");
  } else {
    value("--out", options.outPath);
  }
  if (options.force) line.push_back("--force");
  if (options.quiet) line.push_back("--quiet");
  if (options.threads != 0) value("--threads", std::to_string(options.threads));
  value("--png-level", std::to_string(options.pngLevel));
  return line;
}

// The arguments for a message, each in quotes.
std::string Quoted(const std::vector<std::string>& arguments) {
  std::string text;
  for (const std::string& argument : arguments) text += "'" + argument + "' ";
  return text;
}

struct Parsed {
  vek::preview::ParseOutcome outcome;
  std::string out;
  std::string err;
};

Parsed Parse(const std::vector<std::string>& arguments) {
  std::vector<const char*> argv;
  for (const std::string& argument : arguments) argv.push_back(argument.c_str());
  argv.push_back(nullptr);
  std::ostringstream out;
  std::ostringstream err;
  auto outcome = vek::preview::ParseCommandLine(static_cast<int>(arguments.size()), argv.data(), out, err);
  return {std::move(outcome), out.str(), err.str()};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider input(data, size);
  std::vector<std::string> arguments = {"vek-preview"};
  while (arguments.size() <= kMaxArguments && input.remaining_bytes() > 0) {
    if (input.ConsumeBool()) {
      arguments.emplace_back(input.PickValueInArray(kWords));
    } else {
      arguments.push_back(input.ConsumeRandomLengthString(kMaxArgumentBytes));
    }
  }
  const Parsed parsed = Parse(arguments);
  const vek::preview::ParseOutcome& outcome = parsed.outcome;
  if (!outcome.options) {
    if (outcome.exitStatus == vek::preview::kExitSuccess) {
      Require(!parsed.out.empty() && parsed.err.empty(), "an end without options printed no help or version");
    } else {
      Require(outcome.exitStatus == vek::preview::kExitBadInput, "a refused command line ended with another status");
      Require(!parsed.err.empty(), "a refused command line said nothing");
    }
    return 0;
  }
  Require(outcome.exitStatus == vek::preview::kExitSuccess && parsed.err.empty() && parsed.out.empty(),
          "options to run with came with a message");
  const PreviewOptions& options = *outcome.options;
  Require(options.frames.has_value() || options.output == vek::preview::OutputKind::kWindow,
          "an export without a frame count");
  const std::vector<std::string> printed = AsCommandLine(options);
  const Parsed again = Parse(printed);
  if (!again.outcome.options || *again.outcome.options != options) {
    std::fprintf(stderr, "given:  %s\nprinted: %s\n%s", Quoted(arguments).c_str(), Quoted(printed).c_str(),
                 again.err.c_str());
    vek::fuzzing::Fail(again.outcome.options ? "the options printed as a command line parse to other options"
                                             : "the options printed as a command line were refused");
  }
  return 0;
}
