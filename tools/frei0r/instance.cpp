#include "tools/frei0r/instance.h"

#include <algorithm>
#include <limits>
#include <mutex>
#include <new>

#include "plugin/entry.h"
#include "plugin/settings.h"
#include "tools/frei0r/pixels.h"
#include "ui/panel_actions.h"

namespace vek::frei0r {
namespace {

// The engine's random source and recursion budget are process-wide and unlocked, and every new
// effect reseeds the source. Hosts may run frames of different instances on different threads,
// so each frame (with the effect's creation on the first one) holds this lock: a build never
// interleaves with another effect's draws and two drawing passes never run at once.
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

Instance::~Instance() {
  if (effect != nullptr) effect->Destroy(kDestroyFreesMemory);
}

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
  if (effect != nullptr) effect->Destroy(kDestroyFreesMemory);
  const std::optional<std::uint32_t> seed = SeedFromText(requested.seedText);
  effect = seed.has_value() ? CreateSeededEffect(*seed) : CreateOrDescribe(nullptr);
  if (effect == nullptr) return;
  const SettingsBlob blob = EncodeSettings(requested.enabled ? 1 : 0, requested.color, requested.speed);
  effect->LoadSettings(blob.data(), kSettingsSize);
  applied = requested;
}

void Instance::ApplyChangedSettings() {
  // The factory makes FractalEffects; the panel's actions work on that class.
  FractalEffect& fractal = *static_cast<FractalEffect*>(effect);
  if (requested.color != applied.color) {
    ApplyColorChoice(fractal, SwapColorOrder(requested.color));
  }
  if (requested.speed != applied.speed) {
    ApplySpeedEntry(fractal, static_cast<std::uint32_t>(requested.speed));
  }
  if (requested.enabled != applied.enabled) {
    ApplyEnableCheckBox(fractal, requested.enabled);
  }
  applied = requested;
}

}  // namespace vek::frei0r
