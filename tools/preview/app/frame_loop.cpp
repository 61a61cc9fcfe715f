#include "tools/preview/app/frame_loop.h"

#include <algorithm>
#include <new>

#include "host/background_alpha.h"

namespace vek::preview {

FrameLoop::FrameLoop(FrameSize size, BackgroundChoice background, BackgroundRule rule, const EffectSetup& setup)
    : size_(size), background_(background), rule_(rule), region_(size.width, size.height) {
  if (!effect_.Restart(setup.seed, setup.settings ? std::span<const unsigned char>(*setup.settings)
                                                  : std::span<const unsigned char>())) {
    throw std::bad_alloc();
  }
  if (setup.color) {
    ChooseColor(*setup.color);
  }
  if (setup.speed) {
    EnterSpeed(*setup.speed);
  }
}

std::span<const std::uint32_t> FrameLoop::RenderNext() {
  if (pixels_.empty()) {
    // Made at the first frame: an export renders into buffers of its own instead.
    pixels_.resize(static_cast<std::size_t>(size_.width) * static_cast<std::size_t>(size_.height));
    Clear({pixels_, &region_});
    AfterDrawing(pixels_);
  }
  RenderInto({pixels_, &region_}, {pixels_, &region_});
  return pixels_;
}

void FrameLoop::RenderInto(host::TrackedView previous, host::TrackedFrame target) {
  const std::int64_t hostFrame = hostRate_.FrameAtFrameOf(outputFrames_, outputRate_);
  ++outputFrames_;
  if (previous.pixels.empty()) {
    Clear(target);  // what any rule makes of a clean frame
  } else if (hostFramesDrawn_ > hostFrame) {
    // The host frame on show is the one before: shown again, not drawn again.
    if (previous.pixels.data() != target.pixels.data()) {
      std::copy(previous.pixels.begin(), previous.pixels.end(), target.pixels.begin());
      *target.region = *previous.region;
    }
    return;
  }
  // Every host frame up to the one on show prepares the buffer by the rule and is drawn once.
  for (bool first = true; hostFramesDrawn_ <= hostFrame; first = false) {
    if (!first) {
      AfterDrawing(target.pixels);
      Prepare(rule_, {target.pixels, target.region}, target);
    } else if (!previous.pixels.empty()) {
      Prepare(rule_, previous, target);
    }
    target.region->Drew(effect_.RenderFrame(target.pixels.data(), size_.width, size_.height));
    ++hostFramesDrawn_;
  }
  AfterDrawing(target.pixels);
}

void FrameLoop::Clear(host::TrackedFrame target) const {
  Prepare(BackgroundRule::kClear, {target.pixels, target.region}, target);
}

void FrameLoop::Prepare(BackgroundRule rule, host::TrackedView previous, host::TrackedFrame target) const {
  if (background_.transparent) {
    // Keyed words all over the frame: its region is not kept.
    host::PrepareTransparentFrame(rule, previous.pixels, target.pixels, effect_.GetColor());
    target.region->Forget();
  } else {
    ApplyBackgroundRule(rule, previous, target, background_.color);
  }
}

void FrameLoop::AfterDrawing(std::span<std::uint32_t> target) const {
  if (background_.transparent) {
    host::FinishTransparentFrame(target, effect_.GetColor());
  }
}

void FrameLoop::SetRates(host::FrameRate output, host::FrameRate host) {
  outputRate_ = output;
  hostRate_ = host;
}

void FrameLoop::ChooseColor(vek::Color color) { effect_.SetColor(color); }

bool FrameLoop::EnterSpeed(std::int32_t speed) { return effect_.EnterSpeed(speed); }

void FrameLoop::CheckEnableBox(bool checked) { effect_.SetEnabled(checked); }

void FrameLoop::Reseed(std::uint32_t seed) {
  if (!effect_.Reseed(seed)) {
    throw std::bad_alloc();
  }
  Clear({pixels_, &region_});
  AfterDrawing(pixels_);
}

}  // namespace vek::preview
