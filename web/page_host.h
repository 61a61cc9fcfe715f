// The page's host: the host layer's hosted effect, the frame buffer it draws into, which is the
// canvas's pixels as they are, and the rule for what old frames become. Every frame goes through
// the effect's own RenderFrame, settings through LoadSettings and SaveSettings, and the colour,
// speed and enable controls through the effect's control surface, as the configuration panel's.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>

#include "host/background.h"
#include "host/drawn_region.h"
#include "host/hosted_effect.h"
#include "plugin/color.h"

namespace vek::web {

// The largest side of the page's frame. The host keeps one buffer of the frame in a 32-bit address
// space: at 8192 x 8192 it takes 256 MiB, the most a page should ask of a browser tab, and every
// size and index stays far inside 32 bits.
inline constexpr std::int32_t kMaxPageSide = 8192;

class PageHost {
 public:
  // A new effect seeded with `seed` that loads the first `length` bytes of `settings` (none when
  // `length` is 0 or less; the effect reads at most kSettingsSize of them), as the host restores a
  // preset, on a frame cleared to the background. False when memory runs out; the host then has
  // no effect and draws nothing.
  bool Restart(std::uint32_t seed, const unsigned char* settings, std::int32_t length);

  // A frame of width x height (each side 1..kMaxPageSide) cleared to the background; the effect
  // follows the new size from its next frame. False for any other size or when memory runs out;
  // the host then has no frame.
  bool Resize(std::int32_t width, std::int32_t height);

  void SetBackground(Color background) { background_ = background; }
  void SetBackgroundRule(host::BackgroundRule rule) { rule_ = rule; }

  // Prepares the buffer for the next frame by the background rule: only the part that may differ
  // from the background is cleared or faded.
  void PrepareFrame();
  // The effect draws one frame over the buffer (the engine's whole work for a frame).
  void RenderFrame();

  // The frame as the canvas takes it: four bytes per pixel, red, green, blue and opaque alpha.
  // Null while there is no frame.
  const unsigned char* CanvasPixels() const;
  // The rectangle of the frame whose pixels may have changed since the last call (empty when none),
  // and none from then on: what a canvas that showed the frame then takes of it now.
  PixelBounds TakeChanged();

  host::HostedEffect& Effect() { return effect_; }

 private:
  std::span<std::uint32_t> Pixels() const;
  // Every pixel the background.
  void ClearFrame();
  void Changed(PixelBounds bounds) { changed_ = Union(changed_, bounds); }

  host::HostedEffect effect_;
  // Opaque words in canvas order (host::PixelOrder::kRgba), and where they may differ from the
  // background; both empty while there is no frame.
  std::unique_ptr<std::uint32_t[]> frame_;
  std::optional<host::DrawnRegion> region_;
  PixelBounds changed_;  // since the last TakeChanged
  std::int32_t width_ = 0;
  std::int32_t height_ = 0;
  Color background_ = kDefaultBackground;
  host::BackgroundRule rule_ = host::BackgroundRule::kClear;
};

}  // namespace vek::web
