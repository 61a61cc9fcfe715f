// An export: frames from the frame loop into a sink, encoded on `threads` worker threads, with
// progress, until the count is reached (a signal ends it at any time, through signal_cleanup).
#pragma once

#include <cstdint>

#include "tools/preview/app/frame_loop.h"
#include "tools/preview/export/export_sink.h"
#include "tools/preview/export/frame_pipeline.h"

namespace vek::preview {

// The frame loop's frames, one after the other, as the frame pipeline renders them.
RenderNextFrame RendererOf(FrameLoop& loop);

// Throws ExitError when a frame cannot be written.
void RunExport(FrameLoop& loop, ExportSink& sink, std::int64_t frames, std::int32_t threads);

}  // namespace vek::preview
