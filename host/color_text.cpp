/*
 * Turns six-digit hex text into a colour and back, four bits a digit: parsing shifts digits in
 * from the left, writing peels them off from the right.
 */
#include "host/color_text.h"

#include <cstdint>

#include "host/pixel.h"

namespace vek::host {
namespace {

constexpr std::size_t kHexDigits = 6;
constexpr int kHexDigitBits = 4;
constexpr int kHexLetterBase = 10;
constexpr std::string_view kPrefixes[] = {"#", "0x", "0X"};
constexpr char kUpperDigits[] = "0123456789ABCDEF";

std::optional<std::uint32_t> HexDigitValue(char digit) {
  if (digit >= '0' && digit <= '9') return static_cast<std::uint32_t>(digit - '0');
  if (digit >= 'a' && digit <= 'f') return static_cast<std::uint32_t>(digit - 'a' + kHexLetterBase);
  if (digit >= 'A' && digit <= 'F') return static_cast<std::uint32_t>(digit - 'A' + kHexLetterBase);
  return std::nullopt;
}

}  // namespace

std::optional<Color> ParseColorText(std::string_view text) {
  for (const std::string_view prefix : kPrefixes) {
    if (text.starts_with(prefix)) {
      text.remove_prefix(prefix.size());
      // At most one prefix comes off: "##12AB34" keeps a "#" and fails the length test.
      break;
    }
  }
  // Six digits fill 24 bits, so the shifts below never overflow.
  if (text.size() != kHexDigits) return std::nullopt;
  std::uint32_t rgb = 0;
  for (const char digit : text) {
    const std::optional<std::uint32_t> value = HexDigitValue(digit);
    if (!value) return std::nullopt;
    rgb = (rgb << kHexDigitBits) | *value;
  }
  return Color::FromRgb(rgb);
}

std::string ColorText(Color color) {
  // The fill leaves "#" at index 0, which the loop never reaches.
  std::string text(1 + kHexDigits, '#');
  std::uint32_t rgb = RgbOf(color);
  for (std::size_t i = kHexDigits; i > 0; --i) {
    // The lowest four bits give the rightmost digit still unwritten.
    text[i] = kUpperDigits[rgb & ((1u << kHexDigitBits) - 1)];
    rgb >>= kHexDigitBits;
  }
  return text;
}

}  // namespace vek::host
