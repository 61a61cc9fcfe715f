#include "host/drawn_region.h"

#include <algorithm>

#include "host/pixel.h"

namespace vek::host {

PixelBounds WhereFramesMayDiffer(const FrameRegion& a, const FrameRegion& b, std::int32_t width,
                                 std::int32_t height) {
  const PixelBounds whole = PixelBounds::Whole(width, height);
  // Outside both regions each frame is its background: the same pixels when that is the same.
  const PixelBounds either = a.background == b.background ? Union(a.drawn, b.drawn) : whole;
  return Intersection(either, whole);
}

PixelBounds DrawnRegion::Holding(Color background) const {
  const PixelBounds whole = PixelBounds::Whole(width_, height_);
  if (!known_ || background_ != RgbOf(background)) return whole;
  PixelBounds holding;
  for (const PixelBounds& drawn : ages_) holding = Union(holding, drawn);
  return Intersection(holding, whole);
}

FrameRegion DrawnRegion::Region() const {
  if (!known_) return {};
  return {Holding(Color::FromRgb(background_)), background_};
}

void DrawnRegion::Cleared(Color background) {
  known_ = true;
  background_ = RgbOf(background);
  ages_.fill({});
}

void DrawnRegion::Faded(Color background) {
  if (!known_ || background_ != RgbOf(background)) {
    // Whatever the buffer held reaches the new background within the ages, as anything drawn does.
    known_ = true;
    background_ = RgbOf(background);
    ages_.fill({});
    ages_[0] = PixelBounds::Whole(width_, height_);
  }
  std::copy_backward(ages_.begin(), ages_.end() - 1, ages_.end());
  ages_[0] = {};
}

void DrawnRegion::Drew(PixelBounds drawn) { ages_[0] = Union(ages_[0], drawn); }

namespace {

bool FitsRegion(std::span<const std::uint32_t> pixels, const DrawnRegion& region) {
  return pixels.size() == static_cast<std::size_t>(region.Width()) * static_cast<std::size_t>(region.Height());
}

}  // namespace

void ApplyBackgroundRule(BackgroundRule rule, TrackedFrame frame, Color background) {
  DrawnRegion& region = *frame.region;
  if (!FitsRegion(frame.pixels, region)) {  // a buffer of another size: all of it, known no more
    ApplyBackgroundRule(rule, frame.pixels, background);
    region.Forget();
    return;
  }
  const PixelBounds holding = region.Holding(background);
  if (rule == BackgroundRule::kClear) {
    FillRect(frame.pixels, region.Width(), holding, RgbOf(background));
    region.Cleared(background);
  } else {
    FadeRect(frame.pixels, frame.pixels, region.Width(), holding, background);
    region.Faded(background);
  }
}

void ApplyBackgroundRule(BackgroundRule rule, TrackedView previous, TrackedFrame next, Color background) {
  if (rule == BackgroundRule::kClear) {
    ApplyBackgroundRule(rule, next, background);
    return;
  }
  DrawnRegion& region = *next.region;
  if (!FitsRegion(previous.pixels, *previous.region) || previous.pixels.size() != next.pixels.size()) {
    ApplyBackgroundRule(rule, next, background);  // nothing to take from a buffer of another size
    return;
  }
  // Outside both buffers' regions each is the background already, which a fade step keeps.
  const PixelBounds either = Union(previous.region->Holding(background), region.Holding(background));
  FadeRect(previous.pixels, next.pixels, region.Width(), either, background);
  region = *previous.region;
  region.Faded(background);
}

}  // namespace vek::host
