/*
 * Draws the attractor by recursion in doubles. RenderFrame interpolates the records, turns them
 * into maps_ with ready sines and cosines, and sends start points through Plot, which follows the
 * images recursively. Plot writes through pixels_ and counts in stores_, so both are set before it
 * runs; the timeline advances after drawing.
 */
#include "bench/double_plotter.h"

#include <cmath>

#include "engine/fixed_point.h"

#include "engine/morph.h"
#include "plugin/effect.h"

namespace vek::bench {
namespace {

constexpr double kPlaneHalf = 8.0;  // the plane spans -8 .. 8 on both axes
// The fixed-point plotter's large step, in plane units.
constexpr double kLargeStepInPlane = static_cast<double>(kLargeStep) / kQ12One;

bool IsLarge(double step) { return step < 0 || step >= kLargeStepInPlane; }

}  // namespace

DoublePlotter::DoublePlotter(std::uint32_t seed, std::int32_t width, std::int32_t height) : random_(seed), state_() {
  FillState(state_, width, height, kDefaultColor.Rgb(), kDefaultSpeed, random_);
}

// Adds two rotated terms to the origin: the scaled offset turned by the first angle, and its
// rescaled form, y negated, turned by the second.
DoublePlotter::Point DoublePlotter::Image(const Map& map, Point point) {
  const double u = map.scale1 * (point.x - map.originX);
  const double v = map.scale1 * (point.y - map.originY);
  const double p = map.scale2 * (u - map.originX);
  const double w = -map.scale2 * (v + map.originY);
  return {map.originX + map.cos1 * u - map.sin1 * v + map.cos2 * p - map.sin2 * w,
          map.originY + map.sin1 * u + map.cos1 * v + map.sin2 * p + map.cos2 * w};
}

void DoublePlotter::Plot(Point point, std::int32_t budget) {
  const double halfX = state_.halfWidth;
  const double halfY = state_.halfHeight;
  for (std::int32_t i = 0; i < state_.count; ++i) {
    const Point image = Image(maps_[static_cast<std::size_t>(i)], point);
    // The strict bounds keep indices inside the frame and reject NaN: at width 640 halfX is 319,
    // so x = 4 gives 319 + trunc(159.5) = column 478.
    if (std::fabs(image.x) < kPlaneHalf && std::fabs(image.y) < kPlaneHalf) {
      const auto column = static_cast<std::size_t>(halfX + std::trunc(image.x * halfX / kPlaneHalf));
      const auto row = static_cast<std::size_t>(halfY - std::trunc(image.y * halfY / kPlaneHalf));
      pixels_[column + row * static_cast<std::size_t>(state_.width)] = state_.color;
      ++stores_;
    }
    // Images outside the plane are not stored but may still be followed; a budget of 2 allows
    // three levels.
    if (budget != 0 && IsLarge(image.x - point.x) && IsLarge(image.y - point.y)) {
      Plot(image, budget - 1);
    }
  }
}

std::size_t DoublePlotter::RenderFrame(std::uint32_t* pixels) {
  InterpolateDrawnSet(state_);
  const std::size_t count = static_cast<std::size_t>(state_.count);
  for (std::size_t j = 0; j < count; ++j) {
    const TransformRecord& record = state_.records[j];
    maps_[j] = {record.originX,          record.originY,          record.scale1,           record.scale2,
                std::cos(record.angle1), std::sin(record.angle1), std::cos(record.angle2), std::sin(record.angle2)};
  }
  pixels_ = pixels;
  stores_ = 0;
  for (std::size_t q = 0; q < count; ++q) {
    for (std::size_t k = 0; k < count; ++k) {
      // An origin's own map is skipped, leaving count x (count - 1) start points.
      if (k != q) {
        Plot(Image(maps_[k], {maps_[q].originX, maps_[q].originY}), state_.depth);
      }
    }
  }
  AdvanceTimeline(state_, random_);
  return stores_;
}

}  // namespace vek::bench
