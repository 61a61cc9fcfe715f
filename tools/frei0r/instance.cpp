/*
 * Turns a host's calls into frames. Parameter calls only store or read back settings; an update
 * then works out the host frame for the given time, gathers the stored settings into drawing
 * parameters and hands both to the effect. One mutex covers all three calls.
 */
#include "tools/frei0r/instance.h"

#include <limits>
#include <new>

#include "host/timeline.h"

namespace vek::frei0r {

Instance* Instance::Create(PluginKind kind, unsigned width, unsigned height) {
  constexpr unsigned kMaxSide = std::numeric_limits<std::int32_t>::max();
  if (width == 0 || height == 0 || width > kMaxSide || height > kMaxSide) return nullptr;
  // Keeps width * height * 4 bytes within size_t; the zero check above makes the division valid.
  // With a 32-bit size_t and height 32768 the limit is 32767, so 32768 x 32768, exactly 2^32
  // bytes, is refused.
  if (width > std::numeric_limits<std::size_t>::max() / sizeof(std::uint32_t) / height) return nullptr;
  return new (std::nothrow) Instance(kind, static_cast<std::int32_t>(width), static_cast<std::int32_t>(height));
}

Instance::Instance(PluginKind pluginKind, std::int32_t width, std::int32_t height)
    : kind(pluginKind), effect(width, height, kPixelOrder) {}

bool Instance::SetParam(int index, const void* value) {
  const std::lock_guard<std::mutex> hold(lock);
  return ReadParam(kind, index, value, requested);
}

bool Instance::GetParam(int index, void* value) const {
  const std::lock_guard<std::mutex> hold(lock);
  return WriteParam(kind, index, requested, value);
}

void Instance::Update(double seconds, const std::uint32_t* in, std::uint32_t* out) {
  if (out == nullptr || (kind == PluginKind::kFilter && in == nullptr)) return;
  // Held until the drawing is done, so a parameter set meanwhile waits for the next frame and the
  // seed follower and effect see one call at a time.
  const std::lock_guard<std::mutex> hold(lock);
  const std::int64_t frame = HostRateFromText(requested.hostRateText).FrameAtSeconds(seconds, host::kLastHostFrame);
  const host::DrawingParameters parameters{.seed = seed.Follow(requested.seedText),
                                           .color = requested.color,
                                           .speed = requested.speed,
                                           .enabled = requested.enabled,
                                           .background = requested.background,
                                           .backgroundAlpha = requested.backgroundAlpha,
                                           .fade = requested.fade};
  if (kind == PluginKind::kSource) {
    effect.DrawOnBackground(frame, parameters, out);
  } else {
    effect.DrawOver(frame, parameters, in, out);
  }
}

}  // namespace vek::frei0r
