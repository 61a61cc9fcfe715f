// The lane plotters compiled apart, one translation unit per instruction set wider than SSE2
// (lane_plotter_avx2.cpp, lane_plotter_avx512.cpp), and the one that picks among them.
#pragma once

#include "engine/lane_plotter.h"
#include "engine/store_sinks.h"

#if defined(VEK_HAS_Q12_LANES)
namespace vek::lanes {

// The plotter of ChosenLaneIsa() (SSE2 where no wider one is built or runs).
void PlotWithChosenLanes(const LaneJob& job, FrameSink& sink);
void PlotWithChosenLanes(const LaneJob& job, BoundedFrameSink& sink);
void PlotWithChosenLanes(const LaneJob& job, StoreCallback& sink);

void PlotWithAvx2(const LaneJob& job, FrameSink& sink);
void PlotWithAvx2(const LaneJob& job, BoundedFrameSink& sink);
void PlotWithAvx2(const LaneJob& job, StoreCallback& sink);
void PlotWithAvx512(const LaneJob& job, FrameSink& sink);
void PlotWithAvx512(const LaneJob& job, BoundedFrameSink& sink);
void PlotWithAvx512(const LaneJob& job, StoreCallback& sink);

}  // namespace vek::lanes
#endif
