// The lane plotter with WebAssembly's 128-bit SIMD, compiled with -msimd128 in the page's build:
// the only translation unit of the module with vector instructions. Its functions run only when
// ChosenLaneIsa() gives kWasmSimd128, which a browser that compiled the module always runs.
#include "engine/lane_entries.h"

#if defined(__wasm_simd128__)
namespace vek::lanes {

void PlotWithWasmSimd128(const LaneJob& job, FrameSink& sink) { LanePlotter<Batch<WasmSimd128>>::Plot(job, sink); }
void PlotWithWasmSimd128(const LaneJob& job, BoundedFrameSink& sink) {
  LanePlotter<Batch<WasmSimd128>>::Plot(job, sink);
}
void PlotWithWasmSimd128(const LaneJob& job, StoreCallback& sink) { LanePlotter<Batch<WasmSimd128>>::Plot(job, sink); }

}  // namespace vek::lanes
#endif
