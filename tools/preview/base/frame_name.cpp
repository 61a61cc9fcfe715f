/*
 * Parse splits a pattern into the text before and after its one number, plus width and padding.
 * NameOf joins them again, and IndexOf reverses that, checking its answer against NameOf.
 * SplitFolder takes the folder out of the prefix, so that the rest describes bare file names.
 */
#include "tools/preview/base/frame_name.h"

#include <charconv>

namespace vek::preview {
namespace {

// Must stay a single digit, because Parse reads the width from one character.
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
    if (numberSeen) {
      return std::nullopt;
    }
    if (i < pattern.size() && pattern[i] == '0') {
      result.zeroPadded_ = true;
      ++i;
    }
    if (i < pattern.size() && pattern[i] >= '1' && pattern[i] <= '0' + kMaxFieldWidth) {
      result.width_ = pattern[i] - '0';
      ++i;
    }
    // "%0d" passes with width 0 and so pads nothing; "%12d" fails here on the '2', as does a
    // pattern ending in '%'.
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
  // A longer number is never cut: "%02d" names frame 100 "100".
  if (number.size() < width) {
    number.insert(0, width - number.size(), zeroPadded_ ? '0' : ' ');
  }
  return prefix_ + number + suffix_;
}

std::optional<std::pair<std::string, FrameNamePattern>> FrameNamePattern::SplitFolder() const {
  if (suffix_.find('/') != std::string::npos) {
    return std::nullopt;
  }
  const std::size_t slash = prefix_.rfind('/');
  if (slash == std::string::npos) {
    return std::pair{std::string(), *this};
  }
  FrameNamePattern names = *this;
  names.prefix_ = prefix_.substr(slash + 1);
  // "/%d.png" is in the root folder; "frames/" keeps no trailing slash.
  return std::pair{slash == 0 ? std::string("/") : prefix_.substr(0, slash), names};
}

std::optional<std::int64_t> FrameNamePattern::IndexOf(std::string_view name) const {
  if (name.size() <= prefix_.size() + suffix_.size() || !name.starts_with(prefix_) || !name.ends_with(suffix_)) {
    return std::nullopt;
  }
  std::string_view number = name.substr(prefix_.size(), name.size() - prefix_.size() - suffix_.size());
  const char padding = zeroPadded_ ? '0' : ' ';
  // The last character stays, so "0000" still leaves "0" for frame 0.
  while (number.size() > 1 && number.front() == padding) {
    number.remove_prefix(1);
  }
  std::int64_t index = 0;
  const char* end = number.data() + number.size();
  const auto [stop, error] = std::from_chars(number.data(), end, index);
  // Comparing with NameOf refuses other spellings: under "%04d", "00012" reads as 12, but frame 12
  // is named "0012". Numbers too large for 64 bits fail through the error code.
  if (error != std::errc{} || stop != end || index < 0 || NameOf(index) != name) {
    return std::nullopt;
  }
  return index;
}

}  // namespace vek::preview
