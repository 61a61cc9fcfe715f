// The source's frames, drawn on a thread of their own one frame ahead of OBS's graphics thread, so
// that the graphics thread only uploads them. The worker owns the seekable effect and two frame
// buffers: while the graphics thread uploads one, the worker draws the frame it expects next into
// the other. When the frame asked for is not the one drawn ahead (new settings, a lagging OBS),
// the worker draws it at once and the graphics thread waits for it.
#pragma once

#include <array>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

#include "engine/speed.h"
#include "host/pixel.h"
#include "host/seekable_effect.h"
#include "plugin/color.h"

namespace vek::obs {

// The frames' byte order, and the texture's: Mesa's software renderer uploads RGBA in half the
// time it takes for BGRA.
inline constexpr host::PixelOrder kFrameOrder = host::PixelOrder::kRgba;

// A frame: the host frame and everything it is drawn with, compared field by field.
struct FrameRequest {
  std::int64_t hostFrame = 0;
  std::uint32_t seed = 0;
  std::uint32_t color = 0;  // 0x00RRGGBB
  Speed speed = kDefaultSpeed;
  bool enabled = true;
  std::uint32_t background = 0;  // 0x00RRGGBB
  std::uint8_t backgroundAlpha = host::kOpaqueAlpha;
  bool fade = false;
  std::int32_t width = 1;
  std::int32_t height = 1;
  friend bool operator==(const FrameRequest&, const FrameRequest&) = default;
};

class FrameWorker {
 public:
  FrameWorker();
  // Stops the worker after the frame it draws. [any thread]
  ~FrameWorker();
  FrameWorker(const FrameWorker&) = delete;
  FrameWorker& operator=(const FrameWorker&) = delete;

  // The pixels of `frame`, width x height words in kFrameOrder: the frame drawn ahead when it is
  // this one, else drawn now. They stay until the next call of either function; null when memory
  // is short.
  // [graphics thread]
  const std::uint32_t* Take(const FrameRequest& frame);
  // Starts drawing `frame` for a later Take, into the buffer Take did not give out. [graphics thread]
  void DrawAhead(const FrameRequest& frame);

 private:
  void Run();                                                // [worker thread]
  bool Draw(const FrameRequest& frame, std::size_t buffer);  // [worker thread]
  std::size_t OtherBuffer() const { return 1 - given_; }

  std::mutex lock_;
  std::condition_variable wake_;  // a job, or the end
  std::condition_variable done_;  // a job drawn
  // Under lock_: the job waiting for the worker, the one it draws, and what each buffer holds.
  std::optional<FrameRequest> job_;
  std::size_t jobBuffer_ = 0;
  bool drawing_ = false;
  bool stop_ = false;
  std::array<std::optional<FrameRequest>, 2> holds_;
  std::size_t given_ = 0;  // the buffer Take gave out last

  // The worker's own, except between jobs.
  std::unique_ptr<host::SeekableEffect> effect_;
  std::array<std::unique_ptr<std::uint32_t[]>, 2> buffers_;
  std::int32_t width_ = 0;
  std::int32_t height_ = 0;

  std::thread thread_;  // last: starts when everything above is made
};

}  // namespace vek::obs
