// The fixed-point plotter: converts the drawn set to Q12 words once per pass, then follows the
// images of points under every transform by bounded recursion and stores one pixel per image.
// After the conversion everything is exact 16/32-bit integer arithmetic.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "engine/fixed_point.h"
#include "engine/fractal_state.h"
#include "engine/lane_entries.h"
#include "engine/lane_isa.h"
#include "engine/lane_plotter.h"
#include "engine/q12_lanes.h"
#include "engine/store_sinks.h"

namespace vek {

struct Point16 {
  std::int16_t x;
  std::int16_t y;
};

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

// The per-effect fields of a drawing pass, and the recursion budget its caller lends it.
//
// The budget is the caller's counter: set to the state's depth at the start of every pass, and the
// depth when the pass ends. Each recursion level has one unit less of it; the plotters count that
// down in the calls themselves, so the counter holds the depth throughout the pass. Passes that
// share a counter must never run at the same time; passes with counters of their own may run on
// any threads at once. [one thread per counter]
struct DrawPass {
  explicit DrawPass(std::int32_t& budget) : depthBudget(&budget) {}

  std::int32_t* depthBudget;          // the caller's counter; never owned
  FractalState* drawState = nullptr;  // the state being drawn; never owned
  std::int16_t halfX = 0;             // low 16 bits of the state's halfWidth
  std::int16_t halfY = 0;             // low 16 bits of the state's halfHeight

  // Plots the state's drawn set over whatever `frame` holds (state.width x state.height pixels).
  // A null frame, or a size outside 1..65536 on either side, is not drawn at all.
  void DrawFrame(FractalState& state, std::uint32_t* frame);
  // The same, and the rectangle of every pixel it stored (empty when it stored none).
  PixelBounds DrawBoundedFrame(FractalState& state, std::uint32_t* frame);

  // One pass into any sink with Store(index): the words, the fields, the budget, then the start
  // points (each origin mapped by every other transform), q outer and k inner.
  template <typename Sink>
  void DrawAttractor(FractalState& state, Sink& sink);

  // Stores the images of (x, y) under every transform and recurses into those reached by a large
  // step on both axes, while the budget lasts. Each recursion level has one unit less of the
  // budget; the counter itself holds its value throughout.
  template <typename Sink>
  void PlotRecursive(Sink& sink, std::int16_t x, std::int16_t y);

  // column = halfX + trunc(x halfX / 32768), row = halfY - trunc(y halfY / 32768).
  std::size_t PixelIndex(Point16 image) const;
  std::int32_t PixelColumn(std::int16_t x) const;
  std::int32_t PixelRow(std::int16_t y) const;
  // The pixels of the images in `box`: the column grows with x and the row falls as y grows, so
  // the box's corners give the rectangle's.
  PixelBounds BoundsOfImages(const ImageBox& box) const;

 private:
  // Plots the calls for `points` (PackPoint(x, y) each) with the lane plotter of the chosen
  // instruction set, when it takes the pass; returns false when it does not.
  template <typename Sink>
  bool PlotWithLanes(Sink& sink, const std::uint32_t* points, std::size_t pointCount) const;
};

inline constexpr std::int32_t kPlaneHalf = 32768;

inline std::int32_t DrawPass::PixelColumn(std::int16_t x) const { return halfX + x * halfX / kPlaneHalf; }

inline std::int32_t DrawPass::PixelRow(std::int16_t y) const { return halfY - y * halfY / kPlaneHalf; }

inline std::size_t DrawPass::PixelIndex(Point16 image) const {
  return static_cast<std::size_t>(PixelColumn(image.x)) +
         static_cast<std::size_t>(PixelRow(image.y)) * static_cast<std::size_t>(drawState->width);
}

inline PixelBounds DrawPass::BoundsOfImages(const ImageBox& box) const {
  if (box.IsEmpty()) return {};
  return {PixelColumn(box.lowX), PixelRow(box.highY), PixelColumn(box.highX) + 1, PixelRow(box.lowY) + 1};
}

// Plots from points one image at a time, for any count of transforms and any frame size: the
// plotter for the builds and states that the lane plotter does not take.
template <typename Sink>
class ScalarPlotter {
 public:
  ScalarPlotter(const DrawPass& pass, Sink& sink) : pass_(pass), state_(*pass.drawState), sink_(sink) {}

  // Not inlined: the compiler would copy the recursion several levels deep into every caller, a
  // few kilobytes of the DLL for a plotter that the styles' passes never take there.
  [[gnu::noinline]] void operator()(std::int16_t x, std::int16_t y, std::int32_t budget) {
    for (std::int32_t i = 0; i < state_.count; ++i) {
      const Point16 image = MapPoint(state_.records[static_cast<std::size_t>(i)], x, y);
      sink_.Store(pass_.PixelIndex(image));
      if constexpr (std::is_same_v<Sink, BoundedFrameSink>) sink_.images.Add(image.x, image.y);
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

// The start points of a pass, q outer and k inner: each origin mapped by every other transform.
template <typename Visit>
void ForEachStartPoint(const FractalState& state, Visit&& visit) {
  const std::size_t count = static_cast<std::size_t>(state.count);
  for (std::size_t q = 0; q < count; ++q) {
    const TransformRecord& origin = state.records[q];
    for (std::size_t k = 0; k < count; ++k) {
      if (k != q) visit(MapPoint(state.records[k], origin.originXq, origin.originYq));
    }
  }
}

template <typename Sink>
bool DrawPass::PlotWithLanes([[maybe_unused]] Sink& sink, [[maybe_unused]] const std::uint32_t* points,
                             [[maybe_unused]] std::size_t pointCount) const {
#if defined(VEK_HAS_LANE_ENTRIES)
  const LaneIsa isa = ChosenLaneIsa();
  if (isa == LaneIsa::kScalar || !IsDrawableFrame(drawState->width, drawState->height) ||
      !lanes::LanesTakePass(*drawState, *depthBudget, halfX, halfY)) {
    return false;
  }
  const lanes::LaneJob job{drawState, halfX, halfY, points, pointCount, *depthBudget};
  if constexpr (std::is_same_v<Sink, FrameSink> || std::is_same_v<Sink, BoundedFrameSink>) {
    lanes::PlotWithChosenLanes(job, sink);
  } else {
#if defined(__SSE2__)
    // SSE2's lanes here, with the sink's Store inlined.
    if (isa == LaneIsa::kSse2) {
      lanes::LanePlotter<lanes::Batch<lanes::Sse2>>::Plot(job, sink);
      return true;
    }
#endif
    StoreCallback callback{[](void* context, std::size_t index) { static_cast<Sink*>(context)->Store(index); }, &sink};
    lanes::PlotWithChosenLanes(job, callback);
  }
  return true;
#else
  return false;
#endif
}

template <typename Sink>
void DrawPass::PlotRecursive(Sink& sink, std::int16_t x, std::int16_t y) {
  ClearUpperVectorState();
  const std::uint32_t point = lanes::PackPoint(x, y);
  if (!PlotWithLanes(sink, &point, 1)) {
    ScalarPlotter<Sink>(*this, sink)(x, y, *depthBudget);
  }
}

template <typename Sink>
void DrawPass::DrawAttractor(FractalState& state, Sink& sink) {
  ClearUpperVectorState();
  const std::size_t count = static_cast<std::size_t>(state.count);
  for (std::size_t j = 0; j < count; ++j) {
    ComputeFixedPointWords(state.records[j]);
  }
  drawState = &state;
  halfX = Wrap16(state.halfWidth);
  halfY = Wrap16(state.halfHeight);
  *depthBudget = state.depth;
  if (count <= kMaxTransforms) {
    std::array<std::uint32_t, kMaxTransforms*(kMaxTransforms - 1)> starts;
    std::size_t n = 0;
    ForEachStartPoint(state, [&](Point16 start) { starts[n++] = lanes::PackPoint(start.x, start.y); });
    if (PlotWithLanes(sink, starts.data(), n)) return;
  }
  ScalarPlotter<Sink> plotter(*this, sink);
  ForEachStartPoint(state, [&](Point16 start) { plotter(start.x, start.y, *depthBudget); });
}

}  // namespace vek
