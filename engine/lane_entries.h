// The lane plotters compiled apart, one translation unit per instruction set wider than SSE2
// (lane_plotter_avx2.cpp, lane_plotter_avx512.cpp) or outside x86 (lane_plotter_wasm_simd128.cpp,
// the page's module), and the one that picks among them.
#pragma once

#include "engine/lane_plotter.h"
#include "engine/store_sinks.h"

// Builds with lanes: every x86 build (SSE2 at least), and the page's module with WebAssembly's.
#if defined(__SSE2__) || defined(VEK_HAS_WASM_SIMD_LANES)
#define VEK_HAS_LANE_ENTRIES 1
namespace vek::lanes {

// The plotter of ChosenLaneIsa() (SSE2 where no wider one is built or runs); never kScalar.
void PlotWithChosenLanes(const LaneJob& job, FrameSink& sink);
void PlotWithChosenLanes(const LaneJob& job, BoundedFrameSink& sink);
void PlotWithChosenLanes(const LaneJob& job, StoreCallback& sink);

void PlotWithAvx2(const LaneJob& job, FrameSink& sink);
void PlotWithAvx2(const LaneJob& job, BoundedFrameSink& sink);
void PlotWithAvx2(const LaneJob& job, StoreCallback& sink);
void PlotWithAvx512(const LaneJob& job, FrameSink& sink);
void PlotWithAvx512(const LaneJob& job, BoundedFrameSink& sink);
void PlotWithAvx512(const LaneJob& job, StoreCallback& sink);
void PlotWithWasmSimd128(const LaneJob& job, FrameSink& sink);
void PlotWithWasmSimd128(const LaneJob& job, BoundedFrameSink& sink);
void PlotWithWasmSimd128(const LaneJob& job, StoreCallback& sink);

}  // namespace vek::lanes
#endif
