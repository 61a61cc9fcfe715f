/*
 * Runs the frame pipeline into a sink, showing progress on standard error, and finishes the sink
 * only if the pipeline returns without throwing.
 */
#include "tools/preview/export.h"

#include <cstdio>

#include "tools/preview/frame_pipeline.h"
#include "tools/preview/progress.h"

namespace vek::preview {

void RunExport(FrameLoop& loop, FrameSink& sink, std::int64_t frames, std::int32_t threads) {
  ProgressBar progress(frames, stderr);
  RunFramePipeline(loop, sink, frames, threads, [&progress](std::int64_t written) { progress.Update(written); });
  progress.Update(frames);
  sink.Finish();
}

}  // namespace vek::preview
