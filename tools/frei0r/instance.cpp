#include "tools/frei0r/instance.h"

#include <algorithm>
#include <limits>
#include <mutex>
#include <new>

#include <ctime>

#include "plugin/settings.h"
#include "tools/frei0r/pixels.h"

namespace vek::frei0r {
namespace {

// The engine's recursion budget is process-wide and unlocked. Hosts may run frames of different
// instances on different threads, so each frame holds this lock: two drawing passes never run at
// once.
std::mutex& FrameLock() {
  static std::mutex lock;
  return lock;
}

}  // namespace

Instance* Instance::Create(PluginKind kind, unsigned width, unsigned height) {
  constexpr unsigned kMaxSide = std::numeric_limits<std::int32_t>::max();
  if (width == 0 || height == 0 || width > kMaxSide || height > kMaxSide) return nullptr;
  if (width > std::numeric_limits<std::size_t>::max() / sizeof(std::uint32_t) / height) return nullptr;
  const std::size_t pixelCount = static_cast<std::size_t>(width) * height;
  EffectFrame frame{static_cast<std::int32_t>(width), static_cast<std::int32_t>(height), pixelCount,
                    std::unique_ptr<std::uint32_t[]>(new (std::nothrow) std::uint32_t[pixelCount])};
  if (frame.pixels == nullptr) return nullptr;
  return new (std::nothrow) Instance(kind, std::move(frame));
}

Instance::Instance(PluginKind pluginKind, EffectFrame effectFrame) : kind(pluginKind), frame(std::move(effectFrame)) {}

Instance::~Instance() = default;

void Instance::Update(const std::uint32_t* in, std::uint32_t* out) {
  if (out == nullptr || (kind == PluginKind::kFilter && in == nullptr)) return;
  const std::lock_guard<std::mutex> hold(FrameLock());
  if (effect == nullptr || SeedFromText(requested.seedText) != SeedFromText(applied.seedText)) {
    StartDrawing();
  } else {
    ApplyChangedSettings();
  }
  const bool isSource = kind == PluginKind::kSource;
  std::uint32_t* const pixels = frame.pixels.get();
  std::fill_n(pixels, frame.pixelCount, isSource ? requested.background : kUntouchedPixel);
  if (effect != nullptr) {
    effect->RenderFrame(0, 0, pixels, 0, frame.width, frame.height);
  }
  if (isSource) {
    WriteSourceFrame(pixels, frame.pixelCount, out);
  } else {
    WriteFilterFrame(pixels, in, frame.pixelCount, out);
  }
}

void Instance::StartDrawing() {
  effect.reset();
  // Without a seed, the time in seconds, as the host seeds.
  const std::optional<std::uint32_t> seed = SeedFromText(requested.seedText);
  random.Seed(seed.value_or(static_cast<std::uint32_t>(std::time(nullptr))));
  effect = MakeEffect(random);
  if (effect == nullptr) return;
  const SettingsBlob blob = EncodeSettings(requested.enabled ? 1 : 0, requested.color, requested.speed);
  effect->LoadSettings(blob.data(), kSettingsSize);
  applied = requested;
}

void Instance::ApplyChangedSettings() {
  if (requested.color != applied.color) {
    effect->SetColor(Color::FromRgb(requested.color));
  }
  if (requested.speed != applied.speed) {
    effect->EnterSpeed(requested.speed);
  }
  if (requested.enabled != applied.enabled) {
    effect->SetEnabled(requested.enabled);
  }
  applied = requested;
}

}  // namespace vek::frei0r
