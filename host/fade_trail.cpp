#include "host/fade_trail.h"

#include <algorithm>
#include <array>
#include <new>

#include "host/background.h"
#include "host/background_alpha.h"

namespace vek::host {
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

void FadeTrail::MoveTo(Timeline& timeline, std::int64_t frame, Speed speed) {
  if (speed != speed_ || timeline.Seed() != seed_) {
    kept_ = kNothingKept;
    speed_ = speed;
    seed_ = timeline.Seed();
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

void FadeTrail::Write(Color color, Color background, std::uint8_t backgroundAlpha, PixelOrder order,
                      std::uint32_t* out) const {
  // The word of each age: the colour, each fade step of it, and the background from kFadeSteps
  // frames on (where the steps arrive anyway).
  std::array<std::uint32_t, kFadeSteps + 1> shades{};
  const FadeShades fade = ShadesOfFade(color, background, backgroundAlpha);
  for (std::size_t age = 0; age < shades.size(); ++age) {
    shades[age] = Word(order, fade[age].color, fade[age].alpha);
  }
  const std::uint32_t now = Tag(kept_);
  for (std::size_t i = 0; i < pixelCount_; ++i) {
    // Ages count modulo 2^32, as the tags do.
    out[i] = shades[std::min(now - tags_[i], kLastShade)];
  }
}

}  // namespace vek::host
