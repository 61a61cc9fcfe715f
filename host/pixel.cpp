/*
 * Converts a frame to host words, testing the order once so that each pixel loop has it as a
 * compile-time constant.
 */
#include "host/pixel.h"

namespace vek::host {
namespace {

template <PixelOrder order>
void ConvertFrame(std::span<const std::uint32_t> frame, std::span<std::uint32_t> words) {
  for (std::size_t i = 0; i < frame.size(); ++i) {
    // A top byte drops out: 0x7F102030 in kBgra gives bytes 30 20 10 FF.
    words[i] = OpaqueWord(order, Color::FromRgb(frame[i]));
  }
}

}  // namespace

void ToOpaqueWords(PixelOrder order, std::span<const std::uint32_t> frame, std::span<std::uint32_t> words) {
  if (order == PixelOrder::kBgra) {
    ConvertFrame<PixelOrder::kBgra>(frame, words);
  } else {
    ConvertFrame<PixelOrder::kRgba>(frame, words);
  }
}

}  // namespace vek::host
