/*
 * Hands a pass to the widest lane plotter this build and CPU allow. The overloads fix the sink
 * types, so that plotters compiled in other translation units can be called by plain linkage.
 */
#include "engine/lane_entries.h"

#include "engine/lane_isa.h"

#if defined(VEK_HAS_LANE_ENTRIES)
namespace vek::lanes {
namespace {

template <typename Sink>
void PlotWithChosen(const LaneJob& job, Sink& sink) {
#if defined(VEK_HAS_WASM_SIMD_LANES)
  // The module's only lanes, compiled apart: this file has no vector instructions.
  PlotWithWasmSimd128(job, sink);
#else
  switch (ChosenLaneIsa()) {
#if defined(VEK_HAS_AVX512_LANES)
    case LaneIsa::kAvx512:
      return PlotWithAvx512(job, sink);
#endif
#if defined(VEK_HAS_AVX2_LANES)
    case LaneIsa::kAvx2:
      return PlotWithAvx2(job, sink);
#endif
    // SSE2 leaves the switch here and runs the plotter instantiated in this file, which needs no
    // wider instructions.
    default:
      break;
  }
  LanePlotter<Batch<Sse2>>::Plot(job, sink);
#endif
}

}  // namespace

void PlotWithChosenLanes(const LaneJob& job, FrameSink& sink) { PlotWithChosen(job, sink); }
void PlotWithChosenLanes(const LaneJob& job, BoundedFrameSink& sink) { PlotWithChosen(job, sink); }
void PlotWithChosenLanes(const LaneJob& job, StoreCallback& sink) { PlotWithChosen(job, sink); }

}  // namespace vek::lanes
#endif
