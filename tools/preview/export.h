// An export: frames from the frame loop into a sink, encoded on `threads` worker threads, with
// progress, until the count is reached or the user interrupts.
#pragma once

#include <cstdint>

#include "tools/preview/frame_loop.h"
#include "tools/preview/frame_sink.h"

namespace vek::preview {

// Throws ExitError (interrupted) on Ctrl-C, after which the sink leaves nothing behind.
void RunExport(FrameLoop& loop, FrameSink& sink, std::int64_t frames, std::int32_t threads);

}  // namespace vek::preview
