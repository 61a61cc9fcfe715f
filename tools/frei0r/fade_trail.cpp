#include "tools/frei0r/fade_trail.h"

#include <algorithm>
#include <array>
#include <new>

#include "tools/common/fade.h"
#include "tools/frei0r/pixels.h"

namespace vek::frei0r {
namespace {

constexpr auto kLastShade = static_cast<std::uint32_t>(kFadeSteps);

}  // namespace

std::unique_ptr<FadeTrail> FadeTrail::Create(std::size_t pixelCount) {
  std::unique_ptr<std::uint32_t[]> tags(new (std::nothrow) std::uint32_t[pixelCount]);
  if (tags == nullptr) return nullptr;
  return std::unique_ptr<FadeTrail>(new (std::nothrow) FadeTrail(pixelCount, std::move(tags)));
}

FadeTrail::FadeTrail(std::size_t pixelCount, std::unique_ptr<std::uint32_t[]> tags)
    : pixelCount_(pixelCount), tags_(std::move(tags)) {}

void FadeTrail::MoveTo(Timeline& timeline, std::int64_t frame, std::int32_t speed) {
  if (speed != speed_) {
    Forget();
    speed_ = speed;
  }
  if (kept_ == frame) return;
  std::int64_t first = kept_ + 1;
  if (kept_ == kNothingKept || frame < kept_ || frame - kept_ >= kFadeSteps) {
    // Every pixel old, then the window of frames that still shows.
    first = std::max<std::int64_t>(0, frame - kFadeSteps + 1);
    std::fill_n(tags_.get(), pixelCount_, Tag(frame) - kLastShade);
  }
  for (std::int64_t drawn = first; drawn <= frame; ++drawn) {
    timeline.MoveTo(drawn, speed);
    timeline.Draw(Tag(drawn), tags_.get());
  }
  kept_ = frame;
}

void FadeTrail::Write(std::uint32_t color, std::uint32_t background, std::uint32_t* out) const {
  // The shade of each age: the colour, each fade step of it, and the background from
  // kFadeSteps frames on (where the steps arrive anyway).
  std::array<std::uint32_t, kFadeSteps + 1> shades{};
  std::uint32_t shade = color;
  for (std::uint32_t& entry : shades) {
    entry = OpaqueBgraPixel(shade);
    shade = FadeStep(shade, background);
  }
  shades[kLastShade] = OpaqueBgraPixel(background);
  WriteShades(tags_.get(), Tag(kept_), shades.data(), kLastShade, pixelCount_, out);
}

}  // namespace vek::frei0r
