#include "web/page_host.h"

#include <algorithm>
#include <new>

#include "host/pixel.h"
#include "plugin/host_abi.h"
#include "web/canvas_fade.h"

namespace vek::web {
namespace {

constexpr host::PixelOrder kCanvas = host::PixelOrder::kRgba;

}  // namespace

std::span<std::uint32_t> PageHost::Pixels() const {
  return {frame_.get(), static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_)};
}

void PageHost::ClearFrame() {
  host::FillFrame(Pixels(), host::OpaqueWord(kCanvas, background_));
  region_->Cleared(background_);
  Changed(PixelBounds::Whole(width_, height_));
}

bool PageHost::Restart(std::uint32_t seed, const unsigned char* settings, std::int32_t length) {
  const auto taken = static_cast<std::size_t>(std::clamp<std::int32_t>(length, 0, kSettingsSize));
  if (!effect_.Restart(seed, {settings, taken})) {
    return false;
  }
  if (frame_) {
    ClearFrame();
  }
  return true;
}

bool PageHost::Resize(std::int32_t width, std::int32_t height) {
  frame_.reset();
  region_.reset();
  changed_ = {};
  width_ = 0;
  height_ = 0;
  if (width < 1 || width > kMaxPageSide || height < 1 || height > kMaxPageSide) {
    return false;
  }
  frame_.reset(new (std::nothrow) std::uint32_t[static_cast<std::size_t>(width) * static_cast<std::size_t>(height)]);
  if (!frame_) {
    return false;
  }
  width_ = width;
  height_ = height;
  region_.emplace(width, height);
  ClearFrame();
  return true;
}

void PageHost::PrepareFrame() {
  if (!frame_) {
    return;
  }
  const PixelBounds holding = region_->Holding(background_);
  Changed(holding);
  if (rule_ == host::BackgroundRule::kClear) {
    host::FillRect(Pixels(), width_, holding, host::OpaqueWord(kCanvas, background_));
    region_->Cleared(background_);
  } else {
    FadeCanvasRect(Pixels(), width_, holding, background_);
    region_->Faded(background_);
  }
}

void PageHost::RenderFrame() {
  if (!frame_) {
    return;
  }
  // The effect stores its colour word as it is. For this frame it holds the word the canvas shows
  // its colour by, so that its pixels need no conversion, and its own colour again after. (The
  // page's effect draws in its own colour: the state takes it at the build and from SetColor.)
  const Color color = effect_.GetColor();
  effect_.SetColor(Color::FromRgb(host::OpaqueWord(kCanvas, color)));
  const PixelBounds drawn = effect_.RenderFrame(frame_.get(), width_, height_);
  effect_.SetColor(color);
  region_->Drew(drawn);
  Changed(drawn);
}

PixelBounds PageHost::TakeChanged() {
  const PixelBounds changed = changed_;
  changed_ = {};
  return changed;
}

const unsigned char* PageHost::CanvasPixels() const { return reinterpret_cast<const unsigned char*>(frame_.get()); }

}  // namespace vek::web
