#include "web/page_host.h"

#include <new>
#include <span>

namespace vek::web {
namespace {

constexpr std::size_t kCanvasBytesPerPixel = 4;
constexpr unsigned char kOpaque = 0xFF;

}  // namespace

std::size_t PageHost::PixelCount() const {
  return static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_);
}

bool PageHost::Restart(std::uint32_t seed, const unsigned char* settings, std::int32_t length) {
  // The old effect draws from the same source: it goes before the source restarts.
  effect_.reset();
  random_.Seed(seed);
  effect_ = MakeEffect(random_);
  if (!effect_) {
    return false;
  }
  if (length > 0) {
    effect_->LoadSettings(settings, length);
  }
  if (frame_) {
    preview::ApplyBackgroundRule(preview::BackgroundRule::kClear, {frame_.get(), PixelCount()}, background_.Rgb());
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
  preview::ApplyBackgroundRule(preview::BackgroundRule::kClear, {frame_.get(), count}, background_.Rgb());
  return true;
}

void PageHost::PrepareFrame() {
  if (frame_) {
    preview::ApplyBackgroundRule(rule_, {frame_.get(), PixelCount()}, background_.Rgb());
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
  for (const std::uint32_t pixel : std::span<const std::uint32_t>(frame_.get(), PixelCount())) {
    const Color color = Color::FromRgb(pixel);
    bytes[0] = color.Red();
    bytes[1] = color.Green();
    bytes[2] = color.Blue();
    bytes[3] = kOpaque;
    bytes += kCanvasBytesPerPixel;
  }
  return reinterpret_cast<const unsigned char*>(canvas_.get());
}

void PageHost::SetEnabled(bool on) {
  if (effect_) {
    effect_->SetEnabled(on);
  }
}

void PageHost::SetColor(Color color) {
  if (effect_) {
    effect_->SetColor(color);
  }
}

bool PageHost::EnterSpeed(std::int32_t speed) { return effect_ && effect_->EnterSpeed(speed); }

bool PageHost::IsEnabled() const { return effect_ ? effect_->IsEnabled() : kDefaultEnabled != 0; }

Color PageHost::GetColor() const { return effect_ ? effect_->GetColor() : kDefaultColor; }

Speed PageHost::GetSpeed() const { return effect_ ? effect_->GetSpeed() : kDefaultSpeed; }

SettingsBlob PageHost::SaveSettings() const {
  SettingsBlob blob{};
  if (effect_) {
    effect_->SaveSettings(blob.data());
  }
  return blob;
}

}  // namespace vek::web
