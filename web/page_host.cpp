#include "web/page_host.h"

#include <algorithm>
#include <new>
#include <span>

#include "host/pixel.h"
#include "plugin/host_abi.h"

namespace vek::web {

std::size_t PageHost::PixelCount() const {
  return static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_);
}

bool PageHost::Restart(std::uint32_t seed, const unsigned char* settings, std::int32_t length) {
  const auto taken = static_cast<std::size_t>(std::clamp<std::int32_t>(length, 0, kSettingsSize));
  if (!effect_.Restart(seed, {settings, taken})) {
    return false;
  }
  if (frame_) {
    host::ApplyBackgroundRule(host::BackgroundRule::kClear, {frame_.get(), PixelCount()}, background_);
  }
  return true;
}

bool PageHost::Resize(std::int32_t width, std::int32_t height) {
  frame_.reset();
  canvas_.reset();
  width_ = 0;
  height_ = 0;
  if (width < 1 || width > kMaxPageSide || height < 1 || height > kMaxPageSide) {
    return false;
  }
  const std::size_t count = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
  frame_.reset(new (std::nothrow) std::uint32_t[count]);
  canvas_.reset(new (std::nothrow) std::uint32_t[count]);
  if (!frame_ || !canvas_) {
    frame_.reset();
    canvas_.reset();
    return false;
  }
  width_ = width;
  height_ = height;
  host::ApplyBackgroundRule(host::BackgroundRule::kClear, {frame_.get(), count}, background_);
  return true;
}

void PageHost::PrepareFrame() {
  if (frame_) {
    host::ApplyBackgroundRule(rule_, {frame_.get(), PixelCount()}, background_);
  }
}

void PageHost::RenderFrame() {
  if (frame_) {
    effect_.RenderFrame(frame_.get(), width_, height_);
  }
}

const unsigned char* PageHost::CanvasPixels() {
  if (!frame_) {
    return nullptr;
  }
  host::ToOpaqueWords(host::PixelOrder::kRgba, {frame_.get(), PixelCount()}, {canvas_.get(), PixelCount()});
  return reinterpret_cast<const unsigned char*>(canvas_.get());
}

}  // namespace vek::web
