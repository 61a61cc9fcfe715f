/*
 * Makes the buffer for the next frame from the last one, either filling it with the background or
 * moving each pixel one step towards it. A pixel's result depends on no other pixel, which lets
 * the in-place form pass one span as both source and target. With SSE2 four pixels go at once and
 * a scalar step finishes the rest, so both fade paths must give the same values. ReachableColors
 * follows the scalar FadeStep and relies on that match.
 */
#include "tools/preview/app/background.h"

#include <algorithm>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "tools/preview/base/pixel.h"

namespace vek::preview {
namespace {

#if defined(__SSE2__)
// FadeStep on four pixels at once, each channel in a 16-bit lane: the distance to the
// background times 7, divided by 8 toward zero (toward the background), added back.
__m128i FadeFourSteps(__m128i pixels, __m128i targetLanes) {
  const __m128i zero = _mm_setzero_si128();
  const __m128i roundTowardZero = _mm_set1_epi16(kFadeDenominator - 1);
  const auto fadeHalf = [&](__m128i lanes) {
    const __m128i distance = _mm_sub_epi16(lanes, targetLanes);
    // At most 255 times 7, or 1785 either way, so a signed 16-bit lane holds it.
    const __m128i kept = _mm_sub_epi16(_mm_slli_epi16(distance, 3), distance);  // times 7
    // The shift by 15 gives all ones for a negative lane and zero otherwise, so only negative
    // distances get the 7. From 50 towards 100: -350 + 7 = -343, shifted to -43, giving 57;
    // without the bias it would be 56.
    const __m128i bias = _mm_and_si128(_mm_srai_epi16(kept, 15), roundTowardZero);
    return _mm_add_epi16(targetLanes, _mm_srai_epi16(_mm_add_epi16(kept, bias), 3));
  };
  const __m128i low = fadeHalf(_mm_unpacklo_epi8(pixels, zero));
  const __m128i high = fadeHalf(_mm_unpackhi_epi8(pixels, zero));
  // Each lane lies between the old channel and the target, so the saturation changes nothing.
  return _mm_packus_epi16(low, high);
}
static_assert(kFadeKeptEighths == 7 && kFadeDenominator == 8, "FadeFourSteps multiplies by 7 and shifts by 3");
#endif

}  // namespace

void ApplyBackgroundRule(BackgroundRule rule, std::span<std::uint32_t> pixels, std::uint32_t background) {
  ApplyBackgroundRule(rule, pixels, pixels, background);
}

void ApplyBackgroundRule(BackgroundRule rule, std::span<const std::uint32_t> previous, std::span<std::uint32_t> next,
                         std::uint32_t background) {
  // The mask keeps the top byte out of the fill and of the fade's target.
  const std::uint32_t clean = background & kRgbMask;
  std::size_t i = 0;
  if (rule == BackgroundRule::kClear) {
#if defined(__SSE2__)
    // Four pixels a store: the compiler leaves a plain fill one pixel a store.
    const __m128i four = _mm_set1_epi32(static_cast<int>(clean));
    for (; i + 4 <= next.size(); i += 4) {
      std::memcpy(next.data() + i, &four, sizeof four);
    }
#endif
    std::fill(next.begin() + static_cast<std::ptrdiff_t>(i), next.end(), clean);
    return;
  }
#if defined(__SSE2__)
  const __m128i mask = _mm_set1_epi32(static_cast<int>(kRgbMask));
  const __m128i targetLanes = _mm_unpacklo_epi8(_mm_set1_epi32(static_cast<int>(clean)), _mm_setzero_si128());
  // The fade takes its length from `previous`, so `next` must be at least as long.
  for (; i + 4 <= previous.size(); i += 4) {
    __m128i pixels;
    std::memcpy(&pixels, previous.data() + i, sizeof pixels);
    const __m128i faded = FadeFourSteps(_mm_and_si128(pixels, mask), targetLanes);
    std::memcpy(next.data() + i, &faded, sizeof faded);
  }
#endif
  // The background fades to itself, so no pixel needs a test.
  for (; i < previous.size(); ++i) {
    next[i] = FadeStep(previous[i], clean);
  }
}

std::vector<std::uint32_t> ReachableColors(BackgroundRule rule, std::uint32_t color, std::uint32_t background) {
  const std::uint32_t clean = background & kRgbMask;
  std::vector<std::uint32_t> colors;
  std::uint32_t shade = color & kRgbMask;
  // This ends because rounding toward the background shrinks every distance: 3 goes to 2, 1, then
  // 0. A colour equal to the background skips the loop and is listed once.
  while (shade != clean) {
    colors.push_back(shade);
    if (rule == BackgroundRule::kClear) {
      break;
    }
    shade = FadeStep(shade, clean);
  }
  colors.push_back(clean);
  return colors;
}

}  // namespace vek::preview
