// Where a frame buffer may differ from the background, kept as the background rule prepares it and
// the effect draws into it, so that the next preparation and the encoders touch only that part.
// The effect draws only inside the rectangle its RenderBoundedFrame returns, a clear turns the
// buffer into the background, and a fade step turns every pixel drawn kFadeSteps steps ago (or
// longer) into the background, whatever it held. [one thread per buffer]
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <span>

#include "engine/store_sinks.h"
#include "host/background.h"
#include "plugin/color.h"

namespace vek::host {

// A frame as far as it is known: every pixel outside `drawn` is the word `background` (0x00RRGGBB,
// its top byte clear). The default knows nothing: every pixel may be anything.
struct FrameRegion {
  PixelBounds drawn{0, 0, std::numeric_limits<std::int32_t>::max(), std::numeric_limits<std::int32_t>::max()};
  std::uint32_t background = 0;
};

// The rectangle of a width x height frame outside which `a` and `b` hold the same pixels.
PixelBounds WhereFramesMayDiffer(const FrameRegion& a, const FrameRegion& b, std::int32_t width, std::int32_t height);

class DrawnRegion {
 public:
  // A buffer of width x height pixels whose content is not known.
  DrawnRegion(std::int32_t width, std::int32_t height) : width_(width), height_(height) {}

  std::int32_t Width() const { return width_; }
  std::int32_t Height() const { return height_; }

  // The rectangle outside which the buffer is `background` (the whole frame when that is not known).
  PixelBounds Holding(Color background) const;
  // The buffer with what it is known to hold.
  FrameRegion Region() const;

  // The buffer was made the background everywhere.
  void Cleared(Color background);
  // Every pixel of the buffer took one fade step toward `background`.
  void Faded(Color background);
  // The effect stored pixels inside `drawn` only.
  void Drew(PixelBounds drawn);
  // The buffer's pixels are no longer known.
  void Forget() { known_ = false; }

 private:
  // A pixel drawn this many fade steps ago or more is the background.
  static constexpr auto kAges = static_cast<std::size_t>(kFadeSteps);

  std::int32_t width_;
  std::int32_t height_;
  bool known_ = false;                    // whether the ages say where the buffer may differ
  std::uint32_t background_ = 0;          // what the buffer is outside them, 0x00RRGGBB
  std::array<PixelBounds, kAges> ages_{};  // by fade steps since the effect drew inside them
};

// A frame buffer of its region's size, and what it is known to hold.
struct TrackedFrame {
  std::span<std::uint32_t> pixels;
  DrawnRegion* region;
};
struct TrackedView {
  std::span<const std::uint32_t> pixels;
  const DrawnRegion* region;
};

// ApplyBackgroundRule on tracked buffers: the same pixels, but only the part that may differ from
// the background is cleared or faded, and the regions follow.
void ApplyBackgroundRule(BackgroundRule rule, TrackedFrame frame, Color background);
// `next` becomes what `previous` turns into (buffers of the same size).
void ApplyBackgroundRule(BackgroundRule rule, TrackedView previous, TrackedFrame next, Color background);

}  // namespace vek::host
