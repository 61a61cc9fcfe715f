// The lane plotter with AVX2, compiled with -mavx2 in every x86 build; its functions
// run only after ChosenLaneIsa() has found AVX2 on the CPU. The inline helpers it shares with the
// other translation units are scalar integer code, the same whatever the instruction set.
#include "engine/lane_entries.h"

#if defined(__AVX2__)
namespace vek::lanes {

void PlotWithAvx2(const LaneJob& job, FrameSink& sink) { LanePlotter<Batch<Avx2>>::Plot(job, sink); }
void PlotWithAvx2(const LaneJob& job, BoundedFrameSink& sink) { LanePlotter<Batch<Avx2>>::Plot(job, sink); }
void PlotWithAvx2(const LaneJob& job, StoreCallback& sink) { LanePlotter<Batch<Avx2>>::Plot(job, sink); }

}  // namespace vek::lanes
#endif
