/*
 * Draws a host frame from its number and parameters, keeping a timeline and a fade trail between
 * calls only to save work. Without a fade, the buffer first gets what lies beneath, then the
 * timeline moves to the frame and draws over it. With a fade, the trail moves the timeline itself
 * and writes the pixels.
 */
#include "host/seekable_effect.h"

#include <cstring>
#include <span>

#include "host/background.h"

namespace vek::host {

// Each side is widened before multiplying: 65536 x 65536 is 2^32, too large for a 32-bit product.
SeekableEffect::SeekableEffect(std::int32_t width, std::int32_t height, PixelOrder order)
    : width_(width),
      height_(height),
      pixelCount_(static_cast<std::size_t>(width) * static_cast<std::size_t>(height)),
      order_(order) {}

bool SeekableEffect::FollowSeed(std::uint32_t seed) {
  // A failed Create leaves timeline_ null, so the next call tries again even with the same seed.
  if (timeline_ == nullptr || timeline_->Seed() != seed) {
    timeline_ = Timeline::Create(seed, width_, height_);
  }
  return timeline_ != nullptr;
}

void SeekableEffect::DrawOnBackground(std::int64_t hostFrame, const DrawingParameters& parameters, std::uint32_t* out) {
  const std::span<std::uint32_t> frame(out, pixelCount_);
  // The host's buffer mostly holds the last frame: its background is read, not stored again.
  if (!parameters.enabled || !FollowSeed(parameters.seed)) {
    RestoreFrame(frame, Word(order_, parameters.background, parameters.backgroundAlpha));
    return;
  }
  if (parameters.fade) {
    // Without memory for the trail's tags the frame is drawn without its fade.
    if (trail_ == nullptr) trail_ = FadeTrail::Create(pixelCount_);
    if (trail_ != nullptr) {
      trail_->MoveTo(*timeline_, hostFrame, parameters.speed);
      trail_->Write(parameters.color, parameters.background, parameters.backgroundAlpha, order_, out);
      return;
    }
  }
  RestoreFrame(frame, Word(order_, parameters.background, parameters.backgroundAlpha));
  timeline_->MoveTo(hostFrame, parameters.speed);
  timeline_->Draw(OpaqueWord(order_, parameters.color), out);
}

void SeekableEffect::DrawOver(std::int64_t hostFrame, const DrawingParameters& parameters, const std::uint32_t* in,
                              std::uint32_t* out) {
  // Copied before the enabled test, so a disabled effect passes the input through. The buffers
  // must be identical or not overlap at all, as memcpy requires.
  if (in != out) std::memcpy(out, in, pixelCount_ * sizeof *out);
  if (!parameters.enabled || !FollowSeed(parameters.seed)) return;
  timeline_->MoveTo(hostFrame, parameters.speed);
  timeline_->Draw(OpaqueWord(order_, parameters.color), out);
}

}  // namespace vek::host
