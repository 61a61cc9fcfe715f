// One frei0r instance: the parameters the host sets, and the frame each time asks for, drawn by
// the host layer's seekable effect as a pure function of the two. The effect owns its random
// source and its recursion budget, so what an instance draws never depends on other instances, on
// the order or the threads of the calls, or on the frames asked for before.
#pragma once

#include <cstdint>
#include <mutex>

#include "host/seed_text.h"
#include "host/seekable_effect.h"
#include "tools/frei0r/module.h"
#include "tools/frei0r/params.h"

namespace vek::frei0r {

class Instance {
 public:
  // Null when either side is 0 or beyond the host interface's signed 32 bits, or when memory is
  // short. Frames up to 65536 on each side are drawn on; larger ones show no fractal.
  static Instance* Create(PluginKind kind, unsigned width, unsigned height);
  Instance(const Instance&) = delete;
  Instance& operator=(const Instance&) = delete;

  // The host's parameter calls; false, with nothing done, for a null value or unknown index.
  // [any thread]
  bool SetParam(int index, const void* value);
  bool GetParam(int index, void* value) const;

  // The frame on show at `seconds` on the host's timeline, into `out` (width x height pixels);
  // the filter draws over `in`, which may be `out` itself. A null `out` (or, for the filter, a
  // null `in`) does nothing. [any thread]
  void Update(double seconds, const std::uint32_t* in, std::uint32_t* out);

 private:
  Instance(PluginKind pluginKind, std::int32_t width, std::int32_t height);

  PluginKind kind;
  mutable std::mutex lock;  // one call at a time, whatever the host's threads do
  Settings requested;       // as the host last set them
  host::SeedFollower seed;  // the seed the seed text asks for
  host::SeekableEffect effect;
};

}  // namespace vek::frei0r
