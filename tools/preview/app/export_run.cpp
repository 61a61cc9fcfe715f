#include "tools/preview/app/export_run.h"

#include <cstdio>

#include "tools/preview/export/progress.h"

namespace vek::preview {

RenderNextFrame RendererOf(FrameLoop& loop) {
  return [&loop](std::span<const std::uint32_t> previous, std::span<std::uint32_t> target) {
    loop.RenderInto(previous, target);
  };
}

void RunExport(FrameLoop& loop, ExportSink& sink, std::int64_t frames, std::int32_t threads) {
  ProgressBar progress(frames, stderr);
  RunFramePipeline(loop.Size(), RendererOf(loop), sink, frames, threads,
                   [&progress](std::int64_t written) { progress.Update(written); });
  progress.Update(frames);
  sink.Finish();
}

}  // namespace vek::preview
