/*
 * Owns one effect together with the random source it draws from, and forwards calls while there is
 * one. Restart replaces the effect and reseeds the source, and Reseed goes through it with the
 * settings just saved. The forwarding methods test for a null effect first, since a failed Restart
 * leaves none.
 */
#include "host/hosted_effect.h"

#include "plugin/settings.h"

namespace vek::host {

bool HostedEffect::Restart(std::uint32_t seed, std::span<const unsigned char> settings) {
  // The old effect draws from the same source: it goes before the source restarts.
  effect_.reset();
  random_.Seed(seed);
  seed_ = seed;
  // Seeded before MakeEffect receives the source, so anything drawn during construction already
  // belongs to the new sequence.
  effect_ = MakeEffect(random_);
  if (!effect_) {
    // seed_ is already the new seed here, so Seed() reports it even after a failure.
    return false;
  }
  if (!settings.empty()) {
    effect_->LoadSettings(settings.data(), static_cast<std::int32_t>(settings.size()));
  }
  return true;
}

bool HostedEffect::Reseed(std::uint32_t seed) {
  // Copied out before Restart destroys the effect; with no effect this holds the defaults.
  const SettingsBlob settings = SaveSettings();
  return Restart(seed, settings);
}

PixelBounds HostedEffect::RenderFrame(std::uint32_t* frame, std::int32_t width, std::int32_t height) {
  return effect_ ? effect_->RenderBoundedFrame(frame, width, height) : PixelBounds{};
}

void HostedEffect::SetEnabled(bool on) {
  if (effect_) effect_->SetEnabled(on);
}

void HostedEffect::SetColor(Color color) {
  if (effect_) effect_->SetColor(color);
}

bool HostedEffect::EnterSpeed(std::int32_t speed) { return effect_ && effect_->EnterSpeed(speed); }

bool HostedEffect::IsEnabled() const { return effect_ ? effect_->IsEnabled() : kDefaultEnabled != 0; }

Color HostedEffect::GetColor() const { return effect_ ? effect_->GetColor() : kDefaultColor; }

Speed HostedEffect::GetSpeed() const { return effect_ ? effect_->GetSpeed() : kDefaultSpeed; }

SettingsBlob HostedEffect::SaveSettings() const {
  if (!effect_) return EncodeSettings(kDefaultEnabled, kDefaultColor.Rgb(), kDefaultSpeed);
  SettingsBlob blob{};
  effect_->SaveSettings(blob.data());
  return blob;
}

}  // namespace vek::host
