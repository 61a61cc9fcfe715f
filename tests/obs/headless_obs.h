// libobs without OBS Studio, as the tests and the benchmark host it: started headless on the X
// display of the environment (EGL on X11, Mesa's software renderer under Xvfb), video in BGRA at
// a chosen size and rate, a module loaded from the build, one source on the output, and the
// frames OBS outputs read back through a raw video callback. libobs starts once per process.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "tools/obs/obs_api.h"

namespace vek::obs::testing {

// One frame as OBS output it: its video time and its pixels, BGRA rows without padding.
struct OutputFrame {
  std::uint64_t timestamp = 0;  // nanoseconds
  std::vector<std::uint8_t> bgra;
};

// What a capture saw: OBS's frames, and how many OBS repeated because its graphics thread fell
// behind (a repeat is the frame before again, its timestamp one frame on).
struct Captured {
  std::vector<OutputFrame> frames;
  std::uint32_t laggedFrames = 0;
};

struct VideoSettings {
  std::uint32_t width = 320;
  std::uint32_t height = 240;
  std::uint32_t fpsNumerator = 60;
  std::uint32_t fpsDenominator = 1;
};

class HeadlessObs {
 public:
  // The one libobs of the process, started at the first call; null when it cannot start (no X
  // display, no OpenGL), with the reason in Error().
  static HeadlessObs* Get();
  static const std::string& Error();

  // The video as `video` says; false when libobs refuses it. No source may be on the output.
  bool ResetVideo(const VideoSettings& video);
  const VideoSettings& Video() const { return video_; }
  // Loads and initialises the module at `path` with its data in `dataPath`, once.
  bool LoadModule(const std::string& path, const std::string& dataPath);

  // The next `count` frames OBS outputs, with `source` put on output channel 0 after the first
  // two and taken off after the last.
  Captured Capture(obs_source_t* source, std::size_t count);
  // The same, calling `during` on this thread once `first` frames have come.
  template <typename Action>
  Captured CaptureWhile(obs_source_t* source, std::size_t count, std::size_t first, Action during);

 private:
  HeadlessObs() = default;
  bool Start();
  static void TakeFrame(void* self, video_data* frame);  // [OBS's video thread]
  void Begin(obs_source_t* source, std::size_t count);
  void WaitFor(std::size_t count);
  Captured End();

  void* display_ = nullptr;  // the X display, for as long as libobs runs
  VideoSettings video_;
  bool moduleLoaded_ = false;
  std::mutex lock_;
  std::condition_variable arrived_;
  std::vector<OutputFrame> frames_;  // under lock_
  std::size_t wanted_ = 0;           // under lock_
  std::uint32_t laggedBefore_ = 0;
};

template <typename Action>
Captured HeadlessObs::CaptureWhile(obs_source_t* source, std::size_t count, std::size_t first, Action during) {
  Begin(source, count);
  WaitFor(first);
  during();
  WaitFor(count);
  return End();
}

}  // namespace vek::obs::testing
