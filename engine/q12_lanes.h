// The fixed-point rules of fixed_point.h on 16-bit lanes, many points at once. Each helper gives,
// lane by lane, exactly the value that its scalar counterpart gives. A vector holds kSlots points:
// 16-bit lanes 2k and 2k + 1 hold x and y of slot k, so 32-bit lane k belongs to slot k.
//
// The instruction sets differ only in the width of a vector and in a few primitive operations;
// `Sse2` is in every x86 build of the engine (32-bit Windows included), `Avx2` and `Avx512` only
// in the translation units compiled for them.
#pragma once

#include <cstdint>

namespace vek::lanes {

// (x, y) as one slot's 32 bits: x in the low half, y in the high half.
constexpr std::uint32_t PackPoint(std::int16_t x, std::int16_t y) {
  return static_cast<std::uint32_t>(static_cast<std::uint16_t>(x)) |
         (static_cast<std::uint32_t>(static_cast<std::uint16_t>(y)) << 16);
}

}  // namespace vek::lanes

#if defined(__SSE2__)
#define VEK_HAS_Q12_LANES 1
#include <immintrin.h>

#include <array>
#include <cstddef>

namespace vek::lanes {

struct Sse2 {
  using Vector = __m128i;
  static constexpr int kSlots = 4;

  static Vector Load(const std::uint32_t* slots) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(slots)); }
  static void Store(std::uint32_t* slots, Vector v) { _mm_storeu_si128(reinterpret_cast<__m128i*>(slots), v); }
  static Vector Splat32(std::uint32_t value) { return _mm_set1_epi32(static_cast<std::int32_t>(value)); }
  static Vector Splat16(std::int16_t value) { return _mm_set1_epi16(value); }
  static Vector Zero() { return _mm_setzero_si128(); }
  static Vector And(Vector a, Vector b) { return _mm_and_si128(a, b); }
  static Vector AndNot(Vector a, Vector b) { return _mm_andnot_si128(a, b); }  // ~a & b
  static Vector Or(Vector a, Vector b) { return _mm_or_si128(a, b); }
  static Vector Add16(Vector a, Vector b) { return _mm_add_epi16(a, b); }
  static Vector Sub16(Vector a, Vector b) { return _mm_sub_epi16(a, b); }
  static Vector MulHigh16(Vector a, Vector b) { return _mm_mulhi_epi16(a, b); }
  static Vector MulLow16(Vector a, Vector b) { return _mm_mullo_epi16(a, b); }
  static Vector Equal16(Vector a, Vector b) { return _mm_cmpeq_epi16(a, b); }
  static Vector Greater16(Vector a, Vector b) { return _mm_cmpgt_epi16(a, b); }
  static Vector MulAddPairs(Vector a, Vector b) { return _mm_madd_epi16(a, b); }
  static Vector Add32(Vector a, Vector b) { return _mm_add_epi32(a, b); }
  template <int n>
  static Vector ShiftLeft16(Vector a) {
    return _mm_slli_epi16(a, n);
  }
  template <int n>
  static Vector ShiftRight16(Vector a) {
    return _mm_srli_epi16(a, n);
  }
  template <int n>
  static Vector ShiftRightSigned16(Vector a) {
    return _mm_srai_epi16(a, n);
  }
  template <int n>
  static Vector ShiftLeft32(Vector a) {
    return _mm_slli_epi32(a, n);
  }
  template <int n>
  static Vector ShiftRight32(Vector a) {
    return _mm_srli_epi32(a, n);
  }
  template <int n>
  static Vector ShiftRightSigned32(Vector a) {
    return _mm_srai_epi32(a, n);
  }
  // Bit k set when 32-bit lane k is 0.
  static unsigned ZeroSlots(Vector a) {
    return static_cast<unsigned>(_mm_movemask_ps(_mm_castsi128_ps(_mm_cmpeq_epi32(a, _mm_setzero_si128()))));
  }
  // The slot's value in every slot.
  template <int k>
  static Vector SplatSlot(Vector a) {
    return _mm_shuffle_epi32(a, k * 0x55);
  }
  // visit(slot k) for k = 0, 1, ..., straight from the register: values stored to memory and
  // loaded at once would wait for every store before them to reach the cache.
  template <typename Visit>
  [[gnu::always_inline]] static void ForEachSlot(Vector a, Visit&& visit) {
#if defined(__x86_64__)
    VisitPairs(_mm_cvtsi128_si64(a), visit);
    VisitPairs(_mm_cvtsi128_si64(_mm_unpackhi_epi64(a, a)), visit);
#else
    visit(static_cast<std::uint32_t>(_mm_cvtsi128_si32(a)));
    visit(static_cast<std::uint32_t>(_mm_cvtsi128_si32(SplatSlot<1>(a))));
    visit(static_cast<std::uint32_t>(_mm_cvtsi128_si32(SplatSlot<2>(a))));
    visit(static_cast<std::uint32_t>(_mm_cvtsi128_si32(SplatSlot<3>(a))));
#endif
  }
  // visit() for the low and the high half of two slots taken as one 64-bit value.
  template <typename Visit>
  [[gnu::always_inline]] static void VisitPairs(long long pair, Visit&& visit) {
    const auto bits = static_cast<std::uint64_t>(pair);
    visit(static_cast<std::uint32_t>(bits));
    visit(static_cast<std::uint32_t>(bits >> 32));
  }
};

// Two vectors of `Half` side by side as one of twice the slots: twice the work per batch, two
// chains of instructions to interleave (for SSE2, whose vectors hold only four slots).
template <class Half>
struct Twice {
  struct Vector {
    typename Half::Vector low;
    typename Half::Vector high;
  };
  static constexpr int kSlots = 2 * Half::kSlots;

  template <typename Op>
  [[gnu::always_inline]] static Vector Each(Vector a, Vector b, Op op) {
    return {op(a.low, b.low), op(a.high, b.high)};
  }
  template <typename Op>
  [[gnu::always_inline]] static Vector Each(Vector a, Op op) {
    return {op(a.low), op(a.high)};
  }

  static Vector Load(const std::uint32_t* slots) { return {Half::Load(slots), Half::Load(slots + Half::kSlots)}; }
  static void Store(std::uint32_t* slots, Vector v) {
    Half::Store(slots, v.low);
    Half::Store(slots + Half::kSlots, v.high);
  }
  static Vector Splat32(std::uint32_t value) { return {Half::Splat32(value), Half::Splat32(value)}; }
  static Vector Splat16(std::int16_t value) { return {Half::Splat16(value), Half::Splat16(value)}; }
  static Vector Zero() { return {Half::Zero(), Half::Zero()}; }
  static Vector And(Vector a, Vector b) { return Each(a, b, Half::And); }
  static Vector AndNot(Vector a, Vector b) { return Each(a, b, Half::AndNot); }
  static Vector Or(Vector a, Vector b) { return Each(a, b, Half::Or); }
  static Vector Add16(Vector a, Vector b) { return Each(a, b, Half::Add16); }
  static Vector Sub16(Vector a, Vector b) { return Each(a, b, Half::Sub16); }
  static Vector MulHigh16(Vector a, Vector b) { return Each(a, b, Half::MulHigh16); }
  static Vector MulLow16(Vector a, Vector b) { return Each(a, b, Half::MulLow16); }
  static Vector Equal16(Vector a, Vector b) { return Each(a, b, Half::Equal16); }
  static Vector Greater16(Vector a, Vector b) { return Each(a, b, Half::Greater16); }
  static Vector MulAddPairs(Vector a, Vector b) { return Each(a, b, Half::MulAddPairs); }
  static Vector Add32(Vector a, Vector b) { return Each(a, b, Half::Add32); }
  template <int n>
  static Vector ShiftLeft16(Vector a) {
    return Each(a, Half::template ShiftLeft16<n>);
  }
  template <int n>
  static Vector ShiftRight16(Vector a) {
    return Each(a, Half::template ShiftRight16<n>);
  }
  template <int n>
  static Vector ShiftRightSigned16(Vector a) {
    return Each(a, Half::template ShiftRightSigned16<n>);
  }
  template <int n>
  static Vector ShiftLeft32(Vector a) {
    return Each(a, Half::template ShiftLeft32<n>);
  }
  template <int n>
  static Vector ShiftRight32(Vector a) {
    return Each(a, Half::template ShiftRight32<n>);
  }
  template <int n>
  static Vector ShiftRightSigned32(Vector a) {
    return Each(a, Half::template ShiftRightSigned32<n>);
  }
  static unsigned ZeroSlots(Vector a) { return Half::ZeroSlots(a.low) | (Half::ZeroSlots(a.high) << Half::kSlots); }
  template <int k>
  static Vector SplatSlot(Vector a) {
    const auto half = k < Half::kSlots ? Half::template SplatSlot<k % Half::kSlots>(a.low)
                                       : Half::template SplatSlot<k % Half::kSlots>(a.high);
    return {half, half};
  }
  template <typename Visit>
  [[gnu::always_inline]] static void ForEachSlot(Vector a, Visit&& visit) {
    Half::ForEachSlot(a.low, visit);
    Half::ForEachSlot(a.high, visit);
  }
};

// The lanes the SSE2 plotter batches: eight slots in two vectors.
using Sse2Batch = Twice<Sse2>;

#if defined(__AVX2__)
struct Avx2 {
  using Vector = __m256i;
  static constexpr int kSlots = 8;

  static Vector Load(const std::uint32_t* slots) { return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(slots)); }
  static void Store(std::uint32_t* slots, Vector v) { _mm256_storeu_si256(reinterpret_cast<__m256i*>(slots), v); }
  static Vector Splat32(std::uint32_t value) { return _mm256_set1_epi32(static_cast<std::int32_t>(value)); }
  static Vector Splat16(std::int16_t value) { return _mm256_set1_epi16(value); }
  static Vector Zero() { return _mm256_setzero_si256(); }
  static Vector And(Vector a, Vector b) { return _mm256_and_si256(a, b); }
  static Vector AndNot(Vector a, Vector b) { return _mm256_andnot_si256(a, b); }
  static Vector Or(Vector a, Vector b) { return _mm256_or_si256(a, b); }
  static Vector Add16(Vector a, Vector b) { return _mm256_add_epi16(a, b); }
  static Vector Sub16(Vector a, Vector b) { return _mm256_sub_epi16(a, b); }
  static Vector MulHigh16(Vector a, Vector b) { return _mm256_mulhi_epi16(a, b); }
  static Vector MulLow16(Vector a, Vector b) { return _mm256_mullo_epi16(a, b); }
  static Vector Equal16(Vector a, Vector b) { return _mm256_cmpeq_epi16(a, b); }
  static Vector Greater16(Vector a, Vector b) { return _mm256_cmpgt_epi16(a, b); }
  static Vector MulAddPairs(Vector a, Vector b) { return _mm256_madd_epi16(a, b); }
  static Vector Add32(Vector a, Vector b) { return _mm256_add_epi32(a, b); }
  template <int n>
  static Vector ShiftLeft16(Vector a) {
    return _mm256_slli_epi16(a, n);
  }
  template <int n>
  static Vector ShiftRight16(Vector a) {
    return _mm256_srli_epi16(a, n);
  }
  template <int n>
  static Vector ShiftRightSigned16(Vector a) {
    return _mm256_srai_epi16(a, n);
  }
  template <int n>
  static Vector ShiftLeft32(Vector a) {
    return _mm256_slli_epi32(a, n);
  }
  template <int n>
  static Vector ShiftRight32(Vector a) {
    return _mm256_srli_epi32(a, n);
  }
  template <int n>
  static Vector ShiftRightSigned32(Vector a) {
    return _mm256_srai_epi32(a, n);
  }
  static unsigned ZeroSlots(Vector a) {
    return static_cast<unsigned>(
        _mm256_movemask_ps(_mm256_castsi256_ps(_mm256_cmpeq_epi32(a, _mm256_setzero_si256()))));
  }
  template <typename Visit>
  [[gnu::always_inline]] static void ForEachSlot(Vector a, Visit&& visit) {
    Sse2::ForEachSlot(_mm256_castsi256_si128(a), visit);
    Sse2::ForEachSlot(_mm256_extracti128_si256(a, 1), visit);
  }
  // Slot index[k] of `a` in slot k.
  static Vector PermuteSlots(Vector a, Vector index) { return _mm256_permutevar8x32_epi32(a, index); }
  // The slots of `a` whose bits are set in `slots`, in order, from slot 0 on.
  static Vector PackSlots(Vector a, unsigned slots) {
    const auto* order = reinterpret_cast<const __m128i*>(&kPackOrder[slots & 0xFF]);
    return PermuteSlots(a, _mm256_cvtepu8_epi32(_mm_loadl_epi64(order)));
  }

 private:
  // Per set of slots, the slots' indices in order, one byte each.
  static constexpr std::array<std::uint64_t, 256> kPackOrder = [] {
    std::array<std::uint64_t, 256> order{};
    for (std::size_t slots = 0; slots < order.size(); ++slots) {
      int packed = 0;
      for (std::uint64_t k = 0; k < kSlots; ++k) {
        if (((slots >> k) & 1) != 0) order[slots] |= k << (8 * packed++);
      }
    }
    return order;
  }();
};
#endif  // __AVX2__

#if defined(__AVX512BW__)
// Comparisons give masks here; the helpers below want lanes of all ones, so the masks are widened.
struct Avx512 {
  using Vector = __m512i;
  static constexpr int kSlots = 16;

  static Vector Load(const std::uint32_t* slots) { return _mm512_loadu_si512(slots); }
  static void Store(std::uint32_t* slots, Vector v) { _mm512_storeu_si512(slots, v); }
  static Vector Splat32(std::uint32_t value) { return _mm512_set1_epi32(static_cast<std::int32_t>(value)); }
  static Vector Splat16(std::int16_t value) { return _mm512_set1_epi16(value); }
  static Vector Zero() { return _mm512_setzero_si512(); }
  static Vector And(Vector a, Vector b) { return _mm512_and_si512(a, b); }
  static Vector AndNot(Vector a, Vector b) { return _mm512_andnot_si512(a, b); }
  static Vector Or(Vector a, Vector b) { return _mm512_or_si512(a, b); }
  static Vector Add16(Vector a, Vector b) { return _mm512_add_epi16(a, b); }
  static Vector Sub16(Vector a, Vector b) { return _mm512_sub_epi16(a, b); }
  static Vector MulHigh16(Vector a, Vector b) { return _mm512_mulhi_epi16(a, b); }
  static Vector MulLow16(Vector a, Vector b) { return _mm512_mullo_epi16(a, b); }
  static Vector Equal16(Vector a, Vector b) { return _mm512_movm_epi16(_mm512_cmpeq_epi16_mask(a, b)); }
  static Vector Greater16(Vector a, Vector b) { return _mm512_movm_epi16(_mm512_cmpgt_epi16_mask(a, b)); }
  static Vector MulAddPairs(Vector a, Vector b) { return _mm512_madd_epi16(a, b); }
  static Vector Add32(Vector a, Vector b) { return _mm512_add_epi32(a, b); }
  template <int n>
  static Vector ShiftLeft16(Vector a) {
    return _mm512_slli_epi16(a, n);
  }
  template <int n>
  static Vector ShiftRight16(Vector a) {
    return _mm512_srli_epi16(a, n);
  }
  template <int n>
  static Vector ShiftRightSigned16(Vector a) {
    return _mm512_srai_epi16(a, n);
  }
  template <int n>
  static Vector ShiftLeft32(Vector a) {
    return _mm512_slli_epi32(a, n);
  }
  template <int n>
  static Vector ShiftRight32(Vector a) {
    return _mm512_srli_epi32(a, n);
  }
  template <int n>
  static Vector ShiftRightSigned32(Vector a) {
    return _mm512_srai_epi32(a, n);
  }
  static unsigned ZeroSlots(Vector a) { return _mm512_cmpeq_epi32_mask(a, _mm512_setzero_si512()); }
  template <typename Visit>
  [[gnu::always_inline]] static void ForEachSlot(Vector a, Visit&& visit) {
    Sse2::ForEachSlot(_mm512_castsi512_si128(a), visit);
    Sse2::ForEachSlot(_mm512_extracti32x4_epi32(a, 1), visit);
    Sse2::ForEachSlot(_mm512_extracti32x4_epi32(a, 2), visit);
    Sse2::ForEachSlot(_mm512_extracti32x4_epi32(a, 3), visit);
  }
  static Vector PermuteSlots(Vector a, Vector index) { return _mm512_permutexvar_epi32(index, a); }
  static Vector PackSlots(Vector a, unsigned slots) {
    return _mm512_maskz_compress_epi32(static_cast<__mmask16>(slots), a);
  }
};
#endif  // __AVX512BW__

// (x, y) in every slot.
template <class Isa>
typename Isa::Vector SplatPoint(std::int16_t x, std::int16_t y) {
  return Isa::Splat32(PackPoint(x, y));
}

// Wrap16(trunc(a x b / 2^kShift)): the bits kShift .. kShift + 15 of the exact 32-bit product
// are its floor quotient; negative products that are not whole multiples then move one up,
// toward zero.
template <class Isa, int kShift>
[[gnu::always_inline]] inline typename Isa::Vector MulTruncDivPowerOfTwo(typename Isa::Vector a,
                                                                         typename Isa::Vector b) {
  using V = typename Isa::Vector;
  const V high = Isa::MulHigh16(a, b);
  const V low = Isa::MulLow16(a, b);
  const V floorQuotient =
      Isa::Or(Isa::template ShiftLeft16<16 - kShift>(high), Isa::template ShiftRight16<kShift>(low));
  const V negative = Isa::template ShiftRightSigned16<15>(high);
  const V remainderBits = Isa::Splat16(static_cast<std::int16_t>((1 << kShift) - 1));
  const V exact = Isa::Equal16(Isa::And(low, remainderBits), Isa::Zero());
  const V roundUp = Isa::AndNot(exact, negative);  // -1 where the floor is one too low
  return Isa::Sub16(floorQuotient, roundUp);
}
// Wrap16(TruncDiv4096(a x b)).
template <class Isa>
[[gnu::always_inline]] inline typename Isa::Vector MulTruncDiv4096(typename Isa::Vector a, typename Isa::Vector b) {
  return MulTruncDivPowerOfTwo<Isa, 12>(a, b);
}
// trunc(a x b / 32768), for products whose quotient fits 16 bits (as the pixel mapping's do).
template <class Isa>
[[gnu::always_inline]] inline typename Isa::Vector MulTruncDiv32768(typename Isa::Vector a, typename Isa::Vector b) {
  return MulTruncDivPowerOfTwo<Isa, 15>(a, b);
}

// a + (2^12 - 1 where a is negative): the quotient by 4096 of that, taken by shifting, is
// TruncDiv4096(a).
template <class Isa>
[[gnu::always_inline]] inline typename Isa::Vector BiasForTruncDiv4096(typename Isa::Vector a) {
  return Isa::Add32(a, Isa::template ShiftRight32<32 - 12>(Isa::template ShiftRightSigned32<31>(a)));
}

// The pairs (Wrap16(TruncDiv4096(sx_k)), Wrap16(TruncDiv4096(sy_k))): bits 12..27 of the biased
// sums, moved into the low and the high half of each 32-bit lane.
template <class Isa>
[[gnu::always_inline]] inline typename Isa::Vector PairOfQuotients4096(typename Isa::Vector sx,
                                                                       typename Isa::Vector sy) {
  using V = typename Isa::Vector;
  const V lowHalf = Isa::Splat32(0x0000FFFF);
  const V x = Isa::And(Isa::template ShiftRight32<12>(BiasForTruncDiv4096<Isa>(sx)), lowHalf);
  const V y = Isa::AndNot(lowHalf, Isa::template ShiftLeft32<4>(BiasForTruncDiv4096<Isa>(sy)));
  return Isa::Or(x, y);
}

// The step test of the images against their points. A step from p to q is small when
// 0 <= q - p <= 15 as whole numbers (when q >= p the 16-bit difference is the whole one). Returns
// bit k set when the step of slot k is large on both axes.
template <class Isa>
[[gnu::always_inline]] inline unsigned LargeOnBothAxes(typename Isa::Vector from, typename Isa::Vector to) {
  using V = typename Isa::Vector;
  const V backward = Isa::Greater16(from, to);
  const V highBits = Isa::And(Isa::Sub16(to, from), Isa::Splat16(~0x000F));
  const V small = Isa::AndNot(backward, Isa::Equal16(highBits, Isa::Zero()));
  return Isa::ZeroSlots(small);  // neither half of the slot small
}

}  // namespace vek::lanes

#endif  // __SSE2__
