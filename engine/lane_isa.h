// The instruction sets the plotter's lanes come in, the one a pass uses on this CPU, and the
// clearing of the upper vector state that every plotting entry point does first.
#pragma once

#include <cstdint>

namespace vek {

// From narrowest to widest. kScalar is the plain C++ plotter of builds without lanes;
// kWasmSimd128 is WebAssembly's 128-bit SIMD, the lanes of the page's module.
enum class LaneIsa : std::uint8_t { kScalar, kSse2, kWasmSimd128, kAvx2, kAvx512 };

const char* LaneIsaName(LaneIsa isa);

// The widest lanes that this build has and this CPU runs, no wider than the limit (a build has
// SSE2 or WebAssembly's lanes, never both).
LaneIsa ChosenLaneIsa();

// Passes from now on use lanes no wider than `widest` (process-wide; for the tests and benchmarks
// that set the instruction sets against each other). The limit starts at the widest.
void LimitLaneIsa(LaneIsa widest);

// Clears the upper halves of the YMM/ZMM registers when the CPU has AVX: code of the host that
// leaves them dirty would otherwise slow every SSE instruction of the pass down.
void ClearUpperVectorState();

}  // namespace vek
