// The names of a numbered frame sequence, from a printf-like pattern such as "frames/%04d.png".
// The pattern is parsed here rather than handed to printf, so that no text from the command line
// ever becomes a format string.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace vek::preview {

class FrameNamePattern {
 public:
  // Exactly one "%d", "%Nd" or "%0Nd" (N from 1 to 9), any number of "%%"; nothing else after a
  // percent sign.
  static std::optional<FrameNamePattern> Parse(std::string_view pattern);

  // The name of frame `index` (from 0): the number padded to the pattern's width.
  std::string NameOf(std::int64_t index) const;

  // The folder the names are in ("" for the current one) and the pattern of the names inside it;
  // none when the number is in a folder's name, which would spread the frames over many folders.
  std::optional<std::pair<std::string, FrameNamePattern>> SplitFolder() const;

  // The frame whose name this is, if it is one: IndexOf(NameOf(i)) == i, and no other name gives
  // a frame. Lets a folder be checked against a sequence of any length by its entries alone.
  std::optional<std::int64_t> IndexOf(std::string_view name) const;

 private:
  std::string prefix_;
  std::string suffix_;
  int width_ = 0;
  bool zeroPadded_ = false;
};

}  // namespace vek::preview
