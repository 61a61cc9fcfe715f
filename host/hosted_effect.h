// The effect as a host other than the plug-in's own plays it: made through the plug-in's
// MakeEffect on a random source of its own, with a recursion budget of its own, so that it draws
// the same whatever else runs in the process, on any thread; its settings in and out through LoadSettings and
// SaveSettings, as a host restores and stores a preset; changed through the control surface, as the configuration panel
// changes it; and played forward through its own RenderFrame, so that what a front end shows is exactly what the
// plug-in draws. [one thread per effect]
#pragma once

#include <cstdint>
#include <span>

#include "engine/random.h"
#include "engine/speed.h"
#include "plugin/color.h"
#include "plugin/effect.h"
#include "plugin/host_abi.h"

namespace vek::host {

class HostedEffect {
 public:
  // No effect yet: frames are not drawn, and the control surface reads the defaults.
  HostedEffect() = default;
  // The effect holds on to the random source inside.
  HostedEffect(const HostedEffect&) = delete;
  HostedEffect& operator=(const HostedEffect&) = delete;

  // A new effect whose random sequence starts at `seed`, which then loads `settings` (any length;
  // LoadSettings takes the whole fields it holds, and none when it is empty), as the host
  // restores a preset. False when memory is short; there is then no effect.
  bool Restart(std::uint32_t seed, std::span<const unsigned char> settings = {});
  // A new effect with this seed and the current settings.
  bool Reseed(std::uint32_t seed);
  bool HasEffect() const { return effect_ != nullptr; }
  std::uint32_t Seed() const { return seed_; }

  // One host frame: the effect's own frame over what `frame` (width x height pixels) holds, and the
  // rectangle of every pixel it stored (empty when it drew nothing).
  PixelBounds RenderFrame(std::uint32_t* frame, std::int32_t width, std::int32_t height);

  // The control surface, as the panel's controls act on the effect.
  void SetEnabled(bool on);
  void SetColor(Color color);
  // 1 to 19 is taken; anything else is ignored. Returns whether it was taken.
  bool EnterSpeed(std::int32_t speed);
  bool IsEnabled() const;
  Color GetColor() const;
  Speed GetSpeed() const;

  // The blob exactly as the host stores it; the defaults' without an effect.
  SettingsBlob SaveSettings() const;

 private:
  RandomSource random_;
  EffectPtr effect_;
  std::uint32_t seed_ = 0;
};

}  // namespace vek::host
