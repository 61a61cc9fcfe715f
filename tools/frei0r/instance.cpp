#include "tools/frei0r/instance.h"

#include <ctime>
#include <limits>
#include <new>

#include "tools/frei0r/pixels.h"

namespace vek::frei0r {

Instance* Instance::Create(PluginKind kind, unsigned width, unsigned height) {
  constexpr unsigned kMaxSide = std::numeric_limits<std::int32_t>::max();
  if (width == 0 || height == 0 || width > kMaxSide || height > kMaxSide) return nullptr;
  if (width > std::numeric_limits<std::size_t>::max() / sizeof(std::uint32_t) / height) return nullptr;
  return new (std::nothrow) Instance(kind, static_cast<std::int32_t>(width), static_cast<std::int32_t>(height));
}

Instance::Instance(PluginKind pluginKind, std::int32_t frameWidth, std::int32_t frameHeight)
    : kind(pluginKind),
      width(frameWidth),
      height(frameHeight),
      pixelCount(static_cast<std::size_t>(frameWidth) * static_cast<std::size_t>(frameHeight)) {}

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
  const std::lock_guard<std::mutex> hold(lock);
  const std::int64_t frame = HostFrameAt(seconds, HostRateFromText(requested.hostRateText));
  try {
    FollowSeed();
    Render(frame, in, out);
  } catch (const std::bad_alloc&) {
    // A checkpoint that found no memory: this frame shows no fractal, and the next tries again.
    WriteUndrawn(in, out);
  }
}

void Instance::FollowSeed() {
  const std::optional<std::uint32_t> seed = SeedFromText(requested.seedText);
  if (timeline != nullptr && drawnSeed == seed) return;
  // "time": the calendar time in seconds, as the host seeds, taken once for this drawing.
  const auto now = static_cast<std::uint32_t>(std::time(nullptr));
  timeline.reset(new (std::nothrow) Timeline(seed.value_or(now), width, height));
  drawnSeed = seed;
  if (trail != nullptr) trail->Forget();
}

void Instance::Render(std::int64_t frame, const std::uint32_t* in, std::uint32_t* out) {
  if (!requested.enabled || timeline == nullptr) {
    WriteUndrawn(in, out);
    return;
  }
  if (kind == PluginKind::kSource && requested.fade) {
    // Without memory for the trail's tags the source draws without its fade.
    if (trail == nullptr) trail = FadeTrail::Create(pixelCount);
    if (trail != nullptr) {
      trail->MoveTo(*timeline, frame, requested.speed);
      trail->Write(requested.color, requested.background, out);
      return;
    }
  }
  WriteUndrawn(in, out);
  timeline->MoveTo(frame, requested.speed);
  timeline->Draw(OpaqueBgraPixel(requested.color), out);
}

void Instance::WriteUndrawn(const std::uint32_t* in, std::uint32_t* out) const {
  if (kind == PluginKind::kSource) {
    FillOpaque(requested.background, pixelCount, out);
  } else {
    CopyFrame(in, pixelCount, out);
  }
}

}  // namespace vek::frei0r
