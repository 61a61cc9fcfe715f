/*
 * Plots by plain recursion over state shared between calls: both entry points set the state
 * pointer and the budget and empty the store list before Plot runs. Plot appends to that list
 * depth first.
 */
#include "tests/support/reference_plotter.h"

#include "tests/support/reference_fixed_point.h"

namespace vek::testing {

std::size_t ReferencePlotter::PixelIndex(std::int16_t x, std::int16_t y) const {
  return reference::PixelIndex({x, y}, reference::Wrap16(state_->halfWidth), reference::Wrap16(state_->halfHeight),
                               state_->width);
}

void ReferencePlotter::Plot(std::int16_t x, std::int16_t y) {
  for (std::int32_t i = 0; i < state_->count; ++i) {
    const reference::Point image = reference::MapPoint(state_->records[static_cast<std::size_t>(i)], x, y);
    stores_.push_back(PixelIndex(image.x, image.y));
    // The image is stored whatever this test says; only the descent needs budget and a large step
    // on both axes. Steps 0 to 15 are small, but -1 is large, as its upper bits are set.
    if (budget_ != 0 && reference::IsLargeStep(std::int64_t{image.x} - x) &&
        reference::IsLargeStep(std::int64_t{image.y} - y)) {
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
  // All words come first, because a start point maps one record's origin words through another
  // record.
  for (std::int32_t j = 0; j < state.count; ++j) {
    reference::ComputeWords(state.records[static_cast<std::size_t>(j)]);
  }
  state_ = &state;
  budget_ = state.depth;
  stores_.clear();
  for (std::int32_t q = 0; q < state.count; ++q) {
    const TransformRecord& origin = state.records[static_cast<std::size_t>(q)];
    for (std::int32_t k = 0; k < state.count; ++k) {
      if (k != q) {
        const reference::Point start =
            reference::MapPoint(state.records[static_cast<std::size_t>(k)], origin.originXq, origin.originYq);
        Plot(start.x, start.y);
      }
    }
  }
  return stores_;
}

}  // namespace vek::testing
