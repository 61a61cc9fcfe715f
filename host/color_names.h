// The colour names that ffmpeg takes, the CSS and X11 ones ("orange", "Navy", "DarkSlateGray"),
// with their colours: a table taken once from `ffmpeg -colors` and held against it by a test, so
// that a name means the same colour to vek's front ends as to ffmpeg's frei0r parameters.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace vek::host {

struct ColorName {
  std::string_view name;  // as ffmpeg writes it
  std::uint32_t rgb;      // 0x00RRGGBB
};

// Every name, sorted by name ignoring case.
std::span<const ColorName> ColorNames();

// The colour of a name, of any case; none for a text that names no colour.
std::optional<std::uint32_t> RgbOfColorName(std::string_view name);

}  // namespace vek::host
