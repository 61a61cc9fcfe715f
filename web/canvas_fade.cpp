#include "web/canvas_fade.h"

#if defined(__wasm_simd128__)
#include <wasm_simd128.h>
#endif

#include "host/background.h"
#include "host/pixel.h"

namespace vek::web {
namespace {

constexpr host::PixelOrder kCanvas = host::PixelOrder::kRgba;

// FadeStep on one canvas pixel; the background fades to itself.
std::uint32_t FadeCanvasPixel(std::uint32_t pixel, Color background) {
  const Color faded = Color::FromRgb(host::FadeStep(host::ColorOfWord(kCanvas, pixel).Rgb(), background));
  return host::OpaqueWord(kCanvas, faded);
}

#if defined(__wasm_simd128__)
constexpr std::size_t kLanePixels = 4;

// FadeStep on four pixels at once, each byte in a 16-bit lane: the distance to the background's
// byte times 7, divided by 8 toward zero (toward the background), added back. The alpha bytes,
// opaque in both, stay opaque.
v128_t FadeFourPixels(v128_t pixels, v128_t targetLanes) {
  constexpr int kEighthShift = 3;  // times 8, by 8
  constexpr int kSignShift = 15;
  const v128_t roundTowardZero = wasm_i16x8_splat(host::kFadeDenominator - 1);
  const auto fadeHalf = [&](v128_t lanes) {
    const v128_t distance = wasm_i16x8_sub(lanes, targetLanes);
    const v128_t kept = wasm_i16x8_sub(wasm_i16x8_shl(distance, kEighthShift), distance);  // times 7
    const v128_t bias = wasm_v128_and(wasm_i16x8_shr(kept, kSignShift), roundTowardZero);
    return wasm_i16x8_add(targetLanes, wasm_i16x8_shr(wasm_i16x8_add(kept, bias), kEighthShift));
  };
  return wasm_u8x16_narrow_i16x8(fadeHalf(wasm_u16x8_extend_low_u8x16(pixels)),
                                 fadeHalf(wasm_u16x8_extend_high_u8x16(pixels)));
}
static_assert(host::kFadeKeptEighths == 7 && host::kFadeDenominator == 1 << 3,
              "FadeFourPixels multiplies by 7 and shifts by 3");
#endif

// One row's pixels; those already the background (most of a trail's rectangle) stay as they are.
void FadeRow(std::span<std::uint32_t> row, std::uint32_t clean, Color background) {
  std::size_t i = 0;
#if defined(__wasm_simd128__)
  const v128_t cleanFour = wasm_u32x4_splat(clean);
  const v128_t targetLanes = wasm_u16x8_extend_low_u8x16(cleanFour);
  for (; i + kLanePixels <= row.size(); i += kLanePixels) {
    const v128_t pixels = wasm_v128_load(row.data() + i);
    if (wasm_i32x4_all_true(wasm_i32x4_eq(pixels, cleanFour))) continue;
    wasm_v128_store(row.data() + i, FadeFourPixels(pixels, targetLanes));
  }
#endif
  for (; i < row.size(); ++i) {
    if (row[i] != clean) row[i] = FadeCanvasPixel(row[i], background);
  }
}

}  // namespace

void FadeCanvasRect(std::span<std::uint32_t> pixels, std::int32_t width, PixelBounds bounds, Color background) {
  if (bounds.IsEmpty()) return;
  const std::uint32_t clean = host::OpaqueWord(kCanvas, background);
  const auto rowLength = static_cast<std::size_t>(bounds.Width());
  for (std::int32_t row = bounds.top; row < bounds.bottom; ++row) {
    const std::size_t start =
        static_cast<std::size_t>(row) * static_cast<std::size_t>(width) + static_cast<std::size_t>(bounds.left);
    FadeRow(pixels.subspan(start, rowLength), clean, background);
  }
}

}  // namespace vek::web
