#include "tools/preview/export.h"

#include <cstdio>

#include "tools/preview/progress.h"

namespace vek::preview {

void RunExport(FrameLoop& loop, FrameSink& sink, std::int64_t frames) {
  ProgressBar progress(frames, stderr);
  for (std::int64_t frame = 0; frame < frames; ++frame) {
    sink.Write(loop.RenderNext());
    progress.Update(frame + 1);
  }
  sink.Finish();
}

}  // namespace vek::preview
