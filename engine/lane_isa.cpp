#include "engine/lane_isa.h"

#include <atomic>

#if defined(__i386__) || defined(__x86_64__)
#include <cpuid.h>
#define VEK_X86 1
#endif

namespace vek {
namespace {

std::atomic<LaneIsa> laneIsaLimit{LaneIsa::kAvx512};

#if defined(VEK_X86)
// What the CPU runs and the system saves on a switch of threads.
struct CpuVectors {
  bool avx;
  bool avx2;
  bool avx512;  // F and BW
};

CpuVectors DetectCpuVectors() {
  unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
  if (__get_cpuid(1, &eax, &ebx, &ecx, &edx) == 0 || (ecx & bit_OSXSAVE) == 0 || (ecx & bit_AVX) == 0) return {};
  unsigned stateLow = 0, stateHigh = 0;
  __asm__("xgetbv" : "=a"(stateLow), "=d"(stateHigh) : "c"(0));
  constexpr unsigned kSseAndYmmState = 0x06;
  constexpr unsigned kZmmState = 0xE0;  // opmask, upper ZMM0-15, ZMM16-31
  if ((stateLow & kSseAndYmmState) != kSseAndYmmState) return {};
  const bool zmm = (stateLow & kZmmState) == kZmmState;
  if (__get_cpuid_count(7, 0, &eax, &ebx, &ecx, &edx) == 0) return {true, false, false};
  return {true, (ebx & bit_AVX2) != 0, zmm && (ebx & bit_AVX512F) != 0 && (ebx & bit_AVX512BW) != 0};
}

// Detected on first use; constant-initialised, so the DLL runs nothing when it is loaded.
constexpr std::uint8_t kUndetected = 0xFF;
constexpr std::uint8_t kHasAvx = 1, kHasAvx2 = 2, kHasAvx512 = 4;
std::atomic<std::uint8_t> cpuVectorBits{kUndetected};

CpuVectors Cpu() {
  std::uint8_t bits = cpuVectorBits.load(std::memory_order_relaxed);
  if (bits == kUndetected) {
    const CpuVectors found = DetectCpuVectors();
    bits = static_cast<std::uint8_t>((found.avx ? kHasAvx : 0) | (found.avx2 ? kHasAvx2 : 0) |
                                     (found.avx512 ? kHasAvx512 : 0));
    cpuVectorBits.store(bits, std::memory_order_relaxed);
  }
  return {(bits & kHasAvx) != 0, (bits & kHasAvx2) != 0, (bits & kHasAvx512) != 0};
}
#endif  // VEK_X86

// The widest lanes of this build and CPU within `limit`: walked down, as the builds' sets are no
// chain (WebAssembly's lanes sit beside SSE2's, in builds of their own).
LaneIsa BestLaneIsaWithin([[maybe_unused]] LaneIsa limit) {
#if defined(VEK_HAS_AVX512_LANES)
  if (limit >= LaneIsa::kAvx512 && Cpu().avx512) return LaneIsa::kAvx512;
#endif
#if defined(VEK_HAS_AVX2_LANES)
  if (limit >= LaneIsa::kAvx2 && Cpu().avx2) return LaneIsa::kAvx2;
#endif
#if defined(VEK_HAS_WASM_SIMD_LANES)
  if (limit >= LaneIsa::kWasmSimd128) return LaneIsa::kWasmSimd128;
#endif
#if defined(__SSE2__)
  if (limit >= LaneIsa::kSse2) return LaneIsa::kSse2;
#endif
  return LaneIsa::kScalar;
}

}  // namespace

const char* LaneIsaName(LaneIsa isa) {
  switch (isa) {
    case LaneIsa::kScalar:
      return "scalar";
    case LaneIsa::kSse2:
      return "SSE2";
    case LaneIsa::kWasmSimd128:
      return "wasm SIMD128";
    case LaneIsa::kAvx2:
      return "AVX2";
    case LaneIsa::kAvx512:
      return "AVX-512";
  }
  return "?";
}

LaneIsa ChosenLaneIsa() { return BestLaneIsaWithin(laneIsaLimit.load(std::memory_order_relaxed)); }

void LimitLaneIsa(LaneIsa widest) { laneIsaLimit.store(widest, std::memory_order_relaxed); }

void ClearUpperVectorState() {
#if defined(VEK_X86)
  if (Cpu().avx) __asm__ volatile("vzeroupper");
#endif
}

}  // namespace vek
