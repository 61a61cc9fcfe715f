// The tool's host: one effect on the tool's own random source, its frame buffer, and the rule for
// what old frames become. Every frame goes through the effect's own RenderFrame; settings go in
// and out through LoadSettings and SaveSettings, and a running effect's colour and speed change
// only as the configuration panel would change them.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "engine/random.h"
#include "plugin/effect.h"
#include "tools/preview/background.h"
#include "tools/preview/options.h"

namespace vek::preview {

struct EffectSetup {
  std::uint32_t seed = 0;
  std::optional<SettingsBlob> settings;  // loaded first, as the host restores a preset
  std::optional<std::uint32_t> color;    // then what the panel would set, 0x00RRGGBB
  std::optional<std::int32_t> speed;
};

class FrameLoop {
 public:
  // Throws std::bad_alloc when the effect cannot be made.
  FrameLoop(FrameSize size, std::uint32_t background, BackgroundRule rule, const EffectSetup& setup);

  // Prepares the buffer by the background rule, lets the effect draw one frame and returns the
  // pixels, 0x00RRGGBB row-major (the top byte of a pixel may carry a stored colour's top byte).
  std::span<const std::uint32_t> RenderNext();

  // What the panel's controls do to the running effect.
  void ChooseColor(std::uint32_t rgb);
  bool EnterSpeed(std::int32_t speed);
  void CheckEnableBox(bool checked);

  // A new effect with this seed and the current settings, on a clean frame.
  void Reseed(std::uint32_t seed);

  void SetBackgroundRule(BackgroundRule rule) { rule_ = rule; }

  SettingsBlob SaveSettings() const;
  std::uint32_t Color() const;
  std::int32_t Speed() const;
  bool Enabled() const;
  std::uint32_t Seed() const { return seed_; }
  BackgroundRule Rule() const { return rule_; }
  std::uint32_t Background() const { return background_; }
  FrameSize Size() const { return size_; }
  std::int64_t FramesRendered() const { return framesRendered_; }

 private:
  // A new effect whose random sequence starts at `seed`.
  EffectPtr CreateEffect(std::uint32_t seed);

  FrameSize size_;
  std::uint32_t background_;
  BackgroundRule rule_;
  std::uint32_t seed_;
  RandomSource random_;
  EffectPtr effect_;
  std::vector<std::uint32_t> pixels_;
  std::int64_t framesRendered_ = 0;
};

}  // namespace vek::preview
