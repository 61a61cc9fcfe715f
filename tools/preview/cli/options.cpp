/*
 * Turns the text of option values into checked values, and works out the frame and thread counts.
 * The parsers never report an error themselves: text that fails gives an empty optional, and the
 * caller words the message. Each of them accepts the whole text or nothing, so "5s" is no length.
 */
#include "tools/preview/cli/options.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <thread>

#include "host/color_text.h"

namespace vek::preview {
namespace {

constexpr std::int64_t kLargestRateTerm = std::numeric_limits<std::int32_t>::max();

// Lowers only the text, so `ending` must be given in lower case.
bool EndsWithIgnoringCase(std::string_view text, std::string_view ending) {
  if (text.size() < ending.size()) {
    return false;
  }
  const std::string_view tail = text.substr(text.size() - ending.size());
  for (std::size_t i = 0; i < ending.size(); ++i) {
    // Through unsigned char because std::tolower is undefined for a negative char.
    const auto lower = static_cast<char>(std::tolower(static_cast<unsigned char>(tail[i])));
    if (lower != ending[i]) {
      return false;
    }
  }
  return true;
}

}  // namespace

std::optional<FrameSize> ParseSize(std::string_view text) {
  // Splits at the first cross; in "640x480x2" the second side is then "480x2", which fails as a
  // number.
  const std::size_t cross = text.find_first_of("xX");
  if (cross == std::string_view::npos) {
    return std::nullopt;
  }
  const auto width = ParseWholeNumber<std::int32_t>(text.substr(0, cross), 1, kMaxPreviewSide);
  const auto height = ParseWholeNumber<std::int32_t>(text.substr(cross + 1), 1, kMaxPreviewSide);
  if (!width || !height) {
    return std::nullopt;
  }
  return FrameSize{*width, *height};
}

std::optional<BackgroundChoice> ParseBackground(std::string_view text) {
  // Equal lengths turn the ending test into a whole-word match.
  if (text.size() == kTransparentText.size() && EndsWithIgnoringCase(text, kTransparentText)) {
    return BackgroundChoice{kDefaultBackground, true};
  }
  const std::optional<Color> color = host::ParseColorText(text);
  if (!color) {
    return std::nullopt;
  }
  return BackgroundChoice{*color, false};
}

std::optional<double> ParseSeconds(std::string_view text) {
  double seconds = 0.0;
  const char* end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, seconds);
  // std::from_chars also reads "inf" and "nan", hence the finite check.
  if (error != std::errc{} || stop != end || !std::isfinite(seconds) || seconds <= 0.0) {
    return std::nullopt;
  }
  return seconds;
}

std::optional<host::FrameRate> ParseRate(std::string_view text) {
  const std::optional<host::FrameRate> rate = host::ParseFrameRate(text);
  if (!rate || rate->Numerator() > kLargestRateTerm || rate->Denominator() > kLargestRateTerm) {
    return std::nullopt;
  }
  return rate;
}

// Never gives kWindow; a name with no known ending gives none.
std::optional<OutputKind> OutputKindOf(std::string_view out) {
  if (out == "-") {
    return OutputKind::kY4mStdout;
  }
  if (EndsWithIgnoringCase(out, ".gif")) {
    return OutputKind::kGif;
  }
  if (EndsWithIgnoringCase(out, ".y4m")) {
    return OutputKind::kY4mFile;
  }
  if (EndsWithIgnoringCase(out, ".png")) {
    return OutputKind::kPngSequence;
  }
  return std::nullopt;
}

std::optional<std::int64_t> FramesForSeconds(double seconds, host::FrameRate fps) {
  if (!std::isfinite(seconds) || seconds <= 0.0) {
    return std::nullopt;
  }
  const double frames = std::round(seconds * fps.PerSecond());
  // Compared as a double, before the cast, which is undefined for a value too large for the
  // integer.
  if (frames > static_cast<double>(kMaxFrames)) {
    return std::nullopt;
  }
  // 0.01 seconds at 30 frames a second is 0.3, rounds to 0 and becomes 1.
  return std::max<std::int64_t>(1, static_cast<std::int64_t>(frames));
}

std::int32_t EncodingThreads(std::int32_t requested) {
  if (requested > 0) {
    return requested;
  }
  const auto cores = static_cast<std::int32_t>(std::thread::hardware_concurrency());
  // hardware_concurrency may return 0 when the count is unknown; the clamp makes that 1.
  return std::clamp(cores, 1, kMaxThreads);
}

}  // namespace vek::preview
