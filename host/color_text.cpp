#include "host/color_text.h"

#include <cstdint>

#include "host/color_names.h"
#include "host/pixel.h"

namespace vek::host {
namespace {

constexpr std::size_t kHexDigits = 6;
constexpr std::size_t kShortHexDigits = 3;  // #RGB
constexpr int kHexDigitBits = 4;
constexpr int kHexLetterBase = 10;
constexpr std::string_view kHash = "#";
constexpr std::string_view kHexPrefixes[] = {"0x", "0X"};
constexpr char kUpperDigits[] = "0123456789ABCDEF";

std::optional<std::uint32_t> HexDigitValue(char digit) {
  if (digit >= '0' && digit <= '9') return static_cast<std::uint32_t>(digit - '0');
  if (digit >= 'a' && digit <= 'f') return static_cast<std::uint32_t>(digit - 'a' + kHexLetterBase);
  if (digit >= 'A' && digit <= 'F') return static_cast<std::uint32_t>(digit - 'A' + kHexLetterBase);
  return std::nullopt;
}

// The digits as one number, each digit repeated `repeat` times (2 for #RGB); none unless every
// character is a hex digit.
std::optional<std::uint32_t> HexValue(std::string_view digits, int repeat) {
  std::uint32_t value = 0;
  for (const char digit : digits) {
    const std::optional<std::uint32_t> nibble = HexDigitValue(digit);
    if (!nibble) return std::nullopt;
    for (int i = 0; i < repeat; ++i) value = (value << kHexDigitBits) | *nibble;
  }
  return value;
}

std::optional<Color> HexColor(std::string_view digits, bool shortFormAllowed) {
  std::optional<std::uint32_t> rgb;
  if (digits.size() == kHexDigits) {
    rgb = HexValue(digits, 1);
  } else if (shortFormAllowed && digits.size() == kShortHexDigits) {
    rgb = HexValue(digits, 2);
  }
  return rgb ? std::optional<Color>(Color::FromRgb(*rgb)) : std::nullopt;
}

}  // namespace

std::optional<Color> ParseColorText(std::string_view text) {
  if (text.starts_with(kHash)) return HexColor(text.substr(kHash.size()), true);
  for (const std::string_view prefix : kHexPrefixes) {
    if (text.starts_with(prefix)) return HexColor(text.substr(prefix.size()), false);
  }
  if (const std::optional<Color> hex = HexColor(text, false)) return hex;
  if (const std::optional<std::uint32_t> named = RgbOfColorName(text)) return Color::FromRgb(*named);
  return std::nullopt;
}

std::string ColorText(Color color) {
  std::string text(1 + kHexDigits, '#');
  std::uint32_t rgb = RgbOf(color);
  for (std::size_t i = kHexDigits; i > 0; --i) {
    text[i] = kUpperDigits[rgb & ((1u << kHexDigitBits) - 1)];
    rgb >>= kHexDigitBits;
  }
  return text;
}

}  // namespace vek::host
