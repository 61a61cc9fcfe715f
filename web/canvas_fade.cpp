#include "web/canvas_fade.h"

#include "host/background.h"
#include "host/pixel.h"

namespace vek::web {
namespace {

constexpr host::PixelOrder kCanvas = host::PixelOrder::kRgba;

}  // namespace

void FadeCanvasRect(std::span<std::uint32_t> pixels, std::int32_t width, PixelBounds bounds, Color background) {
  if (bounds.IsEmpty()) return;
  // The background fades to itself: most pixels of a trail's rectangle are it, and are left as
  // they are.
  const std::uint32_t clean = host::OpaqueWord(kCanvas, background);
  const auto rowLength = static_cast<std::size_t>(bounds.Width());
  for (std::int32_t row = bounds.top; row < bounds.bottom; ++row) {
    const std::size_t start =
        static_cast<std::size_t>(row) * static_cast<std::size_t>(width) + static_cast<std::size_t>(bounds.left);
    for (std::uint32_t& pixel : pixels.subspan(start, rowLength)) {
      if (pixel == clean) continue;
      const Color faded = Color::FromRgb(host::FadeStep(host::ColorOfWord(kCanvas, pixel).Rgb(), background));
      pixel = host::OpaqueWord(kCanvas, faded);
    }
  }
}

}  // namespace vek::web
