#include "host/background.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "host/pixel.h"

namespace vek::host {
namespace {

#if defined(__SSE2__)
constexpr std::size_t kLanePixels = 4;

// FadeStep on four pixels at once, each channel in a 16-bit lane: the distance to the
// background times 7, divided by 8 toward zero (toward the background), added back.
__m128i FadeFourSteps(__m128i pixels, __m128i targetLanes) {
  const __m128i zero = _mm_setzero_si128();
  const __m128i roundTowardZero = _mm_set1_epi16(kFadeDenominator - 1);
  const auto fadeHalf = [&](__m128i lanes) {
    const __m128i distance = _mm_sub_epi16(lanes, targetLanes);
    const __m128i kept = _mm_sub_epi16(_mm_slli_epi16(distance, 3), distance);  // times 7
    const __m128i bias = _mm_and_si128(_mm_srai_epi16(kept, 15), roundTowardZero);
    return _mm_add_epi16(targetLanes, _mm_srai_epi16(_mm_add_epi16(kept, bias), 3));
  };
  const __m128i low = fadeHalf(_mm_unpacklo_epi8(pixels, zero));
  const __m128i high = fadeHalf(_mm_unpackhi_epi8(pixels, zero));
  return _mm_packus_epi16(low, high);
}
static_assert(kFadeKeptEighths == 7 && kFadeDenominator == 8, "FadeFourSteps multiplies by 7 and shifts by 3");
#endif

// Fills of more than this go around the caches: about what one core's own caches hold.
constexpr std::size_t kStreamedFillBytes = std::size_t{1} << 20;

// Every pixel `word`, in the caches.
void FillCached(std::span<std::uint32_t> pixels, std::uint32_t word) {
  std::size_t i = 0;
#if defined(__SSE2__)
  // Four pixels a store: the compiler leaves a plain fill one pixel a store.
  const __m128i four = _mm_set1_epi32(static_cast<int>(word));
  for (; i + kLanePixels <= pixels.size(); i += kLanePixels) {
    std::memcpy(pixels.data() + i, &four, sizeof four);
  }
#endif
  std::fill(pixels.begin() + static_cast<std::ptrdiff_t>(i), pixels.end(), word);
}

// Every pixel `word`, around the caches where the build can; FinishStreaming orders the stores.
void FillStreamed(std::span<std::uint32_t> pixels, std::uint32_t word) {
#if defined(__SSE2__)
  // Non-temporal stores take 16-byte aligned addresses: the pixels before the first are stored plainly.
  constexpr std::uintptr_t kAlignment = sizeof(__m128i);
  const auto address = reinterpret_cast<std::uintptr_t>(pixels.data());
  const std::size_t head =
      std::min(pixels.size(), ((kAlignment - address % kAlignment) % kAlignment) / sizeof(std::uint32_t));
  FillCached(pixels.first(head), word);
  const __m128i four = _mm_set1_epi32(static_cast<int>(word));
  std::size_t i = head;
  for (; i + kLanePixels <= pixels.size(); i += kLanePixels) {
    _mm_stream_si128(reinterpret_cast<__m128i*>(pixels.data() + i), four);
  }
  FillCached(pixels.subspan(i), word);
#else
  FillCached(pixels, word);
#endif
}

// Non-temporal stores are ordered apart from the others: they are all done once this returns.
void FinishStreaming() {
#if defined(__SSE2__)
  _mm_sfence();
#endif
}

std::size_t Index(std::int32_t width, std::int32_t column, std::int32_t row) {
  return static_cast<std::size_t>(row) * static_cast<std::size_t>(width) + static_cast<std::size_t>(column);
}

// Every run of `count` runs of `length` pixels, `stride` apart from `start`, gets `word`.
void FillRuns(std::span<std::uint32_t> pixels, std::size_t start, std::size_t length, std::size_t stride,
              std::size_t count, std::uint32_t word) {
  const bool streamed = length * count * sizeof(std::uint32_t) > kStreamedFillBytes;
  for (std::size_t run = 0; run < count; ++run) {
    const std::span<std::uint32_t> pixelsOfRun = pixels.subspan(start + run * stride, length);
    if (streamed) {
      FillStreamed(pixelsOfRun, word);
    } else {
      FillCached(pixelsOfRun, word);
    }
  }
  if (streamed) FinishStreaming();
}

}  // namespace

void FillFrame(std::span<std::uint32_t> pixels, std::uint32_t word) { FillRuns(pixels, 0, pixels.size(), 0, 1, word); }

void RestoreFrame(std::span<std::uint32_t> pixels, std::uint32_t word) {
  std::size_t i = 0;
#if defined(__SSE2__)
  // A cache line at a time: four vectors compared, and all four stored where any differs.
  constexpr std::size_t kLinePixels = 4 * kLanePixels;
  const __m128i four = _mm_set1_epi32(static_cast<int>(word));
  constexpr int kAllEqual = 0xFFFF;
  for (; i + kLinePixels <= pixels.size(); i += kLinePixels) {
    std::uint32_t* const line = pixels.data() + i;
    __m128i a, b, c, d;
    std::memcpy(&a, line, sizeof a);
    std::memcpy(&b, line + kLanePixels, sizeof b);
    std::memcpy(&c, line + 2 * kLanePixels, sizeof c);
    std::memcpy(&d, line + 3 * kLanePixels, sizeof d);
    const __m128i same = _mm_and_si128(_mm_and_si128(_mm_cmpeq_epi32(a, four), _mm_cmpeq_epi32(b, four)),
                                       _mm_and_si128(_mm_cmpeq_epi32(c, four), _mm_cmpeq_epi32(d, four)));
    if (_mm_movemask_epi8(same) != kAllEqual) FillCached({line, kLinePixels}, word);
  }
#endif
  for (; i < pixels.size(); ++i) {
    if (pixels[i] != word) pixels[i] = word;
  }
}

void FillRect(std::span<std::uint32_t> pixels, std::int32_t width, PixelBounds bounds, std::uint32_t word) {
  if (bounds.IsEmpty()) return;
  const auto rowLength = static_cast<std::size_t>(bounds.Width());
  const auto rows = static_cast<std::size_t>(bounds.Height());
  const std::size_t start = Index(width, bounds.left, bounds.top);
  if (bounds.Width() == width) {  // whole rows: one run
    FillRuns(pixels, start, rowLength * rows, 0, 1, word);
  } else {
    FillRuns(pixels, start, rowLength, static_cast<std::size_t>(width), rows, word);
  }
}

void FadeRect(std::span<const std::uint32_t> previous, std::span<std::uint32_t> next, std::int32_t width,
              PixelBounds bounds, Color background) {
  if (bounds.IsEmpty()) return;
  const auto rowLength = static_cast<std::size_t>(bounds.Width());
  // Whole rows are one run; otherwise row by row.
  const std::size_t runs = bounds.Width() == width ? 1 : static_cast<std::size_t>(bounds.Height());
  const std::size_t runLength = runs == 1 ? rowLength * static_cast<std::size_t>(bounds.Height()) : rowLength;
  for (std::size_t run = 0; run < runs; ++run) {
    const std::size_t start = Index(width, bounds.left, bounds.top + static_cast<std::int32_t>(run));
    ApplyBackgroundRule(BackgroundRule::kFade, previous.subspan(start, runLength), next.subspan(start, runLength),
                        background);
  }
}

void ApplyBackgroundRule(BackgroundRule rule, std::span<std::uint32_t> pixels, Color background) {
  ApplyBackgroundRule(rule, pixels, pixels, background);
}

void ApplyBackgroundRule(BackgroundRule rule, std::span<const std::uint32_t> previous, std::span<std::uint32_t> next,
                         Color background) {
  if (rule == BackgroundRule::kClear) {
    FillFrame(next, RgbOf(background));
    return;
  }
#if defined(__SSE2__)
  FadeFrameSse2(previous, next, background);
#else
  FadeFrameScalar(previous, next, background);
#endif
}

void FadeFrameScalar(std::span<const std::uint32_t> previous, std::span<std::uint32_t> next, Color background) {
  // The background fades to itself, so no pixel needs a test.
  for (std::size_t i = 0; i < previous.size(); ++i) {
    next[i] = FadeStep(previous[i], background);
  }
}

#if defined(__SSE2__)
void FadeFrameSse2(std::span<const std::uint32_t> previous, std::span<std::uint32_t> next, Color background) {
  const __m128i rgbMask = _mm_set1_epi32(static_cast<int>(RgbOf(~0u)));  // the bits a colour occupies
  const __m128i targetLanes =
      _mm_unpacklo_epi8(_mm_set1_epi32(static_cast<int>(RgbOf(background))), _mm_setzero_si128());
  std::size_t i = 0;
  for (; i + kLanePixels <= previous.size(); i += kLanePixels) {
    __m128i pixels;
    std::memcpy(&pixels, previous.data() + i, sizeof pixels);
    const __m128i faded = FadeFourSteps(_mm_and_si128(pixels, rgbMask), targetLanes);
    std::memcpy(next.data() + i, &faded, sizeof faded);
  }
  FadeFrameScalar(previous.subspan(i), next.subspan(i), background);
}
#endif

std::vector<std::uint32_t> ReachableColors(BackgroundRule rule, Color color, Color background) {
  const std::uint32_t clean = RgbOf(background);
  std::vector<std::uint32_t> colors;
  std::uint32_t shade = RgbOf(color);
  while (shade != clean) {
    colors.push_back(shade);
    if (rule == BackgroundRule::kClear) {
      break;
    }
    shade = FadeStep(shade, background);
  }
  colors.push_back(clean);
  return colors;
}

}  // namespace vek::host
