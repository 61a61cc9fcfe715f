// The effect for hosts that ask for the frame at a time, in any order, from any thread: a frame is
// a pure function of the drawing's parameters and the host frame, and nothing else. Each effect
// owns its timeline (with its own random source) and, when fading, its fade trail. The frame is
// the host's, in its byte order: the effect's colour drawn straight into it as the host's opaque
// word. [one thread per effect]
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "engine/speed.h"
#include "host/fade_trail.h"
#include "host/pixel.h"
#include "host/timeline.h"
#include "plugin/color.h"
#include "plugin/effect.h"

namespace vek::host {

// What a frame is drawn with, in the effect's own terms.
struct DrawingParameters {
  std::uint32_t seed = 0;
  Color color = kDefaultColor;
  Speed speed = kDefaultSpeed;  // 1..19
  bool enabled = true;
  Color background = kDefaultBackground;          // frames drawn on the background
  std::uint8_t backgroundAlpha = kOpaqueAlpha;    // at this alpha (background_alpha.h)
  bool fade = false;                              // those frames fade instead of clearing
};

class SeekableEffect {
 public:
  // Frames of width x height pixels (each side at least 1; frames beyond 65536 a side show no
  // fractal), in `order`.
  SeekableEffect(std::int32_t width, std::int32_t height, PixelOrder order);

  // The frame on show at `hostFrame` (0..kLastHostFrame) on the background: the fractal over the
  // background colour, or over the fade of the frames before.
  void DrawOnBackground(std::int64_t hostFrame, const DrawingParameters& parameters, std::uint32_t* out);
  // The fractal of `hostFrame` over the host's frame `in`, into `out` (which may be `in`).
  void DrawOver(std::int64_t hostFrame, const DrawingParameters& parameters, const std::uint32_t* in,
                std::uint32_t* out);

 private:
  // The timeline of the parameters' seed, made afresh when the seed differs; false when memory
  // is short, and the frame then shows no fractal.
  bool FollowSeed(std::uint32_t seed);

  std::int32_t width_;
  std::int32_t height_;
  std::size_t pixelCount_;
  PixelOrder order_;
  std::unique_ptr<Timeline> timeline_;
  std::unique_ptr<FadeTrail> trail_;  // made at the first faded frame
};

}  // namespace vek::host
