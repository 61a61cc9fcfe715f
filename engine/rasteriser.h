// The fixed-point plotter: converts the drawn set to Q12 words once per pass, then follows the
// images of points under every transform by bounded recursion and stores one pixel per image.
// After the conversion everything is exact 16/32-bit integer arithmetic.
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/fixed_point.h"
#include "engine/fractal_state.h"
#include "engine/lane_plotter.h"

namespace vek {

struct Point16 {
  std::int16_t x;
  std::int16_t y;
};

// The recursion budget shared by every drawing pass of the process: set to the state's depth at
// the start of a pass, and the depth when the pass ends. Each recursion level has one unit less of
// it; the plotters count that down in the calls themselves, so the counter holds the depth
// throughout the pass. Two passes must never run at the same time.
extern std::int32_t depthBudget;

// Frames from 1 x 1 to 65536 x 65536 are drawn; for them every store lands inside the buffer.
inline constexpr std::int32_t kMaxFrameSide = 65536;
constexpr bool IsDrawableFrame(std::int32_t width, std::int32_t height) {
  return width >= 1 && width <= kMaxFrameSide && height >= 1 && height <= kMaxFrameSide;
}

// Computes the eight Q12 words of a record from its floats.
void ComputeFixedPointWords(TransformRecord& record);

// The image of (x, y) under one transform; reads only the record's words. The rotation words must
// lie within +/-4096 (as ComputeFixedPointWords makes them), so that the 32-bit sums cannot overflow.
constexpr Point16 MapPoint(const TransformRecord& record, std::int16_t x, std::int16_t y) {
  const std::int32_t u = Wrap16(TruncDiv4096(Wrap16(x - record.originXq) * record.scale1q));
  const std::int32_t v = Wrap16(TruncDiv4096(Wrap16(y - record.originYq) * record.scale1q));
  const std::int32_t p = Wrap16(TruncDiv4096(Wrap16(u - record.originXq) * record.scale2q));
  const std::int32_t w = Wrap16(-TruncDiv4096(Wrap16(v + record.originYq) * record.scale2q));
  const std::int32_t sx = record.cos1 * u - record.sin1 * v + record.cos2 * p - record.sin2 * w;
  const std::int32_t sy = record.sin1 * u + record.cos1 * v + record.sin2 * p + record.cos2 * w;
  return {Wrap16(record.originXq + TruncDiv4096(sx)), Wrap16(record.originYq + TruncDiv4096(sy))};
}

// Where a drawing pass stores: the pixel at an index gets the state's colour, all 32 bits.
struct FrameSink {
  std::uint32_t* pixels;
  std::uint32_t color;
  void Store(std::size_t index) const { pixels[index] = color; }
};

// The per-effect fields of a drawing pass.
struct DrawPass {
  FractalState* drawState = nullptr;  // the state being drawn; never owned
  std::int16_t halfX = 0;             // low 16 bits of the state's halfWidth
  std::int16_t halfY = 0;             // low 16 bits of the state's halfHeight

  // Plots the state's drawn set over whatever `frame` holds (state.width x state.height pixels).
  // A null frame, or a size outside 1..65536 on either side, is not drawn at all.
  void DrawFrame(FractalState& state, std::uint32_t* frame);

  // One pass into any sink with Store(index): the words, the fields, the budget, then the start
  // points (each origin mapped by every other transform), q outer and k inner.
  template <typename Sink>
  void DrawAttractor(FractalState& state, Sink& sink);

  // Stores the images of (x, y) under every transform and recurses into those reached by a large
  // step on both axes, while the budget lasts. Each recursion level has one unit less of the
  // budget; the process-wide counter itself holds its value throughout.
  template <typename Sink>
  void PlotRecursive(Sink& sink, std::int16_t x, std::int16_t y);

  // column = halfX + trunc(x halfX / 32768), row = halfY - trunc(y halfY / 32768).
  std::size_t PixelIndex(Point16 image) const;

 private:
  // Calls plot(plotter) with the fastest plotter that takes the drawn set and the frame.
  template <typename Sink, typename Plot>
  void WithPlotter(Sink& sink, Plot&& plot) const;
};

inline std::size_t DrawPass::PixelIndex(Point16 image) const {
  constexpr std::int32_t kPlaneHalf = 32768;
  const std::int32_t column = halfX + image.x * halfX / kPlaneHalf;
  const std::int32_t row = halfY - image.y * halfY / kPlaneHalf;
  return static_cast<std::size_t>(column) + static_cast<std::size_t>(row) * static_cast<std::size_t>(drawState->width);
}

// Plots from points one image at a time, for any count of transforms and any frame size: the
// plotter for the builds and states that the lane plotter does not take.
template <typename Sink>
class ScalarPlotter {
 public:
  ScalarPlotter(const DrawPass& pass, Sink& sink) : pass_(pass), state_(*pass.drawState), sink_(sink) {}

  void operator()(std::int16_t x, std::int16_t y, std::int32_t budget) {
    for (std::int32_t i = 0; i < state_.count; ++i) {
      const Point16 image = MapPoint(state_.records[static_cast<std::size_t>(i)], x, y);
      sink_.Store(pass_.PixelIndex(image));
      if (budget != 0 && IsLargeStep(image.x - x) && IsLargeStep(image.y - y)) {
        (*this)(image.x, image.y, budget - 1);
      }
    }
  }

 private:
  const DrawPass& pass_;
  const FractalState& state_;
  Sink& sink_;
};

template <typename Sink, typename Plot>
void DrawPass::WithPlotter(Sink& sink, Plot&& plot) const {
#if defined(VEK_HAS_Q12_LANES)
  const FractalState& state = *drawState;
  bool wordsFit = true;
  for (std::int32_t i = 0; i < state.count && wordsFit; ++i) {
    wordsFit = lanes::LanesTakeWords(state.records[static_cast<std::size_t>(i)]);
  }
  if (wordsFit && IsDrawableFrame(state.width, state.height)) {
    const auto withCount = [&]<int kCount>() {
      lanes::LanePlotter<Sink, kCount> plotter(state, halfX, halfY, sink);
      plot(plotter);
    };
    switch (state.count) {
      case 1:
        return withCount.template operator()<1>();
      case 2:
        return withCount.template operator()<2>();
      case 3:
        return withCount.template operator()<3>();
      case 4:
        return withCount.template operator()<4>();
      case 5:
        return withCount.template operator()<5>();
      case 6:
        return withCount.template operator()<6>();
      case 7:
        return withCount.template operator()<7>();
      case 8:
        return withCount.template operator()<8>();
      default:
        break;
    }
  }
#endif
  ScalarPlotter<Sink> plotter(*this, sink);
  plot(plotter);
}

template <typename Sink>
void DrawPass::PlotRecursive(Sink& sink, std::int16_t x, std::int16_t y) {
  WithPlotter(sink, [&](auto& plotter) { plotter(x, y, depthBudget); });
}

template <typename Sink>
void DrawPass::DrawAttractor(FractalState& state, Sink& sink) {
  const std::size_t count = static_cast<std::size_t>(state.count);
  for (std::size_t j = 0; j < count; ++j) {
    ComputeFixedPointWords(state.records[j]);
  }
  drawState = &state;
  halfX = Wrap16(state.halfWidth);
  halfY = Wrap16(state.halfHeight);
  depthBudget = state.depth;
  WithPlotter(sink, [&](auto& plotter) {
    for (std::size_t q = 0; q < count; ++q) {
      const TransformRecord& origin = state.records[q];
      for (std::size_t k = 0; k < count; ++k) {
        if (k != q) {
          const Point16 start = MapPoint(state.records[k], origin.originXq, origin.originYq);
          plotter(start.x, start.y, depthBudget);
        }
      }
    }
  });
}

}  // namespace vek
