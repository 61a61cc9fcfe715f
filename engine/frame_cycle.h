// One frame of a built state, as every host runs it: this frame's transforms from the morph, one
// drawing pass, then the timeline's step (which may draw two new control sets from `random`).
#pragma once

#include <cstdint>

#include "engine/fractal_state.h"
#include "engine/morph.h"
#include "engine/random.h"
#include "engine/rasteriser.h"

namespace vek {

// Into a frame buffer of state.width x state.height pixels.
inline void RunFrame(FractalState& state, DrawPass& pass, std::uint32_t* frame, RandomSource& random) {
  InterpolateDrawnSet(state);
  pass.DrawFrame(state, frame);
  AdvanceTimeline(state, random);
}

// The same, and the rectangle of the pixels it stored.
inline PixelBounds RunBoundedFrame(FractalState& state, DrawPass& pass, std::uint32_t* frame, RandomSource& random) {
  InterpolateDrawnSet(state);
  const PixelBounds drawn = pass.DrawBoundedFrame(state, frame);
  AdvanceTimeline(state, random);
  return drawn;
}

// Into any sink with Store(index), for tests and benchmarks that count or record the stores.
template <typename Sink>
void RunFrameInto(FractalState& state, DrawPass& pass, Sink& sink, RandomSource& random) {
  InterpolateDrawnSet(state);
  pass.DrawAttractor(state, sink);
  AdvanceTimeline(state, random);
}

// A state with its own random source and recursion budget, built as an effect builds it on its
// first frame, for code that drives the engine without the host's interface.
struct FractalRun {
  FractalRun(std::uint32_t seed, std::int32_t width, std::int32_t height, std::uint32_t color, Speed speed)
      : random(seed) {
    FillState(state, width, height, color, speed, random);
  }
  // The pass points at this run's own budget.
  FractalRun(const FractalRun&) = delete;
  FractalRun& operator=(const FractalRun&) = delete;
  template <typename Sink>
  void Frame(Sink& sink) {
    RunFrameInto(state, pass, sink, random);
  }

  RandomSource random;
  FractalState state{};
  std::int32_t depthBudget = 0;
  DrawPass pass{depthBudget};
};

}  // namespace vek
