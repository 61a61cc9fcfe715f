// The recursive plotter on 16-bit lanes. A batch maps four points, each under its own transform
// (one slot each), and computes their pixel indices and step tests alongside; the stores and
// recursions then follow in exactly the order of the one-at-a-time plotter.
//
// A call maps its point under four transforms per batch (two batches for five to eight), except
// where slots would stay empty: with two transforms a call maps both of its images under both
// transforms in one batch, and with five it maps the fifth images of its first four images in one
// batch; the images of a point are then ready when the call for it starts. A call whose images
// are not recursed into (budget 0) is never made: its parent stores them where it maps them.
#pragma once

#include "engine/q12_lanes.h"

#if defined(VEK_HAS_Q12_LANES)
#include <array>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <utility>

#include "engine/fixed_point.h"
#include "engine/fractal_state.h"

namespace vek::lanes {

inline constexpr int kBatchSlots = 4;
inline constexpr int kMaxLaneTransforms = 2 * kBatchSlots;
inline constexpr std::int32_t kNoTransform = -1;

// The words of the transforms of a batch's four slots, as (x, y) pairs; gathered once per pass.
struct BatchWords {
  Lanes16 origin;       // (originXq, originYq)
  Lanes16 secondShift;  // (originXq, -originYq): p takes u - originXq, w takes v + originYq
  Lanes16 scale1;       // (scale1q, scale1q)
  Lanes16 scale2;       // (scale2q, -scale2q): w is the negated quotient
  Lanes16 rotateX1;     // (cos1, -sin1): Sx = cos1 u - sin1 v + cos2 p - sin2 w
  Lanes16 rotateX2;     // (cos2, -sin2)
  Lanes16 rotateY1;     // (sin1, cos1):  Sy = sin1 u + cos1 v + sin2 p + cos2 w
  Lanes16 rotateY2;     // (sin2, cos2)
};

// The pixel mapping of the frame. With (qx, qy) = (trunc(x halfX / 32768), trunc(y halfY / 32768)),
// column = halfX + qx and row = halfY - qy, so the index column + row x width is
// halfX + halfY x width + qx - qy x width; the width is split into bytes to fit 16-bit factors.
struct FrameMapping {
  Lanes16 halves;       // (halfX, halfY)
  Lanes16 widthLow;     // (1, -(width & 255))
  Lanes16 widthHigh;    // (0, -(width >> 8))
  Lanes32 centreIndex;  // halfX + halfY x width
};

// The images of the four slots of a batch, their pixel indices and step tests.
struct ImageBatch {
  Lanes16 images;  // (x', y') per slot
  alignas(16) std::array<std::uint32_t, kBatchSlots> index;
  unsigned small;  // bit 4k: the step to the image in slot k is small on x or on y: no recursion
};

// Whether the lane plotter computes these words exactly: the words it negates must have a 16-bit
// negation, and the rotation words must lie within +/-4096 (as ComputeFixedPointWords makes them),
// so that the sums of products stay inside 32 bits.
inline bool LanesTakeWords(const TransformRecord& record) {
  const auto rotation = [](std::int16_t word) { return word >= -kQ12One && word <= kQ12One; };
  return rotation(record.cos1) && rotation(record.sin1) && rotation(record.cos2) && rotation(record.sin2) &&
         record.scale2q != std::numeric_limits<std::int16_t>::min();
}

// The words of the transforms that the four slots take; kNoTransform leaves a slot's words 0.
inline BatchWords GatherBatchWords(const FractalState& state, const std::array<std::int32_t, kBatchSlots>& transforms) {
  using Words = std::array<std::int16_t, 2 * kBatchSlots>;
  Words origin{}, secondShift{}, scale1{}, scale2{}, rotateX1{}, rotateX2{}, rotateY1{}, rotateY2{};
  for (std::size_t k = 0; k < kBatchSlots; ++k) {
    if (transforms[k] == kNoTransform) continue;
    const TransformRecord& r = state.records[static_cast<std::size_t>(transforms[k])];
    const std::size_t x = 2 * k;
    const std::size_t y = x + 1;
    origin[x] = r.originXq;
    origin[y] = r.originYq;
    secondShift[x] = r.originXq;
    secondShift[y] = Wrap16(-r.originYq);
    scale1[x] = scale1[y] = r.scale1q;
    scale2[x] = r.scale2q;
    scale2[y] = Wrap16(-r.scale2q);
    rotateX1[x] = r.cos1;
    rotateX1[y] = Wrap16(-r.sin1);
    rotateX2[x] = r.cos2;
    rotateX2[y] = Wrap16(-r.sin2);
    rotateY1[x] = r.sin1;
    rotateY1[y] = r.cos1;
    rotateY2[x] = r.sin2;
    rotateY2[y] = r.cos2;
  }
  const auto load = [](const Words& words) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(words.data())); };
  return {load(origin),   load(secondShift), load(scale1),   load(scale2),
          load(rotateX1), load(rotateX2),    load(rotateY1), load(rotateY2)};
}

// For frames of 1 to 65536 pixels a side, where every index fits 32 unsigned bits.
inline FrameMapping MakeFrameMapping(std::int16_t halfX, std::int16_t halfY, std::int32_t width) {
  constexpr std::int32_t kByte = 8;
  constexpr std::int32_t kByteMask = 0xFF;
  const auto pair = [](std::int32_t x, std::int32_t y) { return SplatPoint(Wrap16(x), Wrap16(y)); };
  const std::uint32_t centre =
      static_cast<std::uint32_t>(halfX) + static_cast<std::uint32_t>(halfY) * static_cast<std::uint32_t>(width);
  return {pair(halfX, halfY), pair(1, -(width & kByteMask)), pair(0, -(width >> kByte)),
          _mm_set1_epi32(static_cast<std::int32_t>(centre))};
}

// MapPoint of each slot's point under its transform, then the pixel mapping and the step test of
// each image.
[[gnu::always_inline]] inline ImageBatch MapBatch(const BatchWords& words, const FrameMapping& frame, Lanes16 points) {
  const Lanes16 uv = MulTruncDiv4096(WrapSub(points, words.origin), words.scale1);
  const Lanes16 pw = MulTruncDiv4096(WrapSub(uv, words.secondShift), words.scale2);
  const Lanes32 sx = _mm_add_epi32(MulAddPairs(uv, words.rotateX1), MulAddPairs(pw, words.rotateX2));
  const Lanes32 sy = _mm_add_epi32(MulAddPairs(uv, words.rotateY1), MulAddPairs(pw, words.rotateY2));
  ImageBatch batch;
  batch.images = WrapAdd(words.origin, PairOfQuotients4096(sx, sy));
  const Lanes16 q = MulTruncDiv32768(batch.images, frame.halves);
  constexpr int kByte = 8;
  const Lanes32 offset =
      _mm_add_epi32(MulAddPairs(q, frame.widthLow), _mm_slli_epi32(MulAddPairs(q, frame.widthHigh), kByte));
  _mm_store_si128(reinterpret_cast<__m128i*>(batch.index.data()), _mm_add_epi32(frame.centreIndex, offset));
  batch.small = SmallOnEitherAxis(points, batch.images);
  return batch;
}

constexpr bool IsRecursedInto(const ImageBatch& batch, int slot, std::int32_t budget) {
  return budget != 0 && (batch.small & (1u << (4 * slot))) == 0;
}

// Plots from points of one pass with kCount transforms (1 .. kMaxLaneTransforms).
template <typename Sink, int kCount>
class LanePlotter {
 public:
  LanePlotter(const FractalState& state, std::int16_t halfX, std::int16_t halfY, Sink& sink)
      : frame_(MakeFrameMapping(halfX, halfY, state.width)), sink_(sink) {
    for (std::size_t b = 0; b < kBatches; ++b) {
      std::array<std::int32_t, kBatchSlots> transforms{};
      for (std::size_t slot = 0; slot < kBatchSlots; ++slot) {
        transforms[slot] = TransformOfSlot(b, slot);
      }
      words_[b] = GatherBatchWords(state, transforms);
    }
  }

  // Stores the images of (x, y) and recurses into those reached by a large step on both axes,
  // `budget` levels deep.
  void operator()(std::int16_t x, std::int16_t y, std::int32_t budget) {
    if constexpr (kPaired) {
      VisitPaired<0>(Map(SplatPoint(x, y))[0], budget);
    } else if constexpr (kFiveShared) {
      const Images images = Map(SplatPoint(x, y));
      VisitFive<0>(images[0], images[1], budget);
    } else {
      Visit(Map(SplatPoint(x, y)), budget);
    }
  }

 private:
  // Two transforms: a batch holds both images of two points.
  static constexpr bool kPaired = kCount == 2;
  // Five transforms: the second batch maps four points under the fifth transform.
  static constexpr bool kFiveShared = kCount == 5;
  static constexpr std::size_t kBatches = kPaired ? 1 : (kCount + kBatchSlots - 1) / kBatchSlots;
  using Images = std::array<ImageBatch, kBatches>;

  // The transform that slot `slot` of batch `b` maps its point under.
  static constexpr std::int32_t TransformOfSlot(std::size_t b, std::size_t slot) {
    const auto n = static_cast<std::int32_t>(b * kBatchSlots + slot);
    if (kPaired) return n % kCount;                // (t0, t1, t0, t1): two points per batch
    if (kFiveShared && b == 1) return kCount - 1;  // the fifth transform in every slot
    return n < kCount ? n : kNoTransform;
  }

  [[gnu::always_inline]] Images Map(Lanes16 points) const {
    Images images;
    for (std::size_t b = 0; b < kBatches; ++b) {
      images[b] = MapBatch(words_[b], frame_, points);
    }
    return images;
  }

  // The images of the call's point are `images`, transform k in slot k % 4 of batch k / 4.
  void Visit(const Images& images, std::int32_t budget) { VisitFrom<0>(images, budget); }

  // Image k and the ones after it, unrolled into Visit.
  template <int k>
  [[gnu::always_inline]] void VisitFrom(const Images& images, std::int32_t budget) {
    if constexpr (k < kCount) {
      constexpr int kSlot = k % kBatchSlots;
      const ImageBatch& batch = images[k / kBatchSlots];
      sink_.Store(batch.index[kSlot]);
      if (IsRecursedInto(batch, kSlot, budget)) {
        const Images next = Map(PickSlots<kSlot, kSlot, kSlot, kSlot>(batch.images));
        if (budget == 1) {
          StoreImages(next);  // what the call with budget 0 would do, without the call
        } else {
          Visit(next, budget - 1);
        }
      }
      VisitFrom<k + 1>(images, budget);
    }
  }

  void StoreImages(const Images& images) {
    for (int k = 0; k < kCount; ++k) {
      sink_.Store(images[static_cast<std::size_t>(k / kBatchSlots)].index[static_cast<std::size_t>(k % kBatchSlots)]);
    }
  }

  // The images of the call's point are slots kFirst and kFirst + 1 of `batch`. The images of
  // those two images are mapped together, before either is stored, when either is recursed into.
  template <int kFirst>
  void VisitPaired(const ImageBatch& batch, std::int32_t budget) {
    const bool intoFirst = IsRecursedInto(batch, kFirst, budget);
    const bool intoSecond = IsRecursedInto(batch, kFirst + 1, budget);
    if (!intoFirst && !intoSecond) {
      StorePair<kFirst>(batch);
      return;
    }
    const ImageBatch next = Map(PickSlots<kFirst, kFirst, kFirst + 1, kFirst + 1>(batch.images))[0];
    // With budget 1 the calls for the images would only store theirs: done here, without the calls.
    sink_.Store(batch.index[kFirst]);
    if (intoFirst) {
      budget == 1 ? StorePair<0>(next) : VisitPaired<0>(next, budget - 1);
    }
    sink_.Store(batch.index[kFirst + 1]);
    if (intoSecond) {
      budget == 1 ? StorePair<2>(next) : VisitPaired<2>(next, budget - 1);
    }
  }

  template <int kFirst>
  void StorePair(const ImageBatch& batch) {
    sink_.Store(batch.index[kFirst]);
    sink_.Store(batch.index[kFirst + 1]);
  }

  // The images of the call's point are slots 0-3 of `first` and slot kFifth of `fifth`. The
  // fifth images of all five images are mapped before any is stored, in two batches instead of
  // five, when any of them is recursed into.
  template <int kFifth>
  void VisitFive(const ImageBatch& first, const ImageBatch& fifth, std::int32_t budget) {
    const bool intoFifth = IsRecursedInto(fifth, kFifth, budget);
    if (!intoFifth && !IsRecursedInto(first, 0, budget) && !IsRecursedInto(first, 1, budget) &&
        !IsRecursedInto(first, 2, budget) && !IsRecursedInto(first, 3, budget)) {
      StoreFive<kFifth>(first, fifth);
      return;
    }
    const ImageBatch fifthOfFirst = MapBatch(words_[1], frame_, first.images);
    const ImageBatch fifthOfFifth =
        MapBatch(words_[1], frame_, PickSlots<kFifth, kFifth, kFifth, kFifth>(fifth.images));
    VisitFirstFour<0>(first, fifthOfFirst, budget);
    sink_.Store(fifth.index[kFifth]);
    if (intoFifth) {
      const ImageBatch next = MapBatch(words_[0], frame_, PickSlots<kFifth, kFifth, kFifth, kFifth>(fifth.images));
      budget == 1 ? StoreFive<0>(next, fifthOfFifth) : VisitFive<0>(next, fifthOfFifth, budget - 1);
    }
  }

  template <int kFifth>
  void StoreFive(const ImageBatch& first, const ImageBatch& fifth) {
    for (const std::uint32_t index : first.index) sink_.Store(index);
    sink_.Store(fifth.index[kFifth]);
  }

  // Image k of the first four and the ones after it, unrolled into VisitFive.
  template <int k>
  [[gnu::always_inline]] void VisitFirstFour(const ImageBatch& first, const ImageBatch& fifthOfFirst,
                                             std::int32_t budget) {
    if constexpr (k < kBatchSlots) {
      sink_.Store(first.index[k]);
      if (IsRecursedInto(first, k, budget)) {
        const ImageBatch next = MapBatch(words_[0], frame_, PickSlots<k, k, k, k>(first.images));
        budget == 1 ? StoreFive<k>(next, fifthOfFirst) : VisitFive<k>(next, fifthOfFirst, budget - 1);
      }
      VisitFirstFour<k + 1>(first, fifthOfFirst, budget);
    }
  }

  std::array<BatchWords, kBatches> words_;
  FrameMapping frame_;
  Sink& sink_;
};

}  // namespace vek::lanes

#endif  // VEK_HAS_Q12_LANES
