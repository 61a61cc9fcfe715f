// The tool's host: the host layer's hosted effect, its frame buffer, the rule for what old frames
// become, and the output's sampling of the host's timeline. Every frame goes through the effect's
// own RenderFrame; settings go in and out through LoadSettings and SaveSettings, and a running
// effect's colour and speed change only as the configuration panel would change them.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "host/background.h"
#include "host/drawn_region.h"
#include "host/frame_rate.h"
#include "host/hosted_effect.h"
#include "plugin/color.h"
#include "plugin/host_abi.h"
#include "tools/preview/base/frame_size.h"
#include "tools/preview/cli/options.h"

namespace vek::preview {

using host::BackgroundRule;

struct EffectSetup {
  std::uint32_t seed = 0;
  std::optional<SettingsBlob> settings;  // loaded first, as the host restores a preset
  std::optional<vek::Color> color;       // then what the panel would set
  std::optional<std::int32_t> speed;
};

class FrameLoop {
 public:
  // Throws std::bad_alloc when the effect cannot be made.
  FrameLoop(FrameSize size, BackgroundChoice background, BackgroundRule rule, const EffectSetup& setup);

  // The next output frame: the host frame on show at its time (host::FrameRate's rule). Each
  // host frame prepares the buffer by the background rule and lets the effect draw once; a host
  // frame on show twice is drawn once. Returns the pixels, 0x00RRGGBB row-major (the top byte of
  // a pixel may carry a stored colour's top byte); over a transparent background ARGB words
  // instead, 0xAARRGGBB (host/background_alpha.h).
  std::span<const std::uint32_t> RenderNext();
  // The same into a buffer of the caller's (of the frame's size, with its region), so that frames
  // can be kept while later ones render: `previous` holds the frame before, or is empty for the
  // first frame. Only what may differ from the background is cleared or faded.
  void RenderInto(host::TrackedView previous, host::TrackedFrame target);

  // The output's and the host's frames a second; at equal rates (the default) every output
  // frame is the next host frame.
  void SetRates(host::FrameRate output, host::FrameRate host);

  // What the panel's controls do to the running effect.
  void ChooseColor(vek::Color color);
  bool EnterSpeed(std::int32_t speed);
  void CheckEnableBox(bool checked);

  // A new effect with this seed and the current settings, on a clean frame. Throws
  // std::bad_alloc when it cannot be made.
  void Reseed(std::uint32_t seed);

  void SetBackgroundRule(BackgroundRule rule) { rule_ = rule; }

  SettingsBlob SaveSettings() const { return effect_.SaveSettings(); }
  vek::Color Color() const { return effect_.GetColor(); }
  std::int32_t Speed() const { return effect_.GetSpeed(); }
  bool Enabled() const { return effect_.IsEnabled(); }
  std::uint32_t Seed() const { return effect_.Seed(); }
  BackgroundRule Rule() const { return rule_; }
  vek::Color Background() const { return background_.color; }
  bool Transparent() const { return background_.transparent; }
  FrameSize Size() const { return size_; }

 private:
  // The buffer cleared, or made ready for the next host frame by `rule` from `previous`; and after
  // the effect drew, made a frame to show.
  void Clear(host::TrackedFrame target) const;
  void Prepare(BackgroundRule rule, host::TrackedView previous, host::TrackedFrame target) const;
  void AfterDrawing(std::span<std::uint32_t> target) const;

  FrameSize size_;
  BackgroundChoice background_;
  BackgroundRule rule_;
  host::HostedEffect effect_;
  std::vector<std::uint32_t> pixels_;
  host::DrawnRegion region_;  // of pixels_
  std::int64_t hostFramesDrawn_ = 0;
  std::int64_t outputFrames_ = 0;
  host::FrameRate outputRate_ = host::kHostFrameRate;
  host::FrameRate hostRate_ = host::kHostFrameRate;
};

}  // namespace vek::preview
