// The plotting rules written out plainly: one call per point, images mapped one at a time by the
// reference MapPoint (reference_fixed_point, which shares no code with the engine), pixel indices
// from the column and row formulas, and the process-wide budget counted down and up around every
// recursive call. The drawing pass must store exactly what this stores, in the same order,
// however it is made fast.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/fractal_state.h"

namespace vek::testing {

class ReferencePlotter {
 public:
  // A whole pass: words, budget, start points; returns the pixel indices in store order.
  std::vector<std::size_t> DrawAttractor(FractalState& state);

  // The stores of one call for (x, y), with the words already in the state and the budget as given.
  std::vector<std::size_t> PlotRecursive(const FractalState& state, std::int16_t x, std::int16_t y,
                                         std::int32_t budget);

 private:
  void Plot(std::int16_t x, std::int16_t y);
  std::size_t PixelIndex(std::int16_t x, std::int16_t y) const;

  const FractalState* state_ = nullptr;
  std::int32_t budget_ = 0;
  std::vector<std::size_t> stores_;
};

}  // namespace vek::testing
