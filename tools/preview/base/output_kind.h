// What a run makes of its frames.
#pragma once

namespace vek::preview {

enum class OutputKind { kGif, kPngSequence, kY4mFile, kY4mStdout, kWindow };

}  // namespace vek::preview
