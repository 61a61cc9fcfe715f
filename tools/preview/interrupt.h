// Ctrl-C and termination requests, turned into a flag that the frame loops poll, so that an
// interrupted export still removes its unfinished files.
#pragma once

namespace vek::preview {

void CatchInterrupts();
bool InterruptRequested();

}  // namespace vek::preview
