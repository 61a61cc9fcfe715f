#include "tools/preview/app/frame_loop.h"

#include <algorithm>
#include <new>

namespace vek::preview {

EffectPtr FrameLoop::CreateEffect(std::uint32_t seed) {
  random_.Seed(seed);
  EffectPtr effect = MakeEffect(random_);
  if (!effect) {
    throw std::bad_alloc();
  }
  return effect;
}

FrameLoop::FrameLoop(FrameSize size, std::uint32_t background, BackgroundRule rule, const EffectSetup& setup)
    : size_(size), background_(background), rule_(rule), seed_(setup.seed), effect_(CreateEffect(setup.seed)) {
  if (setup.settings) {
    effect_->LoadSettings(setup.settings->data(), kSettingsSize);
  }
  if (setup.color) {
    ChooseColor(*setup.color);
  }
  if (setup.speed) {
    EnterSpeed(*setup.speed);
  }
}

std::span<const std::uint32_t> FrameLoop::RenderNext() {
  if (pixels_.empty()) {
    // Made at the first frame: an export renders into buffers of its own instead.
    pixels_.resize(static_cast<std::size_t>(size_.width) * static_cast<std::size_t>(size_.height));
    ApplyBackgroundRule(BackgroundRule::kClear, pixels_, background_);
  }
  RenderInto(pixels_, pixels_);
  return pixels_;
}

void FrameLoop::RenderInto(std::span<const std::uint32_t> previous, std::span<std::uint32_t> target) {
  const std::int64_t hostFrame = (2 * outputFrames_ * hostFps_ + outputFps_) / (2 * outputFps_);
  ++outputFrames_;
  if (previous.empty()) {
    ApplyBackgroundRule(BackgroundRule::kClear, target, background_);  // what any rule makes of a clean frame
  } else if (framesRendered_ > hostFrame) {
    // The host frame on show is the one before: shown again, not drawn again.
    if (previous.data() != target.data()) std::copy(previous.begin(), previous.end(), target.begin());
    return;
  }
  // Every host frame up to the one on show prepares the buffer by the rule and is drawn once.
  for (bool first = true; framesRendered_ <= hostFrame; first = false) {
    if (!first) {
      ApplyBackgroundRule(rule_, target, background_);
    } else if (!previous.empty()) {
      ApplyBackgroundRule(rule_, previous, target, background_);
    }
    // The three ignored arguments are passed as 0, as the host's values are not used.
    effect_->RenderFrame(0, 0, target.data(), 0, size_.width, size_.height);
    ++framesRendered_;
  }
}

void FrameLoop::SetRates(std::int32_t outputFps, std::int32_t hostFps) {
  outputFps_ = outputFps;
  hostFps_ = hostFps;
}

void FrameLoop::ChooseColor(std::uint32_t rgb) { effect_->SetColor(vek::Color::FromRgb(rgb)); }

bool FrameLoop::EnterSpeed(std::int32_t speed) { return effect_->EnterSpeed(speed); }

void FrameLoop::CheckEnableBox(bool checked) { effect_->SetEnabled(checked); }

void FrameLoop::Reseed(std::uint32_t seed) {
  const SettingsBlob settings = SaveSettings();
  effect_ = CreateEffect(seed);
  effect_->LoadSettings(settings.data(), kSettingsSize);
  seed_ = seed;
  ApplyBackgroundRule(BackgroundRule::kClear, pixels_, background_);
}

SettingsBlob FrameLoop::SaveSettings() const {
  SettingsBlob blob{};
  effect_->SaveSettings(blob.data());
  return blob;
}

std::uint32_t FrameLoop::Color() const { return effect_->GetColor().Rgb(); }

std::int32_t FrameLoop::Speed() const { return effect_->GetSpeed(); }

bool FrameLoop::Enabled() const { return effect_->IsEnabled(); }

}  // namespace vek::preview
