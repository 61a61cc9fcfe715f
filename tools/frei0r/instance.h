// One frei0r instance: the parameters the host sets, and the frame each time asks for, drawn as a
// pure function of the two. The instance owns its random source (seeded from the seed parameter)
// inside its timeline, so what it draws never depends on other instances, on the order or the
// threads of the calls, or on the frames asked for before.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>

#include "tools/frei0r/fade_trail.h"
#include "tools/frei0r/module.h"
#include "tools/frei0r/params.h"
#include "tools/frei0r/timeline.h"

namespace vek::frei0r {

class Instance {
 public:
  // Null when either side is 0 or beyond the host interface's signed 32 bits, or when memory is
  // short. Frames up to 65536 on each side are drawn on; larger ones show no fractal.
  static Instance* Create(PluginKind kind, unsigned width, unsigned height);
  Instance(const Instance&) = delete;
  Instance& operator=(const Instance&) = delete;

  // The host's parameter calls; false, with nothing done, for a null value or unknown index.
  bool SetParam(int index, const void* value);
  bool GetParam(int index, void* value) const;

  // The frame on show at `seconds` on the host's timeline, into `out` (width x height pixels);
  // the filter draws over `in`, which may be `out` itself. Playing forward draws one frame; any
  // other time moves the timeline there first (see Timeline) and, with the fade, draws the
  // frames that still show. A null `out` (or, for the filter, a null `in`) does nothing.
  void Update(double seconds, const std::uint32_t* in, std::uint32_t* out);

 private:
  Instance(PluginKind pluginKind, std::int32_t frameWidth, std::int32_t frameHeight);

  // A new timeline (and an empty trail) when the seed asks for another drawing than the last.
  void FollowSeed();
  void Render(std::int64_t frame, const std::uint32_t* in, std::uint32_t* out);
  // What a frame is without the fractal: the background, or the incoming frame.
  void WriteUndrawn(const std::uint32_t* in, std::uint32_t* out) const;

  PluginKind kind;
  std::int32_t width;
  std::int32_t height;
  std::size_t pixelCount;
  mutable std::mutex lock;                                // one call at a time, whatever the host's threads do
  Settings requested;                                     // as the host last set them
  std::optional<std::optional<std::uint32_t>> drawnSeed;  // SeedFromText of the timeline's seed text
  std::unique_ptr<Timeline> timeline;
  std::unique_ptr<FadeTrail> trail;  // made at the first faded frame
};

}  // namespace vek::frei0r
