// The fixed-point rules of fixed_point.h on eight 16-bit lanes at once (SSE2, which every x86
// build of the engine has, 32-bit Windows included). Each helper gives, lane by lane, exactly the
// value that its scalar counterpart gives. A vector holds four points in four slots: lanes 2k and
// 2k + 1 hold x and y of slot k, so 32-bit lane k belongs to slot k.
#pragma once

#if defined(__SSE2__)
#define VEK_HAS_Q12_LANES 1
#include <emmintrin.h>

#include <cstdint>

namespace vek::lanes {

using Lanes16 = __m128i;  // eight signed 16-bit values: four (x, y) slots
using Lanes32 = __m128i;  // four signed 32-bit values, one per slot

// (x, y) in all four slots.
inline Lanes16 SplatPoint(std::int16_t x, std::int16_t y) {
  return _mm_set1_epi32(static_cast<std::int32_t>(static_cast<std::uint16_t>(x) |
                                                  (static_cast<std::uint32_t>(static_cast<std::uint16_t>(y)) << 16)));
}

// Slots k0, k1, k2, k3 of `slots`: images of one batch as the points of the next.
template <int k0, int k1, int k2, int k3>
Lanes16 PickSlots(Lanes16 slots) {
  return _mm_shuffle_epi32(slots, k0 | (k1 << 2) | (k2 << 4) | (k3 << 6));
}

// Wrap16(a - b) and Wrap16(a + b): 16-bit lanes wrap by themselves.
inline Lanes16 WrapSub(Lanes16 a, Lanes16 b) { return _mm_sub_epi16(a, b); }
inline Lanes16 WrapAdd(Lanes16 a, Lanes16 b) { return _mm_add_epi16(a, b); }

// Wrap16(trunc(a x b / 2^kShift)): the bits kShift .. kShift + 15 of the exact 32-bit product
// are its floor quotient; negative products that are not whole multiples then move one up,
// toward zero.
template <int kShift>
Lanes16 MulTruncDivPowerOfTwo(Lanes16 a, Lanes16 b) {
  const Lanes16 high = _mm_mulhi_epi16(a, b);
  const Lanes16 low = _mm_mullo_epi16(a, b);
  const Lanes16 floorQuotient = _mm_or_si128(_mm_slli_epi16(high, 16 - kShift), _mm_srli_epi16(low, kShift));
  const Lanes16 negative = _mm_srai_epi16(high, 15);
  const Lanes16 remainderBits = _mm_set1_epi16(static_cast<std::int16_t>((1 << kShift) - 1));
  const Lanes16 exact = _mm_cmpeq_epi16(_mm_and_si128(low, remainderBits), _mm_setzero_si128());
  const Lanes16 roundUp = _mm_andnot_si128(exact, negative);  // -1 where the floor is one too low
  return _mm_sub_epi16(floorQuotient, roundUp);
}
// Wrap16(TruncDiv4096(a x b)).
inline Lanes16 MulTruncDiv4096(Lanes16 a, Lanes16 b) { return MulTruncDivPowerOfTwo<12>(a, b); }
// trunc(a x b / 32768), for products whose quotient fits 16 bits (as the pixel mapping's do).
inline Lanes16 MulTruncDiv32768(Lanes16 a, Lanes16 b) { return MulTruncDivPowerOfTwo<15>(a, b); }

// a_2k x k_2k + a_2k+1 x k_2k+1 for each slot k: exact 32-bit sums of exact 16-bit products.
inline Lanes32 MulAddPairs(Lanes16 a, Lanes16 k) { return _mm_madd_epi16(a, k); }

// a + (2^12 - 1 where a is negative): the quotient by 4096 of that, taken by shifting, is
// TruncDiv4096(a).
inline Lanes32 BiasForTruncDiv4096(Lanes32 a) {
  return _mm_add_epi32(a, _mm_srli_epi32(_mm_srai_epi32(a, 31), 32 - 12));
}

// The pairs (Wrap16(TruncDiv4096(sx_k)), Wrap16(TruncDiv4096(sy_k))): bits 12..27 of the biased
// sums, moved into the low and the high half of each 32-bit lane.
inline Lanes16 PairOfQuotients4096(Lanes32 sx, Lanes32 sy) {
  const Lanes32 lowHalf = _mm_set1_epi32(0x0000FFFF);
  const Lanes32 x = _mm_and_si128(_mm_srli_epi32(BiasForTruncDiv4096(sx), 12), lowHalf);
  const Lanes32 y = _mm_andnot_si128(lowHalf, _mm_slli_epi32(BiasForTruncDiv4096(sy), 4));
  return _mm_or_si128(x, y);
}

// The step test of four images against their points. A step from p to q is small when
// 0 <= q - p <= 15 as whole numbers (when q >= p the 16-bit difference is the whole one). Returns
// bit 4k set when the step of slot k is small on x or on y, that is, not large on both.
inline unsigned SmallOnEitherAxis(Lanes16 from, Lanes16 to) {
  const Lanes16 backward = _mm_cmpgt_epi16(from, to);
  const Lanes16 highBits = _mm_and_si128(_mm_sub_epi16(to, from), _mm_set1_epi16(~0x000F));
  const Lanes16 small = _mm_andnot_si128(backward, _mm_cmpeq_epi16(highBits, _mm_setzero_si128()));
  // Two mask bits per 16-bit lane: x of slot k at bits 4k and 4k + 1, y at bits 4k + 2 and 4k + 3.
  const auto bits = static_cast<unsigned>(_mm_movemask_epi8(small));
  return (bits | (bits >> 2)) & 0x1111;
}

}  // namespace vek::lanes

#endif  // __SSE2__
