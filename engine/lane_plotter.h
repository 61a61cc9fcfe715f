// The recursive plotter in breadth-first batches on 16-bit lanes. Every store writes the pass's one
// colour, so a pass may store its pixels in any order and give the same frame; this plotter
// changes only that order, to keep every lane of a vector busy.
//
// A job maps one point under one transform. The jobs wait on one stack per recursion level, each
// point written once per transform, so that entry i maps its point under transform i mod count.
// A batch takes the top kSlots jobs of a stack, with the words of the transforms that their
// positions give; it stores every image and pushes the images that are recursed into (a large
// step on both axes, budget left) onto the next level's stack, one entry per transform, without a
// branch per image. A level runs batches while it holds a full one and the next level has room
// for their images; a full next level runs first. Long runs on one level keep the branches
// predictable, and the partial batches come only at the end.
#pragma once

#include "engine/q12_lanes.h"

#if defined(VEK_HAS_Q12_LANES)
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <type_traits>
#include <utility>

#include "engine/fixed_point.h"
#include "engine/fractal_state.h"
#include "engine/store_sinks.h"

namespace vek::lanes {

// The deepest budget the lane plotter takes (the styles' deepest is 10); deeper passes, which no
// style makes, take the scalar plotter.
inline constexpr std::int32_t kMaxLaneBudget = 15;

// Whether the lane plotter computes these words exactly: the words it negates must have a 16-bit
// negation, and the rotation words must lie within +/-4096 (as ComputeFixedPointWords makes them),
// so that the sums of products stay inside 32 bits.
inline bool LanesTakeWords(const TransformRecord& record) {
  const auto rotation = [](std::int16_t word) { return word >= -kQ12One && word <= kQ12One; };
  return rotation(record.cos1) && rotation(record.sin1) && rotation(record.cos2) && rotation(record.sin2) &&
         record.scale2q != std::numeric_limits<std::int16_t>::min();
}

// Whether the lane plotter takes a pass over this state with this budget.
inline bool LanesTakePass(const FractalState& state, std::int32_t budget) {
  if (state.count < 1 || state.count > kMaxTransforms || budget < 0 || budget > kMaxLaneBudget) return false;
  for (std::int32_t i = 0; i < state.count; ++i) {
    if (!LanesTakeWords(state.records[static_cast<std::size_t>(i)])) return false;
  }
  return true;
}

// What a pass plots: its state (words computed, a drawable size), the pixel mapping's half sizes,
// the points of its calls and the budget of each.
struct LaneJob {
  const FractalState* state;
  std::int16_t halfX;
  std::int16_t halfY;
  const std::uint32_t* points;  // PackPoint(x, y) per call
  std::size_t pointCount;
  std::int32_t budget;
};

template <class Isa>
class LanePlotter {
 public:
  using Vector = typename Isa::Vector;
  static constexpr int kSlots = Isa::kSlots;
  static constexpr std::size_t kBatch = kSlots;

  template <typename Sink>
  static void Plot(const LaneJob& job, Sink& sink) {
    LanePlotter plotter(job);
    for (std::size_t i = 0; i < job.pointCount; ++i) {
      if (!plotter.HasRoom(0)) plotter.RunFullBatches(sink, 0);
      plotter.Push(0, job.points[i]);
    }
    plotter.RunAll(sink);
  }

 private:
  // The words of the transforms of a batch's slots, as (x, y) pairs.
  struct Words {
    Vector origin;       // (originXq, originYq)
    Vector secondShift;  // (originXq, -originYq): p takes u - originXq, w takes v + originYq
    Vector scale1;       // (scale1q, scale1q)
    Vector scale2;       // (scale2q, -scale2q): w is the negated quotient
    Vector rotateX1;     // (cos1, -sin1): Sx = cos1 u - sin1 v + cos2 p - sin2 w
    Vector rotateX2;     // (cos2, -sin2)
    Vector rotateY1;     // (sin1, cos1):  Sy = sin1 u + cos1 v + sin2 p + cos2 w
    Vector rotateY2;     // (sin2, cos2)
  };

  // The pixel mapping of the frame. With (qx, qy) = (trunc(x halfX / 32768), trunc(y halfY / 32768)),
  // column = halfX + qx and row = halfY - qy, so the index column + row x width is
  // halfX + halfY x width + qx - qy x width; the width is split into bytes to fit 16-bit factors.
  struct FrameMapping {
    Vector halves;       // (halfX, halfY)
    Vector widthLow;     // (1, -(width & 255))
    Vector widthHigh;    // (0, -(width >> 8))
    Vector centreIndex;  // halfX + halfY x width; every index of a drawable frame fits 32 bits
  };

  // Instruction sets that gather slots by an index vector push a batch's images in whole vectors.
  static constexpr bool kPushesVectors = requires(Vector v) { Isa::PermuteSlots(v, v); };
  // Vectors that hold kMaxTransforms copies of one point.
  static constexpr int kCopyVectors = (kMaxTransforms + kSlots - 1) / kSlots;
  // What the images of one batch may write past a stack's top: the last one in whole vectors.
  static constexpr std::size_t kMostPushed = kBatch * kMaxTransforms + static_cast<std::size_t>(kCopyVectors * kSlots);
  // Entries per level: many batches' worth, so that a level runs long.
  static constexpr std::size_t kStackCapacity = 32 * kBatch;
  static constexpr std::size_t kRoomAbove = kMostPushed;
  static_assert(kStackCapacity >= kRoomAbove + kBatch);
  static constexpr std::size_t kLevels = kMaxLaneBudget + 1;

  explicit LanePlotter(const LaneJob& job)
      : count_(job.state->count), lastLevel_(static_cast<std::size_t>(job.budget)) {
    const FractalState& state = *job.state;
    for (std::int32_t phase = 0; phase < count_; ++phase) {
      words_[static_cast<std::size_t>(phase)] = GatherWords(state, phase);
    }
    std::size_t phase = 0;
    for (std::uint8_t& entry : phaseAt_) {
      entry = static_cast<std::uint8_t>(phase);
      phase = phase + 1 == static_cast<std::size_t>(count_) ? 0 : phase + 1;
    }
    if constexpr (kPushesVectors) {
      // Vector v of a push holds entries kSlots v .. kSlots v + kSlots - 1, each image `count` times.
      for (std::size_t v = 0; v < kMaxTransforms; ++v) {
        std::array<std::uint32_t, kBatch> slots{};
        for (std::size_t k = 0; k < kBatch; ++k) {
          slots[k] = static_cast<std::uint32_t>((v * kBatch + k) / static_cast<std::size_t>(count_) % kBatch);
        }
        spread_[v] = Isa::Load(slots.data());
      }
    }
    frame_ = MakeFrameMapping(job.halfX, job.halfY, state.width);
  }

  // Slot k takes transform (phase + k) mod count.
  Words GatherWords(const FractalState& state, std::int32_t phase) const {
    using Pairs = std::array<std::uint32_t, kBatch>;
    Pairs origin{}, secondShift{}, scale1{}, scale2{}, rotateX1{}, rotateX2{}, rotateY1{}, rotateY2{};
    auto transform = static_cast<std::size_t>(phase);
    for (std::size_t k = 0; k < kBatch;
         ++k, transform = transform + 1 == static_cast<std::size_t>(count_) ? 0 : transform + 1) {
      const TransformRecord& r = state.records[transform];
      origin[k] = PackPoint(r.originXq, r.originYq);
      secondShift[k] = PackPoint(r.originXq, Wrap16(-r.originYq));
      scale1[k] = PackPoint(r.scale1q, r.scale1q);
      scale2[k] = PackPoint(r.scale2q, Wrap16(-r.scale2q));
      rotateX1[k] = PackPoint(r.cos1, Wrap16(-r.sin1));
      rotateX2[k] = PackPoint(r.cos2, Wrap16(-r.sin2));
      rotateY1[k] = PackPoint(r.sin1, r.cos1);
      rotateY2[k] = PackPoint(r.sin2, r.cos2);
    }
    return {Isa::Load(origin.data()),   Isa::Load(secondShift.data()), Isa::Load(scale1.data()),
            Isa::Load(scale2.data()),   Isa::Load(rotateX1.data()),    Isa::Load(rotateX2.data()),
            Isa::Load(rotateY1.data()), Isa::Load(rotateY2.data())};
  }

  static FrameMapping MakeFrameMapping(std::int16_t halfX, std::int16_t halfY, std::int32_t width) {
    constexpr std::int32_t kByte = 8;
    constexpr std::int32_t kByteMask = 0xFF;
    const std::uint32_t centre =
        static_cast<std::uint32_t>(halfX) + static_cast<std::uint32_t>(halfY) * static_cast<std::uint32_t>(width);
    return {SplatPoint<Isa>(halfX, halfY), SplatPoint<Isa>(1, Wrap16(-(width & kByteMask))),
            SplatPoint<Isa>(0, Wrap16(-(width >> kByte))), Isa::Splat32(centre)};
  }

  // Whether a batch's images fit onto the stack of `level`.
  bool HasRoom(std::size_t level) const { return sizes_[level] <= kStackCapacity - kRoomAbove; }

  void Push(std::size_t level, std::uint32_t point) {
    std::uint32_t* const top = stacks_[level].data() + sizes_[level];
    const Vector copies = Isa::Splat32(point);
    for (int v = 0; v < kCopyVectors; ++v) {
      Isa::Store(top + v * kSlots, copies);
    }
    sizes_[level] += static_cast<std::size_t>(count_);
  }

  // The images of the slots in `pushed`, each `count` times, onto the stack of `level`.
  [[gnu::always_inline]] void PushImages(std::size_t level, Vector images, unsigned pushed) {
    std::uint32_t* const top = stacks_[level].data() + sizes_[level];
    const auto count = static_cast<std::size_t>(count_);
    if constexpr (kPushesVectors) {
      const Vector packed = Isa::PackSlots(images, pushed);
      for (std::size_t v = 0; v < count; ++v) {  // count vectors hold count copies of kBatch images
        Isa::Store(top + v * kBatch, Isa::PermuteSlots(packed, spread_[v]));
      }
      sizes_[level] += static_cast<std::size_t>(std::popcount(pushed)) * count;
    } else {
      if (pushed == 0) return;
      sizes_[level] += PushSlotCopies<0>(top, images, pushed, count);
    }
  }

  // Copies of the image of slot k and of those after it at `top`, kept only for the slots in
  // `pushed`; returns the entries kept.
  template <int k>
  [[gnu::always_inline]] static std::size_t PushSlotCopies(std::uint32_t* top, Vector images, unsigned pushed,
                                                           std::size_t count) {
    if constexpr (k == kSlots) {
      return 0;
    } else {
      const Vector copies = Isa::template SplatSlot<k>(images);
      for (int v = 0; v < kCopyVectors; ++v) {
        Isa::Store(top + static_cast<std::size_t>(v * kSlots), copies);
      }
      const std::size_t kept = count & (0 - static_cast<std::size_t>((pushed >> k) & 1u));
      return kept + PushSlotCopies<k + 1>(top + kept, images, pushed, count);
    }
  }

  // Full batches from `level` on, until no level holds one; levels below `level` have room.
  template <typename Sink>
  void RunFullBatches(Sink& sink, std::size_t level) {
    for (;;) {
      if (level < lastLevel_ && !HasRoom(level + 1)) {
        ++level;
      } else if (sizes_[level] >= kBatch) {
        RunBatch<true>(sink, level, kBatch);
      } else if (level == 0) {
        return;
      } else {
        --level;
      }
    }
  }

  // Every job: the first level that is not empty runs its full batches, or a partial one once
  // the next level has room.
  template <typename Sink>
  void RunAll(Sink& sink) {
    for (;;) {
      std::size_t level = 0;
      while (level <= lastLevel_ && sizes_[level] == 0) ++level;
      if (level > lastLevel_) return;
      if (sizes_[level] >= kBatch || (level < lastLevel_ && !HasRoom(level + 1))) {
        RunFullBatches(sink, level);
      } else {
        RunBatch<false>(sink, level, sizes_[level]);
      }
    }
  }

  // The pixel of every slot's index.
  template <typename Sink>
  [[gnu::always_inline]] static void StoreSlots(Sink& sink, Vector index) {
    if constexpr (std::is_same_v<Sink, FrameSink>) {
      // The fields held apart from the pixels, which might alias them.
      std::uint32_t* const pixels = sink.pixels;
      const std::uint32_t color = sink.color;
      Isa::ForEachSlot(index, [&](std::uint32_t slot) { pixels[slot] = color; });
    } else {
      Isa::ForEachSlot(index, [&](std::uint32_t slot) { sink.Store(slot); });
    }
  }

  // The top `n` jobs' points of the stack of `level`, taken off it; a partial batch fills its
  // other slots with zeros.
  template <bool kFull>
  [[gnu::always_inline]] Vector PopPoints(std::size_t level, std::size_t first, std::size_t n) {
    sizes_[level] = first;
    const std::uint32_t* entries = stacks_[level].data() + first;
    if constexpr (kFull) {
      return Isa::Load(entries);
    } else {
      std::array<std::uint32_t, kBatch> slots{};
      for (std::size_t k = 0; k < n; ++k) slots[k] = entries[k];
      return Isa::Load(slots.data());
    }
  }

  // Maps the top `n` jobs of the stack of `level`, stores their images and pushes those that are
  // recursed into onto the next level. A partial batch uses the first `n` slots.
  template <bool kFull, typename Sink>
  [[gnu::always_inline]] void RunBatch(Sink& sink, std::size_t level, std::size_t n) {
    const std::size_t first = sizes_[level] - n;
    const Words& words = words_[phaseAt_[first]];
    const Vector points = PopPoints<kFull>(level, first, n);

    const Vector uv = MulTruncDiv4096<Isa>(Isa::Sub16(points, words.origin), words.scale1);
    const Vector pw = MulTruncDiv4096<Isa>(Isa::Sub16(uv, words.secondShift), words.scale2);
    const Vector sx = Isa::Add32(Isa::MulAddPairs(uv, words.rotateX1), Isa::MulAddPairs(pw, words.rotateX2));
    const Vector sy = Isa::Add32(Isa::MulAddPairs(uv, words.rotateY1), Isa::MulAddPairs(pw, words.rotateY2));
    const Vector images = Isa::Add16(words.origin, PairOfQuotients4096<Isa>(sx, sy));
    const Vector q = MulTruncDiv32768<Isa>(images, frame_.halves);
    constexpr int kByte = 8;
    const Vector offset = Isa::Add32(Isa::MulAddPairs(q, frame_.widthLow),
                                     Isa::template ShiftLeft32<kByte>(Isa::MulAddPairs(q, frame_.widthHigh)));
    const Vector index = Isa::Add32(frame_.centreIndex, offset);
    if constexpr (kFull) {
      StoreSlots(sink, index);
    } else {
      alignas(sizeof(Vector)) std::array<std::uint32_t, kBatch> indices;
      Isa::Store(indices.data(), index);
      for (std::size_t k = 0; k < n; ++k) sink.Store(indices[k]);
    }

    if (level == lastLevel_) return;
    unsigned pushed = LargeOnBothAxes<Isa>(points, images);
    if (!kFull) pushed &= (1u << n) - 1;
    PushImages(level + 1, images, pushed);
  }

  std::int32_t count_;
  std::size_t lastLevel_;  // the level of budget 0, whose images are not recursed into
  std::array<Words, kMaxTransforms> words_;
  Vector spread_[kMaxTransforms];  // for kPushesVectors: the slot of every pushed entry
  FrameMapping frame_;
  std::array<std::uint8_t, kStackCapacity> phaseAt_;  // i mod count: the transform of entry i
  std::array<std::size_t, kLevels> sizes_{};
  // Not cleared: no entry is read before it is pushed.
  std::array<std::array<std::uint32_t, kStackCapacity>, kLevels> stacks_;
};

}  // namespace vek::lanes

#endif  // VEK_HAS_Q12_LANES
