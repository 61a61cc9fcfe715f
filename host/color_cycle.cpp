/*
 * Finds the current colour in a fixed table on each call, so no position is kept between calls.
 */
#include "host/color_cycle.h"

#include <algorithm>
#include <cstdint>
#include <iterator>

#include "host/pixel.h"

namespace vek::host {
namespace {

constexpr std::uint32_t kColorCycle[] = {0xFFFFFF, 0xFF8000, 0xFF2040, 0x40FF40, 0x40C0FF, 0xC060FF, 0xFFE040};

}  // namespace

Color NextColor(Color current) {
  const auto* found = std::find(std::begin(kColorCycle), std::end(kColorCycle), RgbOf(current));
  // The end test comes first: for an absent colour, found + 1 would pass the end.
  const bool first = found == std::end(kColorCycle) || found + 1 == std::end(kColorCycle);
  return Color::FromRgb(first ? kColorCycle[0] : *(found + 1));
}

}  // namespace vek::host
