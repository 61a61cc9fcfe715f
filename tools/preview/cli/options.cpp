#include "tools/preview/cli/options.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <thread>

namespace vek::preview {
namespace {

constexpr int kHexColorDigits = 6;
constexpr int kHexDigitBits = 4;

bool EndsWithIgnoringCase(std::string_view text, std::string_view ending) {
  if (text.size() < ending.size()) {
    return false;
  }
  const std::string_view tail = text.substr(text.size() - ending.size());
  for (std::size_t i = 0; i < ending.size(); ++i) {
    const auto lower = static_cast<char>(std::tolower(static_cast<unsigned char>(tail[i])));
    if (lower != ending[i]) {
      return false;
    }
  }
  return true;
}

std::optional<int> HexDigitValue(char digit) {
  if (digit >= '0' && digit <= '9') {
    return digit - '0';
  }
  const auto lower = static_cast<char>(std::tolower(static_cast<unsigned char>(digit)));
  if (lower >= 'a' && lower <= 'f') {
    return lower - 'a' + 10;
  }
  return std::nullopt;
}

}  // namespace

std::optional<FrameSize> ParseSize(std::string_view text) {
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

std::optional<std::uint32_t> ParseColor(std::string_view text) {
  if (text.starts_with('#')) {
    text.remove_prefix(1);
  } else if (text.starts_with("0x") || text.starts_with("0X")) {
    text.remove_prefix(2);
  } else {
    return std::nullopt;
  }
  if (text.size() != kHexColorDigits) {
    return std::nullopt;
  }
  std::uint32_t color = 0;
  for (const char digit : text) {
    const auto value = HexDigitValue(digit);
    if (!value) {
      return std::nullopt;
    }
    color = (color << kHexDigitBits) | static_cast<std::uint32_t>(*value);
  }
  return color;
}

std::optional<double> ParseSeconds(std::string_view text) {
  double seconds = 0.0;
  const char* end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, seconds);
  if (error != std::errc{} || stop != end || !std::isfinite(seconds) || seconds <= 0.0) {
    return std::nullopt;
  }
  return seconds;
}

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

std::optional<std::int64_t> FramesForSeconds(double seconds, std::int32_t fps) {
  if (!std::isfinite(seconds) || seconds <= 0.0) {
    return std::nullopt;
  }
  const double frames = std::round(seconds * fps);
  if (frames > static_cast<double>(kMaxFrames)) {
    return std::nullopt;
  }
  return std::max<std::int64_t>(1, static_cast<std::int64_t>(frames));
}

std::int32_t EncodingThreads(std::int32_t requested) {
  if (requested > 0) {
    return requested;
  }
  const auto cores = static_cast<std::int32_t>(std::thread::hardware_concurrency());
  return std::clamp(cores, 1, kMaxThreads);
}

}  // namespace vek::preview
