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
#include "tools/preview/app/background.h"
#include "tools/preview/base/frame_size.h"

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

  // The next output frame: the host frame nearest its time, output frame k being host frame
  // k x hostFps / outputFps rounded to the nearest (halves up), as the frei0r plugins take a
  // host's time. Each host frame prepares the buffer by the background
  // rule and lets the effect draw once; a host frame on show twice is drawn once. Returns the
  // pixels, 0x00RRGGBB row-major (the top byte of a pixel may carry a stored colour's top byte).
  std::span<const std::uint32_t> RenderNext();
  // The same into a buffer of the caller's (of the frame's size), so that frames can be kept
  // while later ones render: `previous` holds the frame before, or is empty for the first frame.
  void RenderInto(std::span<const std::uint32_t> previous, std::span<std::uint32_t> target);

  // The output's and the host's frames per second, both above 0; at equal rates (the default)
  // every output frame is the next host frame.
  void SetRates(std::int32_t outputFps, std::int32_t hostFps);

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
  std::int64_t framesRendered_ = 0;  // host frames
  std::int64_t outputFrames_ = 0;
  std::int32_t outputFps_ = 1;
  std::int32_t hostFps_ = 1;
};

}  // namespace vek::preview
