#include "web/page_host.h"

#include <algorithm>
#include <new>
#include <span>

#include "engine/rasteriser.h"
#include "plugin/effect.h"
#include "plugin/entry.h"
#include "tools/preview/pixel.h"
#include "ui/panel_actions.h"

namespace vek::web {
namespace {

constexpr std::size_t kCanvasBytesPerPixel = 4;
constexpr unsigned char kOpaque = 0xFF;

FractalEffect& AsFractalEffect(EffectBase& effect) { return static_cast<FractalEffect&>(effect); }

}  // namespace

std::size_t PageHost::PixelCount() const {
  return static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_);
}

bool PageHost::Restart(std::uint32_t seed, const unsigned char* settings, std::int32_t length) {
  effect_.reset(CreateSeededEffect(seed));
  if (!effect_) {
    return false;
  }
  if (length > 0) {
    effect_->LoadSettings(settings, length);
  }
  if (frame_) {
    preview::ApplyBackgroundRule(preview::BackgroundRule::kClear, {frame_.get(), PixelCount()}, background_);
  }
  return true;
}

bool PageHost::Resize(std::int32_t width, std::int32_t height) {
  frame_.reset();
  canvas_.reset();
  width_ = 0;
  height_ = 0;
  if (!IsDrawableFrame(width, height)) {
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
  preview::ApplyBackgroundRule(preview::BackgroundRule::kClear, {frame_.get(), count}, background_);
  return true;
}

void PageHost::PrepareFrame() {
  if (frame_) {
    preview::ApplyBackgroundRule(rule_, {frame_.get(), PixelCount()}, background_);
  }
}

void PageHost::RenderFrame() {
  if (effect_ && frame_) {
    // The three ignored arguments are passed as 0, as the host's values are not used.
    effect_->RenderFrame(0, 0, frame_.get(), 0, width_, height_);
  }
}

const unsigned char* PageHost::CanvasPixels() {
  if (!frame_) {
    return nullptr;
  }
  auto* bytes = reinterpret_cast<unsigned char*>(canvas_.get());
  const std::span<const std::uint32_t> pixels(frame_.get(), PixelCount());
  for (const std::uint32_t pixel : pixels) {
    bytes[0] = preview::RedOf(pixel);
    bytes[1] = preview::GreenOf(pixel);
    bytes[2] = preview::BlueOf(pixel);
    bytes[3] = kOpaque;
    bytes += kCanvasBytesPerPixel;
  }
  return reinterpret_cast<const unsigned char*>(canvas_.get());
}

void PageHost::CheckEnableBox(bool checked) {
  if (effect_) {
    ApplyEnableCheckBox(AsFractalEffect(*effect_), checked);
  }
}

void PageHost::ChooseColor(std::uint32_t rgb) {
  // The chooser hands back Windows order; the panel's action converts it into the effect.
  if (effect_) {
    ApplyColorChoice(AsFractalEffect(*effect_), SwapColorOrder(rgb));
  }
}

bool PageHost::EnterSpeed(std::int32_t speed) {
  // The panel reads its box as an unsigned number and refuses what is not 1 to 19.
  return effect_ && ApplySpeedEntry(AsFractalEffect(*effect_), static_cast<std::uint32_t>(speed));
}

bool PageHost::Enabled() const { return effect_ && AsFractalEffect(*effect_).enabled != 0; }

std::uint32_t PageHost::Color() const { return effect_ ? AsFractalEffect(*effect_).color : kDefaultColor; }

std::int32_t PageHost::Speed() const { return effect_ ? AsFractalEffect(*effect_).speed : kDefaultSpeed; }

SettingsBlob PageHost::SaveSettings() const {
  SettingsBlob blob{};
  if (effect_) {
    effect_->SaveSettings(blob.data());
  }
  return blob;
}

}  // namespace vek::web
