/*
 * Runs an export by connecting the frame loop, the frame pipeline, the progress bar and the sink.
 */
#include "tools/preview/app/export_run.h"

#include <cstdio>

#include "tools/preview/export/progress.h"

namespace vek::preview {

// The result keeps a reference to `loop`, which must outlive it.
RenderNextFrame RendererOf(FrameLoop& loop) {
  return [&loop](host::TrackedView previous, host::TrackedFrame target) { loop.RenderInto(previous, target); };
}

void RunExport(FrameLoop& loop, ExportSink& sink, std::int64_t frames, std::int32_t threads, bool showProgress) {
  ProgressBar progress(frames, stderr, showProgress);
  RunFramePipeline(loop.Size(), RendererOf(loop), sink, frames, threads,
                   [&progress](std::int64_t written) { progress.Update(written); });
  progress.Update(frames);
  // Reached only when the pipeline returns without throwing.
  sink.Finish();
}

}  // namespace vek::preview
