#include "host/color_cycle.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace vek::host {
namespace {

TEST(NextColor, StepsThroughTheCycleAndBackToWhite) {
  struct Case {
    std::uint32_t current;
    std::uint32_t next;
  };
  const Case cases[] = {
      {0xFFFFFF, 0xFF8000},    // the default colour starts the cycle
      {0xFF8000, 0xFF2040},
      {0x40C0FF, 0xC060FF},
      {0xFFE040, 0xFFFFFF},    // the last one goes back to the first
      {0x123456, 0xFFFFFF},    // a colour outside the cycle too
      {0xAAFF8000, 0xFF2040},  // a stored top byte does not hide where a colour is
  };
  for (const auto& [current, next] : cases) {
    EXPECT_EQ(NextColor(Color::FromRgb(current)).Rgb(), next) << std::hex << current;
  }
}

}  // namespace
}  // namespace vek::host
