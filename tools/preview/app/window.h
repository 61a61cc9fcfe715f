// The live window (SDL2): the effect at its frame rate, with keys to pause, step, change speed
// and colour, fade, re-seed and save the settings blob (cli/window_keys.h lists them for --help).
#pragma once

#include "tools/preview/app/frame_loop.h"
#include "tools/preview/cli/options.h"

namespace vek::preview {

// Runs until the window is closed, Q or Escape is pressed, or options.frames frames are shown.
// Throws ExitError when no window can be opened.
void RunWindow(FrameLoop& loop, const PreviewOptions& options);

}  // namespace vek::preview
