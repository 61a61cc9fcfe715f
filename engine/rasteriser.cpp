#include "engine/rasteriser.h"

#include "engine/portable_math.h"

namespace vek {

void ComputeFixedPointWords(TransformRecord& record) {
  const double angle1 = record.angle1;
  const double angle2 = record.angle2;
  record.cos1 = ToQ12(PortableCos(angle1));
  record.sin1 = ToQ12(PortableSin(angle1));
  record.cos2 = ToQ12(PortableCos(angle2));
  record.sin2 = ToQ12(PortableSin(angle2));
  record.originXq = ToQ12(record.originX);
  record.originYq = ToQ12(record.originY);
  record.scale1q = ToQ12(record.scale1);
  record.scale2q = ToQ12(record.scale2);
}

void DrawPass::DrawFrame(FractalState& state, std::uint32_t* frame) {
  if (frame == nullptr || !IsDrawableFrame(state.width, state.height)) {
    return;
  }
  FrameSink sink{frame, state.color};
  DrawAttractor(state, sink);
}

PixelBounds DrawPass::DrawBoundedFrame(FractalState& state, std::uint32_t* frame) {
  if (frame == nullptr || !IsDrawableFrame(state.width, state.height)) {
    return {};
  }
  BoundedFrameSink sink{frame, state.color, {}};
  DrawAttractor(state, sink);
  // Frames whose half sizes do not fit 16 bits map their images around the buffer: the whole
  // frame is then what the pass may have changed.
  const PixelBounds whole = PixelBounds::Whole(state.width, state.height);
  const PixelBounds drawn = BoundsOfImages(sink.images);
  return drawn.IsEmpty() || Intersection(drawn, whole) == drawn ? drawn : whole;
}

}  // namespace vek
