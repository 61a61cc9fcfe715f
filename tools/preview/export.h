// An export: frames from the frame loop into a sink, encoded on `threads` worker threads, with
// progress, until the count is reached (a signal ends it at any time, through signal_cleanup).
#pragma once

#include <cstdint>

#include "tools/preview/frame_loop.h"
#include "tools/preview/frame_sink.h"

namespace vek::preview {

// Throws ExitError when a frame cannot be written.
void RunExport(FrameLoop& loop, FrameSink& sink, std::int64_t frames, std::int32_t threads);

}  // namespace vek::preview
