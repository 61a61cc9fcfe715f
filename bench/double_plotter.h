// The second reference: the same attractor plotted the straightforward way, in double precision,
// with the C library's cosine and sine once per transform and frame, the same start points, the same
// recursion rule (a step of 16/4096 or more, or any backward step, on both axes) and the same
// depth. It is what a plotter without the fixed-point design would cost; its pixels differ.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "engine/fractal_state.h"

namespace vek::bench {

class DoublePlotter {
 public:
  // A new effect's state for this seed and frame size, morphing as the effect would.
  DoublePlotter(std::uint32_t seed, std::int32_t width, std::int32_t height);

  // One frame: interpolates the drawn set, plots it into `pixels` and advances the morph.
  // Returns the number of stores.
  std::size_t RenderFrame(std::uint32_t* pixels);

 private:
  struct Map {
    double originX, originY, scale1, scale2, cos1, sin1, cos2, sin2;
  };
  struct Point {
    double x, y;
  };

  static Point Image(const Map& map, Point point);
  void Plot(Point point, std::int32_t budget);

  RandomSource random_;
  FractalState state_;
  std::array<Map, kMaxTransforms> maps_{};
  std::uint32_t* pixels_ = nullptr;
  std::size_t stores_ = 0;
};

}  // namespace vek::bench
