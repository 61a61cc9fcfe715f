/*
 * Splits a pattern at its one number field into a prefix and a suffix, then builds names by
 * putting the padded index between them: frame%04d.png gives frame0007.png for 7.
 */
#include "tools/preview/frame_name.h"

namespace vek::preview {
namespace {

constexpr int kMaxFieldWidth = 9;

}  // namespace

std::optional<FrameNamePattern> FrameNamePattern::Parse(std::string_view pattern) {
  FrameNamePattern result;
  bool numberSeen = false;
  std::string* text = &result.prefix_;
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    if (pattern[i] != '%') {
      text->push_back(pattern[i]);
      continue;
    }
    ++i;
    if (i < pattern.size() && pattern[i] == '%') {
      text->push_back('%');
      continue;
    }
    // A second field is refused; %% was handled above and does not count as one.
    if (numberSeen) {
      return std::nullopt;
    }
    if (i < pattern.size() && pattern[i] == '0') {
      result.zeroPadded_ = true;
      ++i;
    }
    // A single digit, so %12d fails at the check for d below.
    if (i < pattern.size() && pattern[i] >= '1' && pattern[i] <= '0' + kMaxFieldWidth) {
      result.width_ = pattern[i] - '0';
      ++i;
    }
    if (i >= pattern.size() || pattern[i] != 'd') {
      return std::nullopt;
    }
    numberSeen = true;
    text = &result.suffix_;
  }
  if (!numberSeen) {
    return std::nullopt;
  }
  return result;
}

std::string FrameNamePattern::NameOf(std::int64_t index) const {
  std::string number = std::to_string(index);
  const auto width = static_cast<std::size_t>(width_);
  if (number.size() < width) {
    // Pads only; a number longer than the width is kept whole.
    number.insert(0, width - number.size(), zeroPadded_ ? '0' : ' ');
  }
  return prefix_ + number + suffix_;
}

}  // namespace vek::preview
