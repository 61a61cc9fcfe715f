/*
 * Runs one effect over a pixel buffer that persists between frames. RenderNext first applies the
 * background rule to the buffer, then lets the effect draw on top, so what remains of older frames
 * is up to the rule. The constructor and Reseed both get their effect from CreateEffect and start
 * from a cleared buffer.
 */
#include "tools/preview/frame_loop.h"

#include <new>

namespace vek::preview {

EffectPtr FrameLoop::CreateEffect(std::uint32_t seed) {
  // Seeded before the effect is made, so any numbers MakeEffect draws from random_ also follow the
  // seed.
  random_.Seed(seed);
  EffectPtr effect = MakeEffect(random_);
  if (!effect) {
    throw std::bad_alloc();
  }
  return effect;
}

FrameLoop::FrameLoop(FrameSize size, std::uint32_t background, BackgroundRule rule, const EffectSetup& setup)
    : size_(size),
      background_(background),
      rule_(rule),
      seed_(setup.seed),
      effect_(CreateEffect(setup.seed)),
      pixels_(static_cast<std::size_t>(size.width) * static_cast<std::size_t>(size.height)) {
  ApplyBackgroundRule(BackgroundRule::kClear, pixels_, background_);
  // The blob goes first, so an explicit colour or speed is applied on top of it.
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
  ApplyBackgroundRule(rule_, pixels_, background_);
  // The three ignored arguments are passed as 0, as the host's values are not used.
  effect_->RenderFrame(0, 0, pixels_.data(), 0, size_.width, size_.height);
  ++framesRendered_;
  return pixels_;
}

void FrameLoop::ChooseColor(std::uint32_t rgb) { effect_->SetColor(vek::Color::FromRgb(rgb)); }

bool FrameLoop::EnterSpeed(std::int32_t speed) { return effect_->EnterSpeed(speed); }

void FrameLoop::CheckEnableBox(bool checked) { effect_->SetEnabled(checked); }

void FrameLoop::Reseed(std::uint32_t seed) {
  // Taken before the assignment below replaces the old effect.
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
