// The source's fade as a pure function of the host frame. Faded the way vek-preview --fade fades
// (tools/common/fade.h), a pixel last drawn k frames ago shows the colour faded k steps, and one
// last drawn kFadeSteps or more frames ago the background; so a frame depends on its last
// kFadeSteps frames alone. The trail keeps, per pixel, a tag of the last frame that drew it:
// playing forward draws the one new frame, and any other move draws that window afresh.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "tools/frei0r/timeline.h"

namespace vek::frei0r {

class FadeTrail {
 public:
  // Null when memory for the tags is short.
  static std::unique_ptr<FadeTrail> Create(std::size_t pixelCount);

  // The tags as of `frame` at `speed`. The trail forgets what it kept when the speed differs
  // from the last call's, as the timeline's frames then lie elsewhere; Forget() says the same
  // for a new timeline.
  void MoveTo(Timeline& timeline, std::int64_t frame, std::int32_t speed);
  void Forget() { kept_ = kNothingKept; }

  // The frame into the host's buffer, in `color` fading to `background` (both 0x00RRGGBB).
  void Write(std::uint32_t color, std::uint32_t background, std::uint32_t* out) const;

 private:
  static constexpr std::int64_t kNothingKept = -1;

  FadeTrail(std::size_t pixelCount, std::unique_ptr<std::uint32_t[]> tags);
  // Frame f's tag, counted modulo 2^32; a tag kFadeSteps or more below the current one is old.
  static std::uint32_t Tag(std::int64_t frame) { return static_cast<std::uint32_t>(frame); }

  std::size_t pixelCount_;
  std::unique_ptr<std::uint32_t[]> tags_;
  std::int64_t kept_ = kNothingKept;  // the last frame drawn into the tags
  std::int32_t speed_ = 0;
};

}  // namespace vek::frei0r
