// The fade as a pure function of the host frame. Faded by the background rule's FadeStep, a pixel
// last drawn k frames ago shows the colour faded k steps, and one last drawn kFadeSteps or more
// frames ago the background; so a frame depends on its last kFadeSteps frames alone. The trail
// keeps, per pixel, a tag of the last frame that drew it: playing forward draws the one new frame,
// and any other move draws that window afresh. [one thread per trail]
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "engine/speed.h"
#include "host/pixel.h"
#include "host/timeline.h"
#include "plugin/color.h"

namespace vek::host {

class FadeTrail {
 public:
  // Null when memory for the tags is short.
  static std::unique_ptr<FadeTrail> Create(std::size_t pixelCount);

  // The tags as of `frame` at `speed`. The trail forgets what it kept when the speed or the
  // timeline's seed differs from the last call's, as the timeline's frames then lie elsewhere.
  void MoveTo(Timeline& timeline, std::int64_t frame, Speed speed);

  // The frame into the host's buffer, in `color` fading to `background` at `backgroundAlpha`
  // (ShadesOfFade), as words in `order`.
  void Write(Color color, Color background, std::uint8_t backgroundAlpha, PixelOrder order, std::uint32_t* out) const;

 private:
  static constexpr std::int64_t kNothingKept = -1;

  FadeTrail(std::size_t pixelCount, std::unique_ptr<std::uint32_t[]> tags);
  // Frame f's tag, counted modulo 2^32; a tag kFadeSteps or more below the current one is old.
  static std::uint32_t Tag(std::int64_t frame) { return static_cast<std::uint32_t>(frame); }

  std::size_t pixelCount_;
  std::unique_ptr<std::uint32_t[]> tags_;
  std::int64_t kept_ = kNothingKept;  // the last frame drawn into the tags
  Speed speed_ = 0;
  std::uint32_t seed_ = 0;
};

}  // namespace vek::host
