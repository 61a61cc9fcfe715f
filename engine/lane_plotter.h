// The recursive plotter in breadth-first batches on 16-bit lanes. Every store writes the pass's one
// colour, so a pass may store its pixels in any order and give the same frame; this plotter
// changes only that order, to keep every lane of a vector busy.
//
// The points whose images are still to be stored wait on one stack per recursion level, one entry
// each. A batch takes the top points of a level, as many as its lanes hold (Batch: three vectors
// side by side, whose chains of instructions interleave), and for each transform in turn maps all
// of them under that transform's words, stores the images and pushes those that are recursed into
// (a large step on both axes, budget left) onto the next level's stack, the kept slots packed to
// the front without a branch per image. The transforms' chains depend only on the batch's points,
// so they overlap too. The last level, which makes most of the stores, pushes nothing and has a
// loop of its own. A level runs batches while it holds a full one and the next level has room for
// their images; a full next level runs first. Long runs on one level keep the branches
// predictable; partial batches, whose spare slots repeat their first point, come only where no
// level holds a full one: at the start of a pass and at its end.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <type_traits>

#include "engine/fixed_point.h"
#include "engine/fractal_state.h"
#include "engine/q12_lanes.h"
#include "engine/store_sinks.h"

namespace vek::lanes {

// The deepest budget the lane plotter takes (the styles' deepest is 10); deeper passes, which no
// style makes, take the scalar plotter.
inline constexpr std::int32_t kMaxLaneBudget = 15;

// Whether the lane plotter computes these words exactly: the rotation words must lie within
// +/-4096 (as ComputeFixedPointWords makes them), so that their negations fit 16 bits and the sums
// of products stay inside 32 bits.
inline bool LanesTakeWords(const TransformRecord& record) {
  const auto rotation = [](std::int16_t word) { return word >= -kQ12One && word <= kQ12One; };
  return rotation(record.cos1) && rotation(record.sin1) && rotation(record.cos2) && rotation(record.sin2);
}

// Whether the lane plotter takes a pass over this state with this budget and these half sizes
// (those of drawable frames are never negative).
inline bool LanesTakePass(const FractalState& state, std::int32_t budget, std::int16_t halfX, std::int16_t halfY) {
  if (state.count < 1 || state.count > kMaxTransforms || budget < 0 || budget > kMaxLaneBudget || halfX < 0 ||
      halfY < 0) {
    return false;
  }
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

}  // namespace vek::lanes

#if defined(VEK_HAS_Q12_LANES)
namespace vek::lanes {

template <class Isa>
class LanePlotter {
 public:
  using Vector = typename Isa::Vector;
  static constexpr std::size_t kBatch = Isa::kSlots;

  template <typename Sink>
  static void Plot(const LaneJob& job, Sink& sink) {
    LanePlotter plotter(job);
    for (std::size_t i = 0; i < job.pointCount; ++i) {
      if (!plotter.HasRoom(0)) plotter.Run(sink);
      plotter.stacks_[0][plotter.sizes_[0]++] = job.points[i];
    }
    plotter.Run(sink);
    if constexpr (std::is_same_v<Sink, BoundedFrameSink>) plotter.AddImageBox(sink.images);
  }

 private:
  // The words of one transform in every slot, as (x, y) pairs.
  struct Words {
    Vector origin;                 // (originXq, originYq)
    Vector secondShift;            // (originXq, -originYq): p takes u - originXq, w takes v + originYq
    Q12Factor<Isa, false> scale1;  // (scale1q, scale1q)
    Q12Factor<Isa, true> scale2;   // (scale2q, -scale2q): w is the negated quotient
    Vector rotateX1;               // (cos1, -sin1): Sx = cos1 u - sin1 v + cos2 p - sin2 w
    Vector rotateX2;               // (cos2, -sin2)
    Vector rotateY1;               // (sin1, cos1):  Sy = sin1 u + cos1 v + sin2 p + cos2 w
    Vector rotateY2;               // (sin2, cos2)
  };

  // The pixel mapping of the frame. With (qx, qy) = (trunc(x halfX / 32768), trunc(y halfY / 32768)),
  // column = halfX + qx and row = halfY - qy, so the index column + row x width is
  // halfX + halfY x width + qx - qy x width; the width is split into bytes to fit 16-bit factors.
  struct FrameMapping {
    Vector doubledHalves;  // (2 halfX, 2 halfY), unsigned 16 bits each
    Vector widthLow;       // (1, -(width & 255))
    Vector widthHigh;      // (0, -(width >> 8))
    Vector centreIndex;    // halfX + halfY x width; every index of a drawable frame fits 32 bits
  };

  // What one batch may push: every image under every transform, the last store a whole vector.
  static constexpr std::size_t kMostPushed = kBatch * kMaxTransforms;
  // Entries per level: several batches' worth, so that a level runs a few batches in a row.
  static constexpr std::size_t kStackCapacity = 8 * kBatch;
  static_assert(kStackCapacity >= kMostPushed + kBatch);
  static constexpr std::size_t kLevels = kMaxLaneBudget + 1;
  static_assert(kBatch <= kMostSlots);
  static constexpr unsigned kAllSlots = ~0u >> (kMostSlots - kBatch);

  explicit LanePlotter(const LaneJob& job)
      : count_(static_cast<std::size_t>(job.state->count)),
        lastLevel_(static_cast<std::size_t>(job.budget)),
        room_(kStackCapacity - kBatch * count_),
        lowImages_(SplatPoint<Isa>(kHighest16, kHighest16)),
        highImages_(SplatPoint<Isa>(kLowest16, kLowest16)) {
    for (std::size_t t = 0; t < count_; ++t) words_[t] = SplatWords(job.state->records[t]);
    frame_ = MakeFrameMapping(job.halfX, job.halfY, job.state->width);
  }

  static Words SplatWords(const TransformRecord& r) {
    Words words;
    words.origin = SplatPoint<Isa>(r.originXq, r.originYq);
    words.secondShift = SplatPoint<Isa>(r.originXq, Wrap16(-r.originYq));
    words.scale1 = MakeQ12Factor<Isa, false>(r.scale1q);
    words.scale2 = MakeQ12Factor<Isa, true>(r.scale2q);
    words.rotateX1 = SplatPoint<Isa>(r.cos1, Wrap16(-r.sin1));
    words.rotateX2 = SplatPoint<Isa>(r.cos2, Wrap16(-r.sin2));
    words.rotateY1 = SplatPoint<Isa>(r.sin1, r.cos1);
    words.rotateY2 = SplatPoint<Isa>(r.sin2, r.cos2);
    return words;
  }

  static FrameMapping MakeFrameMapping(std::int16_t halfX, std::int16_t halfY, std::int32_t width) {
    constexpr std::int32_t kByte = 8;
    constexpr std::int32_t kByteMask = 0xFF;
    const auto doubled = [](std::int16_t half) { return 2 * static_cast<std::uint32_t>(half); };
    const std::uint32_t centre =
        static_cast<std::uint32_t>(halfX) + static_cast<std::uint32_t>(halfY) * static_cast<std::uint32_t>(width);
    return {Isa::Splat32(doubled(halfX) | (doubled(halfY) << 16)), SplatPoint<Isa>(1, Wrap16(-(width & kByteMask))),
            SplatPoint<Isa>(0, Wrap16(-(width >> kByte))), Isa::Splat32(centre)};
  }

  // The lowest and the highest x and y the slots saw, into `box`; nothing when no image was stored.
  void AddImageBox(ImageBox& box) const {
    alignas(alignof(Vector)) std::array<std::uint32_t, kBatch> low;
    alignas(alignof(Vector)) std::array<std::uint32_t, kBatch> high;
    Isa::Store(low.data(), lowImages_);
    Isa::Store(high.data(), highImages_);
    const auto x = [](std::uint32_t slot) { return static_cast<std::int16_t>(slot & 0xFFFF); };
    const auto y = [](std::uint32_t slot) { return static_cast<std::int16_t>(slot >> 16); };
    for (std::size_t k = 0; k < kBatch; ++k) {
      if (x(low[k]) > x(high[k])) continue;  // this slot stored nothing
      box.Add(x(low[k]), y(low[k]));
      box.Add(x(high[k]), y(high[k]));
    }
  }

  // Whether a batch's images fit onto the stack of `level`.
  bool HasRoom(std::size_t level) const { return sizes_[level] <= room_; }

  // Every point on the stacks. Levels below the current one have room; a level runs full batches
  // while the next has room for their images, and a partial batch runs only where no level holds
  // a full one, at the lowest level that holds points.
  template <typename Sink>
  void Run(Sink& sink) {
    std::size_t level = 0;
    for (;;) {
      if (level < lastLevel_ && !HasRoom(level + 1)) {
        ++level;
      } else if (sizes_[level] >= kBatch) {
        RunBatches(sink, level, kBatch);
      } else if (level > 0) {
        --level;
      } else {
        while (level <= lastLevel_ && sizes_[level] == 0) ++level;
        if (level > lastLevel_) return;
        if (sizes_[level] < kBatch && (level == lastLevel_ || HasRoom(level + 1))) {
          RunBatches(sink, level, sizes_[level]);
        }
      }
    }
  }

  // The images of `points` under one transform.
  [[gnu::always_inline]] static Vector MapPoints(Vector points, const Words& words) {
    const Vector uv = MulTruncDiv4096<Isa>(Isa::Sub16(points, words.origin), words.scale1);
    const Vector pw = MulTruncDiv4096<Isa>(Isa::Sub16(uv, words.secondShift), words.scale2);
    const Vector sx = Isa::Add32(Isa::MulAddPairs(uv, words.rotateX1), Isa::MulAddPairs(pw, words.rotateX2));
    const Vector sy = Isa::Add32(Isa::MulAddPairs(uv, words.rotateY1), Isa::MulAddPairs(pw, words.rotateY2));
    return Isa::Add16(words.origin, PairOfQuotients4096<Isa>(sx, sy));
  }

  // The pixel index of every slot's image.
  [[gnu::always_inline]] Vector PixelIndices(Vector images) const {
    constexpr int kByte = 8;
    const Vector q = MulTruncDiv32768<Isa>(images, frame_.doubledHalves);
    // The centre is added to the first product, so that its sum waits for nothing more.
    return Isa::Add32(Isa::Add32(frame_.centreIndex, Isa::MulAddPairs(q, frame_.widthLow)),
                      Isa::template ShiftLeft32<kByte>(Isa::MulAddPairs(q, frame_.widthHigh)));
  }

  // The pixels of the first `n` slots' images. Into a frame every slot is stored: the slots past
  // `n` hold copies of slot 0's point, so they store its pixels once more, in the same colour (and
  // widen a frame's box of images by nothing).
  template <typename Sink>
  [[gnu::always_inline]] void StorePixels(Sink& sink, Vector images, std::size_t n) {
    const Vector index = PixelIndices(images);
    if constexpr (std::is_same_v<Sink, BoundedFrameSink>) {
      lowImages_ = Isa::Min16(lowImages_, images);
      highImages_ = Isa::Max16(highImages_, images);
    }
    if constexpr (std::is_same_v<Sink, FrameSink> || std::is_same_v<Sink, BoundedFrameSink>) {
      // The fields held apart from the pixels, which might alias them.
      std::uint32_t* const pixels = sink.pixels;
      const std::uint32_t color = sink.color;
      Isa::ForEachSlot(index, [&](std::uint32_t slot) { pixels[slot] = color; });
    } else if (n == kBatch) {
      Isa::ForEachSlot(index, [&](std::uint32_t slot) { sink.Store(slot); });
    } else {
      alignas(alignof(Vector)) std::array<std::uint32_t, kBatch> indices;
      Isa::Store(indices.data(), index);
      for (std::size_t k = 0; k < n; ++k) sink.Store(indices[k]);
    }
  }

  // The `n` points from `entries` on; a partial batch fills its other slots with copies of its
  // first point.
  [[gnu::always_inline]] static Vector LoadPoints(const std::uint32_t* entries, std::size_t n) {
    if (n == kBatch) return Isa::Load(entries);
    std::array<std::uint32_t, kBatch> slots;
    for (std::size_t k = 0; k < kBatch; ++k) slots[k] = entries[k < n ? k : 0];
    return Isa::Load(slots.data());
  }

  // Batches of the top points of the stack of `level`: full ones while it holds one and the next
  // level has room for their images, or one partial batch of `n` points. A batch maps its points
  // under every transform, stores their images and pushes those that are recursed into onto the
  // next level. One function for full and partial batches alike (the DLL's size), whose loop
  // runs on while the level's batches last.
  template <typename Sink>
  [[gnu::noinline]] void RunBatches(Sink& sink, std::size_t level, std::size_t n) {
    // Held in locals: the vector stores below may alias any member.
    const std::size_t count = count_;
    const std::uint32_t* const entries = stacks_[level].data();
    std::size_t size = sizes_[level];
    if (level == lastLevel_) {  // a loop of its own: it makes most of the stores
      do {
        size -= n;
        const Vector points = LoadPoints(entries + size, n);
        for (std::size_t t = 0; t < count; ++t) StorePixels(sink, MapPoints(points, words_[t]), n);
      } while (n == kBatch && size >= kBatch);
      sizes_[level] = size;
      return;
    }
    const unsigned live = n == kBatch ? kAllSlots : (1u << n) - 1;
    const std::size_t room = room_;
    std::uint32_t* const next = stacks_[level + 1].data();
    std::uint32_t* top = next + sizes_[level + 1];
    do {
      size -= n;
      const Vector points = LoadPoints(entries + size, n);
      for (std::size_t t = 0; t < count; ++t) {
        const Vector images = MapPoints(points, words_[t]);
        StorePixels(sink, images, n);
        top += Isa::StoreKept(top, images, LargeSteps<Isa>(points, images), live);
      }
    } while (n == kBatch && size >= kBatch && static_cast<std::size_t>(top - next) <= room);
    sizes_[level] = size;
    sizes_[level + 1] = static_cast<std::size_t>(top - next);
  }

  std::size_t count_;
  std::size_t lastLevel_;  // the level of budget 0, whose images are not recursed into
  std::size_t room_;       // the most entries a level may hold before a batch pushes onto it
  std::array<Words, kMaxTransforms> words_;
  FrameMapping frame_;
  // Slot by slot, the lowest and the highest x and y of the images stored into a bounded frame.
  static constexpr std::int16_t kHighest16 = std::numeric_limits<std::int16_t>::max();
  static constexpr std::int16_t kLowest16 = std::numeric_limits<std::int16_t>::min();
  Vector lowImages_;
  Vector highImages_;
  std::array<std::size_t, kLevels> sizes_{};
  // Not cleared: no entry is read before it is pushed.
  std::array<std::array<std::uint32_t, kStackCapacity>, kLevels> stacks_;
};

}  // namespace vek::lanes

#endif  // VEK_HAS_Q12_LANES
