#include "tests/support/reference_plotter.h"

#include "engine/fixed_point.h"
#include "engine/rasteriser.h"

namespace vek::testing {
namespace {

constexpr std::int64_t kPlaneHalf = 32768;               // the plane's half extent in Q12 units
constexpr std::int32_t kSmallStepBits = kLargeStep - 1;  // a step is small when no bit above these is set

}  // namespace

std::size_t ReferencePlotter::PixelIndex(std::int16_t x, std::int16_t y) const {
  const std::int64_t halfX = Wrap16(state_->halfWidth);
  const std::int64_t halfY = Wrap16(state_->halfHeight);
  const std::int64_t column = halfX + x * halfX / kPlaneHalf;
  const std::int64_t row = halfY - y * halfY / kPlaneHalf;
  return static_cast<std::size_t>(column + row * state_->width);
}

void ReferencePlotter::Plot(std::int16_t x, std::int16_t y) {
  for (std::int32_t i = 0; i < state_->count; ++i) {
    const Point16 image = MapPoint(state_->records[static_cast<std::size_t>(i)], x, y);
    stores_.push_back(PixelIndex(image.x, image.y));
    const std::int32_t dx = image.x - x;
    const std::int32_t dy = image.y - y;
    const bool largeX = (dx & ~kSmallStepBits) != 0;
    const bool largeY = (dy & ~kSmallStepBits) != 0;
    if (budget_ != 0 && largeX && largeY) {
      --budget_;
      Plot(image.x, image.y);
      ++budget_;
    }
  }
}

std::vector<std::size_t> ReferencePlotter::PlotRecursive(const FractalState& state, std::int16_t x, std::int16_t y,
                                                         std::int32_t budget) {
  state_ = &state;
  budget_ = budget;
  stores_.clear();
  Plot(x, y);
  return stores_;
}

std::vector<std::size_t> ReferencePlotter::DrawAttractor(FractalState& state) {
  for (std::int32_t j = 0; j < state.count; ++j) {
    ComputeFixedPointWords(state.records[static_cast<std::size_t>(j)]);
  }
  state_ = &state;
  budget_ = state.depth;
  stores_.clear();
  for (std::int32_t q = 0; q < state.count; ++q) {
    const TransformRecord& origin = state.records[static_cast<std::size_t>(q)];
    for (std::int32_t k = 0; k < state.count; ++k) {
      if (k != q) {
        const Point16 start = MapPoint(state.records[static_cast<std::size_t>(k)], origin.originXq, origin.originYq);
        Plot(start.x, start.y);
      }
    }
  }
  return stores_;
}

}  // namespace vek::testing
