// The lane plotter with AVX-512 (F and BW), compiled with those flags where the build targets
// x86-64; its functions run only after ChosenLaneIsa() has found them on the CPU. The inline
// helpers it shares with the other translation units are scalar integer code, the same whatever
// the instruction set.
#include "engine/lane_entries.h"

#if defined(__AVX512BW__)
namespace vek::lanes {

void PlotWithAvx512(const LaneJob& job, FrameSink& sink) { LanePlotter<Batch<Avx512>>::Plot(job, sink); }
void PlotWithAvx512(const LaneJob& job, BoundedFrameSink& sink) { LanePlotter<Batch<Avx512>>::Plot(job, sink); }
void PlotWithAvx512(const LaneJob& job, StoreCallback& sink) { LanePlotter<Batch<Avx512>>::Plot(job, sink); }

}  // namespace vek::lanes
#endif
