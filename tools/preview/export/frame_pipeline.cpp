#include "tools/preview/export/frame_pipeline.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "tools/preview/base/errors.h"
#include "tools/preview/base/exit_status.h"

namespace vek::preview {
namespace {

using Clock = std::chrono::steady_clock;

// Buffers besides one per worker: the frame that renders, the written frame that the oldest one
// in flight compares against, and one encoded frame waiting for its turn to be written.
constexpr std::size_t kFramesBesideEncoding = 3;

double SecondsSince(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

struct Slot {
  explicit Slot(FrameSize size) : region(size.width, size.height) {}
  std::vector<std::uint32_t> pixels;
  host::DrawnRegion region;  // of the pixels
  std::vector<std::uint8_t> bytes;
  std::exception_ptr error;  // of encoding this frame
  std::int64_t frame = -1;
  bool encoded = false;
};

class Pipeline {
 public:
  Pipeline(ExportSink& sink, FrameSize size, std::size_t ringFrames, std::int32_t workers)
      : sink_(sink), ring_(ringFrames, Slot(size)) {
    for (Slot& slot : ring_) {
      slot.pixels.resize(static_cast<std::size_t>(size.width) * static_cast<std::size_t>(size.height));
    }
    try {
      for (std::int32_t i = 0; i < workers; ++i) {
        threads_.emplace_back([this] { Work(); });
      }
    } catch (const std::system_error& error) {
      Stop();  // the threads made so far, which would end the process if left running
      throw ExitError(kExitFailure, "cannot start " + std::to_string(workers) + " encoding threads (" +
                                        error.code().message() + "); give fewer with --threads, or more room");
    }
  }

  ~Pipeline() { Stop(); }

  Pipeline(const Pipeline&) = delete;
  Pipeline& operator=(const Pipeline&) = delete;

  StageSeconds Run(const RenderNextFrame& render, std::int64_t frames, const PipelineProgress& progress) {
    const auto ringFrames = static_cast<std::int64_t>(ring_.size());
    for (std::int64_t frame = 0; frame < frames; ++frame) {
      // The buffer is free once its last frame and the frame after it are written.
      if (!WaitFor([&] { return written_ >= frame - ringFrames + 2; })) {
        break;
      }
      Slot& slot = SlotOf(frame);
      const auto start = Clock::now();
      const Slot* before = frame > 0 ? &SlotOf(frame - 1) : nullptr;
      render(before != nullptr ? host::TrackedView{before->pixels, &before->region} : host::TrackedView{{}, &slot.region},
             {slot.pixels, &slot.region});
      std::int64_t written = 0;
      {
        const std::lock_guard lock(mutex_);
        seconds_.render += SecondsSince(start);
        slot.frame = frame;
        rendered_ = frame + 1;
        written = written_;
      }
      workReady_.notify_one();
      progress(written);
    }
    WaitFor([&] { return written_ == rendered_; });
    const std::lock_guard lock(mutex_);
    if (failure_) {
      std::rethrow_exception(failure_);
    }
    return seconds_;
  }

 private:
  Slot& SlotOf(std::int64_t frame) { return ring_[static_cast<std::size_t>(frame) % ring_.size()]; }

  void Stop() {
    {
      const std::lock_guard lock(mutex_);
      stopping_ = true;
    }
    workReady_.notify_all();
    for (std::thread& thread : threads_) {
      thread.join();
    }
    threads_.clear();
  }

  // Waits until `ready` holds (false: a frame failed instead).
  template <typename Ready>
  bool WaitFor(Ready ready) {
    std::unique_lock lock(mutex_);
    slotFree_.wait(lock, [&] { return failure_ || ready(); });
    return !failure_;
  }

  void Work() {
    std::unique_lock lock(mutex_);
    while (true) {
      workReady_.wait(lock, [&] { return stopping_ || (!failure_ && nextToEncode_ < rendered_); });
      if (stopping_) {
        return;
      }
      const std::int64_t frame = nextToEncode_++;
      Slot& slot = SlotOf(frame);
      const Slot* before = frame > 0 ? &SlotOf(frame - 1) : nullptr;
      const FrameView view{frame, slot.pixels,
                           before != nullptr ? std::span<const std::uint32_t>(before->pixels)
                                             : std::span<const std::uint32_t>(),
                           slot.region.Region(), before != nullptr ? before->region.Region() : host::FrameRegion{}};
      lock.unlock();
      const auto start = Clock::now();
      try {
        sink_.Encode(view, slot.bytes);
      } catch (...) {
        slot.error = std::current_exception();
      }
      const double took = SecondsSince(start);
      lock.lock();
      seconds_.encode += took;
      slot.encoded = true;
      WriteReadyFrames(lock);
    }
  }

  // Writes every encoded frame that is next in order, unless another thread is writing already
  // (it will write this frame too once it gets there).
  void WriteReadyFrames(std::unique_lock<std::mutex>& lock) {
    if (writing_) {
      return;
    }
    writing_ = true;
    while (!stopping_ && !failure_ && written_ < rendered_) {
      Slot& slot = SlotOf(written_);
      if (!slot.encoded || slot.frame != written_) {
        break;
      }
      lock.unlock();
      const auto start = Clock::now();
      std::exception_ptr error = slot.error;
      if (!error) {
        try {
          sink_.Write(slot.bytes);
        } catch (...) {
          error = std::current_exception();
        }
      }
      const double took = SecondsSince(start);
      lock.lock();
      seconds_.write += took;
      slot.encoded = false;
      slot.error = nullptr;
      if (error) {
        failure_ = error;
      } else {
        ++written_;
      }
      slotFree_.notify_one();
    }
    writing_ = false;
  }

  ExportSink& sink_;
  std::vector<Slot> ring_;
  std::mutex mutex_;
  std::condition_variable workReady_;  // workers wait for a rendered frame
  std::condition_variable slotFree_;   // the renderer waits for written frames
  std::int64_t rendered_ = 0;
  std::int64_t nextToEncode_ = 0;
  std::int64_t written_ = 0;
  bool writing_ = false;
  bool stopping_ = false;
  std::exception_ptr failure_;
  StageSeconds seconds_;
  std::vector<std::thread> threads_;  // last: started once everything above is ready
};

}  // namespace

std::size_t RingFrames(std::size_t frameBytes, std::int32_t workers) {
  const std::size_t wanted = static_cast<std::size_t>(workers) + kFramesBesideEncoding;
  std::size_t affordable = kRingBudgetBytes / std::max<std::size_t>(frameBytes, 1);
  if (frameBytes <= kLargestParallelFrameBytes) affordable = std::max(affordable, kMinLargeRingFrames);
  return std::max(kMinRingFrames, std::min(wanted, affordable));
}

StageSeconds RunFramePipeline(FrameSize size, const RenderNextFrame& render, ExportSink& sink, std::int64_t frames,
                              std::int32_t workers, const PipelineProgress& progress) {
  const std::size_t frameLength = static_cast<std::size_t>(size.width) * static_cast<std::size_t>(size.height);
  // A short export needs no more buffers than its frames and the one before.
  const std::size_t ringFrames = std::min<std::size_t>(RingFrames(frameLength * sizeof(std::uint32_t), workers),
                                                       static_cast<std::size_t>(frames) + 1);
  Pipeline pipeline(sink, size, ringFrames, workers);
  return pipeline.Run(render, frames, progress);
}

}  // namespace vek::preview
