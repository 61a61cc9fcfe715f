/*
 * Runs libobs inside the test process and collects the frames it outputs. Get starts it with a
 * default video mode, which ResetVideo can replace between captures. A capture registers
 * TakeFrame, waits until enough frames have come and then detaches; the callback hands its frames
 * to the waiting thread through frames_, guarded by lock_ and signalled by arrived_.
 */
#include "tests/obs/headless_obs.h"

#include <X11/Xlib.h>
#include <obs-nix-platform.h>

#include <chrono>
#include <cstring>

namespace vek::obs::testing {
namespace {

constexpr std::uint32_t kBytesPerPixel = 4;
// Frames come at the video's rate; a frame that takes longer than this means OBS has stopped.
constexpr std::chrono::seconds kFrameWait{30};
constexpr std::size_t kFramesBeforeSource = 2;

std::string& StartError() {
  static std::string error;
  return error;
}

}  // namespace

HeadlessObs* HeadlessObs::Get() {
  // The initialiser of a local static runs once even with several threads, so a failed start is
  // remembered: later calls return null again without a retry.
  static HeadlessObs* const obs = [] {
    auto* started = new HeadlessObs;
    if (started->Start()) return started;
    delete started;
    return static_cast<HeadlessObs*>(nullptr);
  }();
  return obs;
}

const std::string& HeadlessObs::Error() { return StartError(); }

bool HeadlessObs::Start() {
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) {
    StartError() = "no X display (run the test under xvfb-run)";
    return false;
  }
  display_ = display;
  // Platform and display have to be set before obs_startup, which already relies on them.
  obs_set_nix_platform(OBS_NIX_PLATFORM_X11_EGL);
  obs_set_nix_platform_display(display);
  if (!obs_startup("en-US", nullptr, nullptr)) {
    StartError() = "obs_startup failed";
    return false;
  }
  if (!ResetVideo(video_)) {
    StartError() = "obs_reset_video failed: no OpenGL through EGL on this display";
    return false;
  }
  return true;
}

bool HeadlessObs::ResetVideo(const VideoSettings& video) {
  obs_video_info info{};
  info.graphics_module = "libobs-opengl";
  info.fps_num = video.fpsNumerator;
  info.fps_den = video.fpsDenominator;
  info.base_width = info.output_width = video.width;
  info.base_height = info.output_height = video.height;
  // The canvas's own pixels: BGRA, full range, no scaling.
  info.output_format = VIDEO_FORMAT_BGRA;
  info.gpu_conversion = true;
  info.colorspace = VIDEO_CS_SRGB;
  info.range = VIDEO_RANGE_FULL;
  info.scale_type = OBS_SCALE_POINT;
  if (obs_reset_video(&info) != OBS_VIDEO_SUCCESS) return false;
  // Stored only after libobs accepts the mode, since TakeFrame computes its row and frame sizes
  // from video_.
  video_ = video;
  return true;
}

bool HeadlessObs::LoadModule(const std::string& path, const std::string& dataPath) {
  // After one success the arguments are no longer looked at. A failed initialisation leaves the
  // flag false, so a later call tries again.
  if (moduleLoaded_) return true;
  obs_module_t* module = nullptr;
  if (obs_open_module(&module, path.c_str(), dataPath.c_str()) != MODULE_SUCCESS) return false;
  moduleLoaded_ = obs_init_module(module);
  return moduleLoaded_;
}

void HeadlessObs::TakeFrame(void* self, video_data* frame) {
  auto* obs = static_cast<HeadlessObs*>(self);
  const std::size_t row = std::size_t{obs->video_.width} * kBytesPerPixel;
  OutputFrame taken{frame->timestamp, std::vector<std::uint8_t>(row * obs->video_.height)};
  for (std::uint32_t y = 0; y < obs->video_.height; ++y) {
    // Rows are copied one by one because linesize may exceed the visible row: at width 320 a row
    // is 1280 bytes, and any padding after it is skipped.
    std::memcpy(taken.bgra.data() + y * row, frame->data[0] + std::size_t{y} * frame->linesize[0], row);
  }
  // The lock is taken only after the pixels are copied, which keeps the waiting thread from being
  // held up by the copy.
  const std::lock_guard<std::mutex> hold(obs->lock_);
  // The callback stays registered until End, so frames beyond the wanted count are dropped here.
  if (obs->frames_.size() >= obs->wanted_) return;
  obs->frames_.push_back(std::move(taken));
  obs->arrived_.notify_all();
}

void HeadlessObs::Begin(obs_source_t* source, std::size_t count) {
  {
    const std::lock_guard<std::mutex> hold(lock_);
    frames_.clear();
    wanted_ = count;
  }
  laggedBefore_ = obs_get_lagged_frames();
  obs_add_raw_video_callback(nullptr, TakeFrame, this);
  // OBS renders a frame or two before the first reaches the callback; a source put on the output
  // only once frames come draws its first frame into one that does.
  WaitFor(kFramesBeforeSource);
  obs_set_output_source(0, source);
}

void HeadlessObs::WaitFor(std::size_t count) {
  std::unique_lock<std::mutex> hold(lock_);
  std::size_t seen = frames_.size();
  while (frames_.size() < count) {
    // The time limit starts anew with each frame, so a long capture may exceed it in total. When
    // it runs out the wait just ends, and the caller finds fewer frames than it asked for.
    if (!arrived_.wait_for(hold, kFrameWait, [&] { return frames_.size() > seen; })) return;
    seen = frames_.size();
  }
}

Captured HeadlessObs::End() {
  // The callback goes before the source, so a capture that was cut short does not pick up frames
  // without the source.
  obs_remove_raw_video_callback(TakeFrame, this);
  obs_set_output_source(0, nullptr);
  const std::lock_guard<std::mutex> hold(lock_);
  // The lag counter is a running total: 12 at the start and 15 now means 3 for this capture.
  return {std::move(frames_), obs_get_lagged_frames() - laggedBefore_};
}

Captured HeadlessObs::Capture(obs_source_t* source, std::size_t count) {
  return CaptureWhile(source, count, 0, [] {});
}

}  // namespace vek::obs::testing
