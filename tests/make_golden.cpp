// Prints a golden file: make_golden SEED WIDTH HEIGHT SPEED COLOR FRAMES (colour as 0xRRGGBB).
#include <cstdlib>
#include <iostream>

#include "plugin/settings.h"
#include "tests/support/golden.h"
#include "tests/support/golden_render.h"

int main(int argc, char** argv) {
  // The program's name counts as the first argument, so six values make seven.
  constexpr int kArguments = 7;
  if (argc != kArguments) {
    std::cerr << "usage: make_golden SEED WIDTH HEIGHT SPEED COLOR FRAMES\n";
    return 2;
  }
  vek::testing::GoldenRun run;
  // Base 0 lets each number be decimal or, with 0x, hexadecimal; a leading 0 means octal, so 010
  // is 8. Text that starts with no number gives 0.
  run.seed = static_cast<std::uint32_t>(std::strtoul(argv[1], nullptr, 0));
  run.width = static_cast<std::int32_t>(std::strtol(argv[2], nullptr, 0));
  run.height = static_cast<std::int32_t>(std::strtol(argv[3], nullptr, 0));
  const auto speed = static_cast<std::int32_t>(std::strtol(argv[4], nullptr, 0));
  const auto color = static_cast<std::uint32_t>(std::strtoul(argv[5], nullptr, 0));
  const auto frames = static_cast<std::size_t>(std::strtoul(argv[6], nullptr, 0));
  run.settings = vek::EncodeSettings(1, color, speed);
  // Rendering takes the run itself, so its seed, size and settings have to be filled in before
  // this call.
  run.frameHashes = vek::testing::RenderGoldenRun(run, frames);
  vek::testing::WriteGoldenRun(std::cout, run);
  return 0;
}
