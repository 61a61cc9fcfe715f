// The OBS source: the host layer's seekable effect at the host frame of OBS's clock, drawn by a
// worker thread a frame ahead and uploaded to an RGBA texture on OBS's graphics thread. The morph
// starts at its first frame the first time OBS draws the source and then runs with OBS's video
// clock at 60 host frames a second, whatever OBS's frame rate, while the source shows or not;
// each host frame is drawn once, however often OBS draws the source.
#pragma once

#include <cstdint>
#include <mutex>
#include <optional>

#include "host/seed_text.h"
#include "tools/obs/frame_worker.h"
#include "tools/obs/obs_api.h"
#include "tools/obs/source_settings.h"

namespace vek::obs {

// The source as OBS registers it: id "vek_fractal_source", an input with video.
extern const obs_source_info kFractalSourceInfo;

class FractalSource {
 public:
  FractalSource(obs_source_t* source, obs_data_t* settings);
  // Releases the texture in OBS's graphics context. [any thread]
  ~FractalSource();
  FractalSource(const FractalSource&) = delete;
  FractalSource& operator=(const FractalSource&) = delete;

  // New settings from the properties or a loaded scene collection. [any thread]
  void Update(obs_data_t* settings);
  // The frame's size: the canvas's, or the settings' width and height. [any thread]
  std::uint32_t Width() const;
  std::uint32_t Height() const;
  // Draws the frame of the current host frame, drawing it first when it is new. [graphics thread]
  void Render();
  obs_source_t* Source() const { return source_; }

 private:
  struct Size {
    std::int32_t width;
    std::int32_t height;
  };

  SourceSettings CurrentSettings() const;
  static Size FrameSize(const SourceSettings& settings);
  // The frame on show at OBS's video time `now`.
  FrameRequest FrameAt(std::uint64_t now, const SourceSettings& settings);
  // The texture for `size`; false when OBS cannot make it.
  bool ResizeTexture(Size size);

  obs_source_t* source_;  // OBS's, which outlives this
  mutable std::mutex lock_;
  SourceSettings settings_;  // under lock_: Update writes, the others read

  // The graphics thread's own.
  host::SeedFollower seed_;
  std::optional<std::uint64_t> clockStart_;  // OBS's video time of the first frame drawn
  gs_texture_t* texture_ = nullptr;
  Size textureSize_{0, 0};
  std::optional<FrameRequest> shown_;  // what the texture holds
  FrameWorker worker_;
};

}  // namespace vek::obs
