// One frei0r instance: an effect driven the way the host drives it (factory, LoadSettings,
// RenderFrame once per frame, Destroy), the parameters the host sets, and the frame the effect
// draws into.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "engine/random.h"
#include "plugin/effect.h"
#include "tools/frei0r/module.h"
#include "tools/frei0r/params.h"

namespace vek::frei0r {

// What the effect draws into: width x height 0x00RRGGBB words.
struct EffectFrame {
  std::int32_t width;
  std::int32_t height;
  std::size_t pixelCount;
  std::unique_ptr<std::uint32_t[]> pixels;
};

class Instance {
 public:
  // Null when either side is 0 or beyond the host interface's signed 32 bits, or when memory for
  // the frame is short. Frames up to 65536 on each side are drawn on; larger ones pass unchanged.
  static Instance* Create(PluginKind kind, unsigned width, unsigned height);
  ~Instance();
  Instance(const Instance&) = delete;
  Instance& operator=(const Instance&) = delete;

  // The host's parameter calls; false, with nothing done, for a null value or unknown index.
  bool SetParam(int index, const void* value) { return ReadParam(kind, index, value, requested); }
  bool GetParam(int index, void* value) const { return WriteParam(kind, index, requested, value); }

  // One frame of width x height pixels: `out` receives it; the filter reads `in`, which may be
  // `out` itself. A null `out` (or, for the filter, a null `in`) does nothing.
  void Update(const std::uint32_t* in, std::uint32_t* out);

 private:
  Instance(PluginKind pluginKind, EffectFrame effectFrame);

  // A new effect from the seed, given the requested settings through LoadSettings, as the host
  // restores stored settings into a new effect. Without memory for it the frames pass unchanged.
  void StartDrawing();
  // Changes of colour, speed and the enable flag since the last frame, made through the panel's
  // actions so that a running drawing follows them from this frame on.
  void ApplyChangedSettings();

  PluginKind kind;
  EffectFrame frame;
  Settings requested;   // as the host last set them
  Settings applied;     // as the effect has them
  RandomSource random;  // what this instance's effect draws from
  EffectPtr effect;     // made at the first frame, when the seed is known
};

}  // namespace vek::frei0r
