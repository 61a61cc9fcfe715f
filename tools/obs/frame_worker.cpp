/*
 * Runs one thread that draws requested frames into two buffers, and hands finished pixels to the
 * caller. A request is left in a single job slot under the lock; the worker empties the slot,
 * draws with the lock released, then records which frame the buffer holds. Take looks frames up in
 * those records and DrawAhead fills the slot without waiting.
 */
#include "tools/obs/frame_worker.h"

#include <new>

namespace vek::obs {

FrameWorker::FrameWorker() : thread_(&FrameWorker::Run, this) {}

FrameWorker::~FrameWorker() {
  {
    const std::lock_guard<std::mutex> hold(lock_);
    // Set under the lock, so the worker cannot miss it between testing its condition and going to
    // sleep.
    stop_ = true;
  }
  wake_.notify_one();
  thread_.join();
}

const std::uint32_t* FrameWorker::Take(const FrameRequest& frame) {
  std::unique_lock<std::mutex> hold(lock_);
  // Waits out a job still queued or being drawn, since it may be the very frame asked for.
  done_.wait(hold, [this] { return !job_.has_value() && !drawing_; });
  for (std::size_t buffer = 0; buffer < holds_.size(); ++buffer) {
    if (holds_[buffer] == frame) {
      given_ = buffer;
      return buffers_[buffer].get();
    }
  }
  job_ = frame;
  jobBuffer_ = OtherBuffer();
  wake_.notify_one();
  done_.wait(hold, [this] { return !job_.has_value() && !drawing_; });
  // The buffer's record stays empty when drawing failed, which is how the failure reaches the
  // caller.
  if (holds_[jobBuffer_] != frame) return nullptr;
  given_ = jobBuffer_;
  return buffers_[given_].get();
}

void FrameWorker::DrawAhead(const FrameRequest& frame) {
  {
    const std::lock_guard<std::mutex> hold(lock_);
    job_ = frame;
    // With buffer 0 given out the job goes to buffer 1; once Take returns 1, the next goes to 0.
    jobBuffer_ = OtherBuffer();
  }
  wake_.notify_one();
}

void FrameWorker::Run() {
  std::unique_lock<std::mutex> hold(lock_);
  while (true) {
    wake_.wait(hold, [this] { return stop_ || job_.has_value(); });
    if (stop_) return;
    const FrameRequest frame = *job_;
    const std::size_t buffer = jobBuffer_;
    job_.reset();
    // Set under the same lock that empties job_, so a waiting Take never sees the worker as idle
    // in between.
    drawing_ = true;
    // The old pixels are about to be overwritten, so the buffer must stop matching their frame.
    holds_[buffer].reset();
    hold.unlock();
    const bool drawn = Draw(frame, buffer);
    hold.lock();
    drawing_ = false;
    if (drawn) holds_[buffer] = frame;
    done_.notify_all();
  }
}

bool FrameWorker::Draw(const FrameRequest& frame, std::size_t buffer) {
  if (frame.width != width_ || frame.height != height_) {
    // Both buffers change size; the graphics thread has uploaded the one it was given.
    {
      const std::lock_guard<std::mutex> hold(lock_);
      holds_ = {};
    }
    effect_.reset(new (std::nothrow) host::SeekableEffect(frame.width, frame.height, kFrameOrder));
    // Both sides are widened first, so the product is not computed in 32 bits.
    const std::size_t pixels = static_cast<std::size_t>(frame.width) * static_cast<std::size_t>(frame.height);
    for (auto& pixelsOf : buffers_) pixelsOf.reset(new (std::nothrow) std::uint32_t[pixels]);
    width_ = frame.width;
    height_ = frame.height;
  }
  if (effect_ == nullptr || buffers_[0] == nullptr || buffers_[1] == nullptr) {
    width_ = 0;  // try again at the next frame
    return false;
  }
  const host::DrawingParameters parameters{.seed = frame.seed,
                                           .color = Color::FromRgb(frame.color),
                                           .speed = frame.speed,
                                           .enabled = frame.enabled,
                                           .background = Color::FromRgb(frame.background),
                                           .backgroundAlpha = frame.backgroundAlpha,
                                           .fade = frame.fade};
  effect_->DrawOnBackground(frame.hostFrame, parameters, buffers_[buffer].get());
  return true;
}

}  // namespace vek::obs
