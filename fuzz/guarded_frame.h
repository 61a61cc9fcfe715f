// A frame buffer for the fuzzer that catches every write outside it: guard words right before and
// after the pixels, and inaccessible pages around the whole mapping, so a stray store either
// changes a guard word or faults at once.
#pragma once

#include <cstddef>
#include <cstdint>

namespace vek::fuzzing {

class GuardedFrame {
 public:
  // A buffer of width x height pixels; sizes whose buffer could not exist (a side below 1, or more
  // than kMaxMappedBytes in all) get an empty one, into which nothing may be stored.
  // Frames up to kFilledPixels are filled with `background`; larger ones stay 0 (no page is
  // touched before the frame draws) and only their written pages are checked.
  GuardedFrame(std::int32_t width, std::int32_t height, std::uint32_t background);
  ~GuardedFrame();
  GuardedFrame(const GuardedFrame&) = delete;
  GuardedFrame& operator=(const GuardedFrame&) = delete;

  std::uint32_t* Pixels() const { return pixels_; }
  std::size_t PixelCount() const { return pixelCount_; }

  // Whether the guard words still hold their pattern.
  bool GuardsIntact() const;

  // Whether every pixel holds the background or `color`; for large frames, every pixel of the pages
  // that were written (the rest are untouched zero pages).
  bool OnlyBackgroundOr(std::uint32_t color) const;

  // Whether no pixel holds anything but the background.
  bool Untouched() const;

  static constexpr std::size_t kGuardWords = 64;
  static constexpr std::uint32_t kGuardPattern = 0xDEADBEEF;
  static constexpr std::size_t kFilledPixels = std::size_t{1} << 20;
  static constexpr std::uint64_t kMaxMappedBytes = std::uint64_t{32} << 30;

 private:
  template <typename Predicate>
  bool AllPixels(Predicate accepts) const;

  unsigned char* mapping_ = nullptr;  // inaccessible page, data pages, inaccessible page
  std::size_t mappingBytes_ = 0;
  std::size_t dataBytes_ = 0;
  std::uint32_t* pixels_ = nullptr;
  std::size_t pixelCount_ = 0;
  std::uint32_t background_ = 0;
};

}  // namespace vek::fuzzing
