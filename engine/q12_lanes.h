// The fixed-point rules of fixed_point.h on 16-bit lanes, many points at once. Each helper gives,
// lane by lane, exactly the value that its scalar counterpart gives. A vector holds kSlots points:
// 16-bit lanes 2k and 2k + 1 hold x and y of slot k, so 32-bit lane k belongs to slot k.
//
// The instruction sets differ only in the width of a vector and in a few primitive operations;
// `Sse2` is in every x86 build of the engine (32-bit Windows included), `Avx2` and `Avx512` only
// in the translation units compiled for them, and `WasmSimd128` only in the page's module, in the
// translation unit compiled with -msimd128.
#pragma once

#include <cstdint>

namespace vek::lanes {

// (x, y) as one slot's 32 bits: x in the low half, y in the high half.
constexpr std::uint32_t PackPoint(std::int16_t x, std::int16_t y) {
  return static_cast<std::uint32_t>(static_cast<std::uint16_t>(x)) |
         (static_cast<std::uint32_t>(static_cast<std::uint16_t>(y)) << 16);
}

}  // namespace vek::lanes

#if defined(__SSE2__) || defined(__wasm_simd128__)
#define VEK_HAS_Q12_LANES 1
#if defined(__SSE2__)
#include <immintrin.h>
#endif
#if defined(__wasm_simd128__)
#include <wasm_simd128.h>
#endif

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <type_traits>

#include "engine/fixed_point.h"

namespace vek::lanes {

#if defined(__SSE2__)
struct Sse2 {
  using Vector = __m128i;
  static constexpr int kSlots = 4;
  static constexpr bool kHasHighProduct = true;

  static Vector Load(const std::uint32_t* slots) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(slots)); }
  static void Store(std::uint32_t* slots, Vector v) { _mm_storeu_si128(reinterpret_cast<__m128i*>(slots), v); }
  static Vector Splat32(std::uint32_t value) { return _mm_set1_epi32(static_cast<std::int32_t>(value)); }
  static Vector Splat16(std::int16_t value) { return _mm_set1_epi16(value); }
  static Vector Or(Vector a, Vector b) { return _mm_or_si128(a, b); }
  static Vector Add16(Vector a, Vector b) { return _mm_add_epi16(a, b); }
  static Vector Sub16(Vector a, Vector b) { return _mm_sub_epi16(a, b); }
  static Vector AddSaturate16(Vector a, Vector b) { return _mm_adds_epi16(a, b); }
  static Vector MulLow16(Vector a, Vector b) { return _mm_mullo_epi16(a, b); }
  static Vector MulHighUnsigned16(Vector a, Vector b) { return _mm_mulhi_epu16(a, b); }
  static Vector Greater16(Vector a, Vector b) { return _mm_cmpgt_epi16(a, b); }
  static Vector Min16(Vector a, Vector b) { return _mm_min_epi16(a, b); }
  static Vector Max16(Vector a, Vector b) { return _mm_max_epi16(a, b); }
  static Vector MulAddPairs(Vector a, Vector b) { return _mm_madd_epi16(a, b); }
  static Vector Add32(Vector a, Vector b) { return _mm_add_epi32(a, b); }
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
  // |a|, read as unsigned: -32768 gives 32768.
  static Vector Abs16(Vector a) { return _mm_max_epi16(a, _mm_sub_epi16(_mm_setzero_si128(), a)); }
  // -a where b is negative, a elsewhere.
  static Vector NegateWhereNegative16(Vector a, Vector b) { return Negate16Where(a, _mm_srai_epi16(b, 15)); }
  // -a where b and c differ in sign, a elsewhere.
  static Vector NegateWhereSignsDiffer16(Vector a, Vector b, Vector c) {
    return Negate16Where(a, _mm_srai_epi16(_mm_xor_si128(b, c), 15));
  }
  // The low half of each slot from `low`, the high half from `high`.
  static Vector JoinHalves(Vector low, Vector high) {
    const Vector lowHalves = _mm_set1_epi32(0x0000FFFF);
    return _mm_or_si128(_mm_and_si128(low, lowHalves), _mm_andnot_si128(lowHalves, high));
  }
  // Bit k set when both halves of slot k are all ones.
  static unsigned FullSlots(Vector a) {
    return static_cast<unsigned>(_mm_movemask_ps(_mm_castsi128_ps(_mm_cmpeq_epi32(a, _mm_set1_epi32(-1)))));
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
  // The slots of `a` that are in `live` (bit k for slot k) and whose halves of `keep` are both all
  // ones, in order from `at` on; writes at most kSlots entries and returns how many it kept.
  // Without a shuffle by index, each slot is written at the end and kept or overwritten by the next.
  [[gnu::always_inline]] static std::size_t StoreKept(std::uint32_t* at, Vector a, Vector keep, unsigned live) {
    unsigned slots = FullSlots(keep) & live;
    std::size_t kept = 0;
    ForEachSlot(a, [&](std::uint32_t value) {
      at[kept] = value;
      kept += slots & 1u;
      slots >>= 1;
    });
    return kept;
  }

 private:
  // -a where `negate` is all ones, a where it is zero.
  static Vector Negate16Where(Vector a, Vector negate) { return _mm_sub_epi16(_mm_xor_si128(a, negate), negate); }
};
#endif  // __SSE2__

#if defined(__wasm_simd128__)
// WebAssembly's 128-bit SIMD. It has no high product of 16-bit lanes (browsers build one from two
// widening products, several instructions), but its product of pairs is one instruction: the
// quotients by 4096 come from exact 32-bit products instead (kHasHighProduct false, PairFactor),
// and it needs none of the split factors' operations (MulLow16, NegateWhereSignsDiffer16).
struct WasmSimd128 {
  using Vector = v128_t;
  static constexpr int kSlots = 4;
  static constexpr bool kHasHighProduct = false;

  static Vector Load(const std::uint32_t* slots) { return wasm_v128_load(slots); }
  static void Store(std::uint32_t* slots, Vector v) { wasm_v128_store(slots, v); }
  static Vector Splat32(std::uint32_t value) { return wasm_u32x4_splat(value); }
  static Vector Splat16(std::int16_t value) { return wasm_i16x8_splat(value); }
  static Vector Or(Vector a, Vector b) { return wasm_v128_or(a, b); }
  static Vector Add16(Vector a, Vector b) { return wasm_i16x8_add(a, b); }
  static Vector Sub16(Vector a, Vector b) { return wasm_i16x8_sub(a, b); }
  static Vector AddSaturate16(Vector a, Vector b) { return wasm_i16x8_add_sat(a, b); }
  // The high halves of the widening products; each fits 16 bits, so the narrowing keeps it.
  static Vector MulHighUnsigned16(Vector a, Vector b) {
    constexpr int kHalf = 16;
    return wasm_u16x8_narrow_i32x4(wasm_u32x4_shr(wasm_u32x4_extmul_low_u16x8(a, b), kHalf),
                                   wasm_u32x4_shr(wasm_u32x4_extmul_high_u16x8(a, b), kHalf));
  }
  static Vector Greater16(Vector a, Vector b) { return wasm_i16x8_gt(a, b); }
  static Vector Min16(Vector a, Vector b) { return wasm_i16x8_min(a, b); }
  static Vector Max16(Vector a, Vector b) { return wasm_i16x8_max(a, b); }
  static Vector MulAddPairs(Vector a, Vector b) { return wasm_i32x4_dot_i16x8(a, b); }
  static Vector Add32(Vector a, Vector b) { return wasm_i32x4_add(a, b); }
  static Vector Negate32(Vector a) { return wasm_i32x4_neg(a); }
  template <int n>
  static Vector ShiftLeft32(Vector a) {
    return wasm_i32x4_shl(a, n);
  }
  template <int n>
  static Vector ShiftRight32(Vector a) {
    return wasm_u32x4_shr(a, n);
  }
  template <int n>
  static Vector ShiftRightSigned32(Vector a) {
    return wasm_i32x4_shr(a, n);
  }
  // |a|, read as unsigned: -32768 gives 32768.
  static Vector Abs16(Vector a) { return wasm_i16x8_abs(a); }
  static Vector NegateWhereNegative16(Vector a, Vector b) { return Negate16Where(a, wasm_i16x8_shr(b, kSignShift)); }
  // A shuffle by constant lanes, which browsers turn into one blend.
  static Vector JoinHalves(Vector low, Vector high) { return wasm_i16x8_shuffle(low, high, 0, 9, 2, 11, 4, 13, 6, 15); }
  static unsigned FullSlots(Vector a) {
    return static_cast<unsigned>(wasm_i32x4_bitmask(wasm_i32x4_eq(a, wasm_i32x4_splat(-1))));
  }
  template <typename Visit>
  [[gnu::always_inline]] static void ForEachSlot(Vector a, Visit&& visit) {
    visit(wasm_u32x4_extract_lane(a, 0));
    visit(wasm_u32x4_extract_lane(a, 1));
    visit(wasm_u32x4_extract_lane(a, 2));
    visit(wasm_u32x4_extract_lane(a, 3));
  }
  // One byte shuffle moves the kept slots to the front, and one store writes them.
  [[gnu::always_inline]] static std::size_t StoreKept(std::uint32_t* at, Vector a, Vector keep, unsigned live) {
    const unsigned slots = FullSlots(keep) & live;
    Store(at, wasm_i8x16_swizzle(a, wasm_v128_load(kPackOrder[slots].data())));
    return static_cast<std::size_t>(std::popcount(slots));
  }

 private:
  static constexpr int kSignShift = 15;
  static constexpr std::size_t kSlotBytes = 4;
  using ByteOrder = std::array<std::uint8_t, kSlots * kSlotBytes>;
  // Per set of slots, the bytes of the slots in order.
  static constexpr std::array<ByteOrder, 1u << kSlots> kPackOrder = [] {
    std::array<ByteOrder, 1u << kSlots> order{};
    for (std::size_t slots = 0; slots < order.size(); ++slots) {
      std::size_t packed = 0;
      for (std::size_t k = 0; k < kSlots; ++k) {
        if (((slots >> k) & 1) == 0) continue;
        for (std::size_t b = 0; b < kSlotBytes; ++b) {
          order[slots][packed * kSlotBytes + b] = static_cast<std::uint8_t>(k * kSlotBytes + b);
        }
        ++packed;
      }
    }
    return order;
  }();

  // -a where `negate` is all ones, a where it is zero.
  static Vector Negate16Where(Vector a, Vector negate) { return wasm_i16x8_sub(wasm_v128_xor(a, negate), negate); }
};
#endif  // __wasm_simd128__

// A vector of `First` and one of `Rest` side by side, as one of all their slots. Every operation
// runs on the first and then on the rest, so the instructions of their chains come interleaved.
// The parts are named members passed by value, never indexed: the sanitizers' checks of pointer
// arithmetic would otherwise keep every vector in memory.
template <class First, class Rest>
struct SideBySide {
  struct Vector {
    typename First::Vector first;
    typename Rest::Vector rest;
  };
  static constexpr int kSlots = First::kSlots + Rest::kSlots;
  static constexpr bool kHasHighProduct = First::kHasHighProduct;

  [[gnu::always_inline]] static Vector Load(const std::uint32_t* slots) {
    return {First::Load(slots), Rest::Load(slots + First::kSlots)};
  }
  [[gnu::always_inline]] static void Store(std::uint32_t* slots, Vector v) {
    First::Store(slots, v.first);
    Rest::Store(slots + First::kSlots, v.rest);
  }
  [[gnu::always_inline]] static Vector Splat32(std::uint32_t value) {
    return {First::Splat32(value), Rest::Splat32(value)};
  }
  [[gnu::always_inline]] static Vector Splat16(std::int16_t value) {
    return {First::Splat16(value), Rest::Splat16(value)};
  }
  [[gnu::always_inline]] static Vector Or(Vector a, Vector b) { return Both<First::Or, Rest::Or>(a, b); }
  [[gnu::always_inline]] static Vector Add16(Vector a, Vector b) { return Both<First::Add16, Rest::Add16>(a, b); }
  [[gnu::always_inline]] static Vector Sub16(Vector a, Vector b) { return Both<First::Sub16, Rest::Sub16>(a, b); }
  [[gnu::always_inline]] static Vector AddSaturate16(Vector a, Vector b) {
    return Both<First::AddSaturate16, Rest::AddSaturate16>(a, b);
  }
  [[gnu::always_inline]] static Vector MulLow16(Vector a, Vector b) {
    return Both<First::MulLow16, Rest::MulLow16>(a, b);
  }
  [[gnu::always_inline]] static Vector MulHighUnsigned16(Vector a, Vector b) {
    return Both<First::MulHighUnsigned16, Rest::MulHighUnsigned16>(a, b);
  }
  [[gnu::always_inline]] static Vector Greater16(Vector a, Vector b) {
    return Both<First::Greater16, Rest::Greater16>(a, b);
  }
  [[gnu::always_inline]] static Vector Min16(Vector a, Vector b) { return Both<First::Min16, Rest::Min16>(a, b); }
  [[gnu::always_inline]] static Vector Max16(Vector a, Vector b) { return Both<First::Max16, Rest::Max16>(a, b); }
  [[gnu::always_inline]] static Vector MulAddPairs(Vector a, Vector b) {
    return Both<First::MulAddPairs, Rest::MulAddPairs>(a, b);
  }
  [[gnu::always_inline]] static Vector Add32(Vector a, Vector b) { return Both<First::Add32, Rest::Add32>(a, b); }
  [[gnu::always_inline]] static Vector Negate32(Vector a) { return Both<First::Negate32, Rest::Negate32>(a); }
  template <int n>
  [[gnu::always_inline]] static Vector ShiftLeft32(Vector a) {
    return Both<First::template ShiftLeft32<n>, Rest::template ShiftLeft32<n>>(a);
  }
  template <int n>
  [[gnu::always_inline]] static Vector ShiftRight32(Vector a) {
    return Both<First::template ShiftRight32<n>, Rest::template ShiftRight32<n>>(a);
  }
  template <int n>
  [[gnu::always_inline]] static Vector ShiftRightSigned32(Vector a) {
    return Both<First::template ShiftRightSigned32<n>, Rest::template ShiftRightSigned32<n>>(a);
  }
  [[gnu::always_inline]] static Vector Abs16(Vector a) { return Both<First::Abs16, Rest::Abs16>(a); }
  [[gnu::always_inline]] static Vector NegateWhereNegative16(Vector a, Vector b) {
    return Both<First::NegateWhereNegative16, Rest::NegateWhereNegative16>(a, b);
  }
  [[gnu::always_inline]] static Vector NegateWhereSignsDiffer16(Vector a, Vector b, Vector c) {
    return Both<First::NegateWhereSignsDiffer16, Rest::NegateWhereSignsDiffer16>(a, b, c);
  }
  [[gnu::always_inline]] static Vector JoinHalves(Vector low, Vector high) {
    return Both<First::JoinHalves, Rest::JoinHalves>(low, high);
  }
  template <typename Visit>
  [[gnu::always_inline]] static void ForEachSlot(Vector a, Visit&& visit) {
    First::ForEachSlot(a.first, visit);
    Rest::ForEachSlot(a.rest, visit);
  }
  [[gnu::always_inline]] static std::size_t StoreKept(std::uint32_t* at, Vector a, Vector keep, unsigned live) {
    constexpr unsigned kFirstSlots = (1u << First::kSlots) - 1;
    const std::size_t kept = First::StoreKept(at, a.first, keep.first, live & kFirstSlots);
    return kept + Rest::StoreKept(at + kept, a.rest, keep.rest, live >> First::kSlots);
  }

 private:
  // {firstOp(v.first...), restOp(v.rest...)}. The operations are named by reference: a call through
  // a pointer would be checked at every call in the sanitizers' builds, and not inlined.
  template <auto& firstOp, auto& restOp, typename... Vectors>
  [[gnu::always_inline]] static Vector Both(Vectors... v) {
    return {firstOp(v.first...), restOp(v.rest...)};
  }
};

// The lanes of a batch: vectors side by side whose chains of instructions are independent. One
// chain maps a vector of points in about forty instructions, each waiting for the one before, and
// the processor's scheduler holds only a few dozen vector instructions, so a single chain leaves it
// waiting most of the time. Three chains keep it busy and fit the sixteen vector registers of
// 64-bit code (32-bit code, with eight, spills a few values and still gains); a fourth spills in
// 64-bit code too and runs slower. A batch has at most 32 slots, one bit each in a mask.
inline constexpr std::size_t kChains = 3;
inline constexpr std::size_t kMostSlots = 32;
template <class Isa, std::size_t kCount>
struct Interleaved {
  using Type = SideBySide<Isa, typename Interleaved<Isa, kCount - 1>::Type>;
};
template <class Isa>
struct Interleaved<Isa, 1> {
  using Type = Isa;
};
template <class Isa>
using Batch = typename Interleaved<Isa, std::min(kChains, kMostSlots / Isa::kSlots)>::Type;

#if defined(__AVX2__)
struct Avx2 {
  using Vector = __m256i;
  static constexpr int kSlots = 8;
  static constexpr bool kHasHighProduct = true;

  static Vector Load(const std::uint32_t* slots) { return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(slots)); }
  static void Store(std::uint32_t* slots, Vector v) { _mm256_storeu_si256(reinterpret_cast<__m256i*>(slots), v); }
  static Vector Splat32(std::uint32_t value) { return _mm256_set1_epi32(static_cast<std::int32_t>(value)); }
  static Vector Splat16(std::int16_t value) { return _mm256_set1_epi16(value); }
  static Vector Or(Vector a, Vector b) { return _mm256_or_si256(a, b); }
  static Vector Add16(Vector a, Vector b) { return _mm256_add_epi16(a, b); }
  static Vector Sub16(Vector a, Vector b) { return _mm256_sub_epi16(a, b); }
  static Vector AddSaturate16(Vector a, Vector b) { return _mm256_adds_epi16(a, b); }
  static Vector MulLow16(Vector a, Vector b) { return _mm256_mullo_epi16(a, b); }
  static Vector MulHighUnsigned16(Vector a, Vector b) { return _mm256_mulhi_epu16(a, b); }
  static Vector Greater16(Vector a, Vector b) { return _mm256_cmpgt_epi16(a, b); }
  static Vector Min16(Vector a, Vector b) { return _mm256_min_epi16(a, b); }
  static Vector Max16(Vector a, Vector b) { return _mm256_max_epi16(a, b); }
  static Vector MulAddPairs(Vector a, Vector b) { return _mm256_madd_epi16(a, b); }
  static Vector Add32(Vector a, Vector b) { return _mm256_add_epi32(a, b); }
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
  static Vector Abs16(Vector a) { return _mm256_abs_epi16(a); }
  // The sign instruction gives 0 where b is 0; the callers' a is 0 there.
  static Vector NegateWhereNegative16(Vector a, Vector b) { return _mm256_sign_epi16(a, b); }
  // c is +1 or -1 in every lane where the callers' a is not 0. The sign of c by b waits for no
  // product, so only one instruction follows the callers' last one.
  static Vector NegateWhereSignsDiffer16(Vector a, Vector b, Vector c) {
    return _mm256_sign_epi16(a, _mm256_sign_epi16(c, b));
  }
  static Vector JoinHalves(Vector low, Vector high) { return _mm256_blend_epi16(low, high, 0xAA); }
  static unsigned FullSlots(Vector a) {
    return static_cast<unsigned>(_mm256_movemask_ps(_mm256_castsi256_ps(_mm256_cmpeq_epi32(a, _mm256_set1_epi32(-1)))));
  }
  template <typename Visit>
  [[gnu::always_inline]] static void ForEachSlot(Vector a, Visit&& visit) {
    Sse2::ForEachSlot(_mm256_castsi256_si128(a), visit);
    Sse2::ForEachSlot(_mm256_extracti128_si256(a, 1), visit);
  }
  // One shuffle by index moves the kept slots to the front, and one store writes them.
  [[gnu::always_inline]] static std::size_t StoreKept(std::uint32_t* at, Vector a, Vector keep, unsigned live) {
    const unsigned slots = FullSlots(keep) & live;
    const auto* order = reinterpret_cast<const __m128i*>(&kPackOrder[slots]);
    Store(at, _mm256_permutevar8x32_epi32(a, _mm256_cvtepu8_epi32(_mm_loadl_epi64(order))));
    return static_cast<std::size_t>(std::popcount(slots));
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
  static constexpr bool kHasHighProduct = true;

  static Vector Load(const std::uint32_t* slots) { return _mm512_loadu_si512(slots); }
  static void Store(std::uint32_t* slots, Vector v) { _mm512_storeu_si512(slots, v); }
  static Vector Splat32(std::uint32_t value) { return _mm512_set1_epi32(static_cast<std::int32_t>(value)); }
  static Vector Splat16(std::int16_t value) { return _mm512_set1_epi16(value); }
  static Vector Or(Vector a, Vector b) { return _mm512_or_si512(a, b); }
  static Vector Add16(Vector a, Vector b) { return _mm512_add_epi16(a, b); }
  static Vector Sub16(Vector a, Vector b) { return _mm512_sub_epi16(a, b); }
  static Vector AddSaturate16(Vector a, Vector b) { return _mm512_adds_epi16(a, b); }
  static Vector MulLow16(Vector a, Vector b) { return _mm512_mullo_epi16(a, b); }
  static Vector MulHighUnsigned16(Vector a, Vector b) { return _mm512_mulhi_epu16(a, b); }
  static Vector Greater16(Vector a, Vector b) { return _mm512_movm_epi16(_mm512_cmpgt_epi16_mask(a, b)); }
  static Vector Min16(Vector a, Vector b) { return _mm512_min_epi16(a, b); }
  static Vector Max16(Vector a, Vector b) { return _mm512_max_epi16(a, b); }
  static Vector MulAddPairs(Vector a, Vector b) { return _mm512_madd_epi16(a, b); }
  static Vector Add32(Vector a, Vector b) { return _mm512_add_epi32(a, b); }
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
  static Vector Abs16(Vector a) { return _mm512_abs_epi16(a); }
  static Vector NegateWhereNegative16(Vector a, Vector b) {
    return _mm512_mask_sub_epi16(a, _mm512_movepi16_mask(b), _mm512_setzero_si512(), a);
  }
  static Vector NegateWhereSignsDiffer16(Vector a, Vector b, Vector c) {
    return NegateWhereNegative16(a, _mm512_xor_si512(b, c));
  }
  static Vector JoinHalves(Vector low, Vector high) {
    constexpr __mmask32 kHighHalves = 0xAAAAAAAA;
    return _mm512_mask_blend_epi16(kHighHalves, low, high);
  }
  static unsigned FullSlots(Vector a) { return _mm512_cmpeq_epi32_mask(a, _mm512_set1_epi32(-1)); }
  template <typename Visit>
  [[gnu::always_inline]] static void ForEachSlot(Vector a, Visit&& visit) {
    Sse2::ForEachSlot(_mm512_castsi512_si128(a), visit);
    Sse2::ForEachSlot(_mm512_extracti32x4_epi32(a, 1), visit);
    Sse2::ForEachSlot(_mm512_extracti32x4_epi32(a, 2), visit);
    Sse2::ForEachSlot(_mm512_extracti32x4_epi32(a, 3), visit);
  }
  [[gnu::always_inline]] static std::size_t StoreKept(std::uint32_t* at, Vector a, Vector keep, unsigned live) {
    const unsigned slots = FullSlots(keep) & live;
    Store(at, _mm512_maskz_compress_epi32(static_cast<__mmask16>(slots), a));
    return static_cast<std::size_t>(std::popcount(slots));
  }
};
#endif  // __AVX512BW__

// (x, y) in every slot.
template <class Isa>
typename Isa::Vector SplatPoint(std::int16_t x, std::int16_t y) {
  return Isa::Splat32(PackPoint(x, y));
}

// A Q12 factor per lane, split so that its products with a magnitude are exact in unsigned 16-bit
// multiplications: |factor| = 4096 wholes + fraction, with 0 <= fraction < 4096.
template <class Isa>
struct SplitFactor {
  typename Isa::Vector wholes;
  typename Isa::Vector fraction;  // fraction x 16: its high product with m is floor(m fraction / 4096)
  typename Isa::Vector sign;      // +1 or -1 with the factor's sign (either for 0)
};

// The fraction bits of Q12.
inline constexpr int kQ12Bits = 12;
static_assert(1 << kQ12Bits == kQ12One);

// The split of the factors (lowFactor, highFactor), each in -32768..32768, for every slot.
template <class Isa>
SplitFactor<Isa> SplitFactors(std::int32_t lowFactor, std::int32_t highFactor) {
  constexpr std::uint32_t kFractionMask = (1u << kQ12Bits) - 1;
  constexpr int kToHighProduct = 16 - kQ12Bits;
  constexpr std::uint32_t kMinusOne16 = 0xFFFF;
  const auto magnitude = [](std::int32_t factor) { return static_cast<std::uint32_t>(factor < 0 ? -factor : factor); };
  const auto sign = [](std::int32_t factor) { return factor < 0 ? kMinusOne16 : 1u; };
  const auto pair = [](std::uint32_t low, std::uint32_t high) { return Isa::Splat32((low & 0xFFFF) | (high << 16)); };
  const std::uint32_t low = magnitude(lowFactor), high = magnitude(highFactor);
  return {pair(low >> kQ12Bits, high >> kQ12Bits),
          pair((low & kFractionMask) << kToHighProduct, (high & kFractionMask) << kToHighProduct),
          pair(sign(lowFactor), sign(highFactor))};
}

// Wrap16(trunc(a x factor / 4096)) lane by lane, with m = |a| and f = |factor|: the quotient is
// sign x floor(m f / 4096), and floor(m f / 4096) = m wholes + floor(m fraction / 4096) exactly,
// so only its low 16 bits are needed: no 32-bit product, no rounding step.
template <class Isa>
[[gnu::always_inline]] inline typename Isa::Vector MulTruncDiv4096(typename Isa::Vector a,
                                                                   const SplitFactor<Isa>& factor) {
  const typename Isa::Vector magnitude = Isa::Abs16(a);
  const typename Isa::Vector floorQuotient =
      Isa::Add16(Isa::MulLow16(magnitude, factor.wholes), Isa::MulHighUnsigned16(magnitude, factor.fraction));
  return Isa::NegateWhereSignsDiffer16(floorQuotient, a, factor.sign);
}

// trunc(a x half / 32768) for half in 0..32767, given twice the halves: sign x floor(|a| 2 half /
// 65536), the high half of one unsigned product.
template <class Isa>
[[gnu::always_inline]] inline typename Isa::Vector MulTruncDiv32768(typename Isa::Vector a,
                                                                    typename Isa::Vector doubledHalves) {
  return Isa::NegateWhereNegative16(Isa::MulHighUnsigned16(Isa::Abs16(a), doubledHalves), a);
}

// a + (2^12 - 1 where a is negative): the quotient by 4096 of that, taken by shifting, is
// TruncDiv4096(a).
template <class Isa>
[[gnu::always_inline]] inline typename Isa::Vector BiasForTruncDiv4096(typename Isa::Vector a) {
  return Isa::Add32(a, Isa::template ShiftRight32<32 - kQ12Bits>(Isa::template ShiftRightSigned32<31>(a)));
}

// The pairs (Wrap16(TruncDiv4096(sx_k)), Wrap16(TruncDiv4096(sy_k))): bits 12..27 of the biased
// sums, moved into the low and the high half of each 32-bit lane.
template <class Isa>
[[gnu::always_inline]] inline typename Isa::Vector PairOfQuotients4096(typename Isa::Vector sx,
                                                                       typename Isa::Vector sy) {
  return Isa::JoinHalves(Isa::template ShiftRight32<kQ12Bits>(BiasForTruncDiv4096<Isa>(sx)),
                         Isa::template ShiftLeft32<16 - kQ12Bits>(BiasForTruncDiv4096<Isa>(sy)));
}

// A Q12 factor per lane where the instruction set has no high product of 16-bit lanes: each
// lane's exact 32-bit product a x factor is one product of pairs, the factor beside a 0.
template <class Isa, bool kNegatedHigh>
struct PairFactor {
  typename Isa::Vector low;   // (factor, 0)
  typename Isa::Vector high;  // (0, factor); the high lane's quotient is negated when kNegatedHigh
};

// The factor of the instruction set's kind for (factor, factor), or (factor, -factor) when
// kNegatedHigh; a factor of -32768 negated is 32768.
template <class Isa, bool kNegatedHigh>
using Q12Factor = std::conditional_t<Isa::kHasHighProduct, SplitFactor<Isa>, PairFactor<Isa, kNegatedHigh>>;

template <class Isa, bool kNegatedHigh>
Q12Factor<Isa, kNegatedHigh> MakeQ12Factor(std::int16_t factor) {
  if constexpr (Isa::kHasHighProduct) {
    return SplitFactors<Isa>(factor, kNegatedHigh ? -static_cast<std::int32_t>(factor) : factor);
  } else {
    return {SplatPoint<Isa>(factor, 0), SplatPoint<Isa>(0, factor)};
  }
}

// Wrap16(trunc(a x factor / 4096)) lane by lane from the exact products: no magnitudes, no signs.
template <class Isa, bool kNegatedHigh>
[[gnu::always_inline]] inline typename Isa::Vector MulTruncDiv4096(typename Isa::Vector a,
                                                                   const PairFactor<Isa, kNegatedHigh>& factor) {
  const typename Isa::Vector high = Isa::MulAddPairs(a, factor.high);
  if constexpr (kNegatedHigh) {
    return PairOfQuotients4096<Isa>(Isa::MulAddPairs(a, factor.low), Isa::Negate32(high));
  } else {
    return PairOfQuotients4096<Isa>(Isa::MulAddPairs(a, factor.low), high);
  }
}

// The step test of the images against their points. A step from p to q is small when
// 0 <= q - p <= 15 as whole numbers, that is when p <= q <= min(p + 15, 32767), the saturated sum.
// Returns all ones in the lanes whose step is large: a slot is recursed into when both are.
template <class Isa>
[[gnu::always_inline]] inline typename Isa::Vector LargeSteps(typename Isa::Vector from, typename Isa::Vector to) {
  constexpr std::int16_t kLargestSmallStep = kLargeStep - 1;
  const typename Isa::Vector backward = Isa::Greater16(from, to);
  const typename Isa::Vector beyond = Isa::Greater16(to, Isa::AddSaturate16(from, Isa::Splat16(kLargestSmallStep)));
  return Isa::Or(backward, beyond);
}

}  // namespace vek::lanes

#endif  // VEK_HAS_Q12_LANES
