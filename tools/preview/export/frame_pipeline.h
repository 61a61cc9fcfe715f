// The export's frame pipeline: this thread renders frame after frame while worker threads
// encode the frames rendered before, and whichever worker finishes writes every frame that is
// ready, in order. Frames live in a ring of buffers that the renderer reuses once a frame and
// the frame after it (which compares against it) are written, so memory stays at the ring's
// buffers and their encoded bytes however long the export runs.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>

#include "host/drawn_region.h"
#include "tools/preview/base/frame_size.h"
#include "tools/preview/export/export_sink.h"

namespace vek::preview {

// At most this much memory goes to frame buffers, unless frames are larger: frames up to
// 7680 x 4320 always get kMinLargeRingFrames buffers (about 531 MB at that size), so that they
// render while two others encode; larger ones get two, a frame and the one before it (with only
// these two, frames render and encode in turn). More buffers than the budget would not speed
// smaller frames up: the writer keeps pace, and the encoded frames stay in the caches.
inline constexpr std::size_t kRingBudgetBytes = std::size_t{64} << 20;
inline constexpr std::size_t kLargestParallelFrameBytes = std::size_t{7680} * 4320 * sizeof(std::uint32_t);
inline constexpr std::size_t kMinLargeRingFrames = 4;
inline constexpr std::size_t kMinRingFrames = 2;

// Buffers in the ring: enough to keep every worker busy while one frame renders and one is kept
// for comparison, within the budget.
std::size_t RingFrames(std::size_t frameBytes, std::int32_t workers);

// Seconds spent in each stage, summed over the threads that ran it.
struct StageSeconds {
  double render = 0;
  double encode = 0;
  double write = 0;
};

// [the pipeline's own thread] Renders the next frame into `target`, a buffer of the frame's size
// whose region says what it holds; `previous` holds the frame before it, or is empty for the first
// frame. The render keeps the target's region true.
using RenderNextFrame = std::function<void(host::TrackedView previous, host::TrackedFrame target)>;

// Called after each frame renders, with the number of frames written so far.
using PipelineProgress = std::function<void(std::int64_t)>;

// Renders `frames` frames of `size` with `render` and hands them to `sink` with `workers`
// encoding threads; the output is the same for any number of workers. Rethrows the first failure,
// in frame order, of encoding or writing; throws ExitError (failure) when the system refuses the
// threads, after stopping those it gave. Does not call sink.Finish. A signal ends the run from
// its handler, so nothing here waits for one.
StageSeconds RunFramePipeline(FrameSize size, const RenderNextFrame& render, ExportSink& sink, std::int64_t frames,
                              std::int32_t workers, const PipelineProgress& progress);

}  // namespace vek::preview
