// Runs the real ffmpeg, ffprobe and GStreamer's gst-launch-1.0, with FREI0R_PATH pointing at the
// built modules and none of the machine's other plugins in reach, and hands what they write to
// their standard output over frame by frame, so long runs need no storage. A run that hangs is
// killed after a while and reported with its command.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace vek::frei0r::testing {

struct ProgramResult {
  bool exited = false;  // ended by exiting, not by a signal
  int exitCode = -1;
  bool timedOut = false;          // ended for taking too long (then killed)
  std::string errors;             // its standard error, after "timed out after N s: COMMAND" if it did
  std::string output;             // its standard output, when it is not split into frames
  std::size_t frames = 0;         // whole frames of standard output
  std::size_t leftoverBytes = 0;  // bytes after the last whole frame
};

using FrameHandler = std::function<void(std::size_t index, const unsigned char* frame)>;

// A run that takes longer is ended, and reported with its command: far longer than any run takes
// under the sanitizers on a busy machine, and well inside the test's own time limit.
inline constexpr int kRunSeconds = 240;

// ffmpeg quiet but for errors, with `arguments`; its standard output split into frames of
// `frameBytes` bytes, each handed to `onFrame`.
ProgramResult RunFfmpeg(const std::vector<std::string>& arguments, std::size_t frameBytes, const FrameHandler& onFrame);

// ffprobe with `arguments`; its standard output kept whole.
ProgramResult RunFfprobe(const std::vector<std::string>& arguments);

// gst-launch-1.0, quiet, with the pipeline `elements` (one argument each, "!" between them), with
// the plugins the tests use alone and a plugin registry of the build's own, so that the machine's
// cache is neither used nor changed; ended after `seconds`.
ProgramResult RunGstLaunch(const std::vector<std::string>& elements, std::size_t frameBytes,
                           const FrameHandler& onFrame, int seconds = kRunSeconds);

}  // namespace vek::frei0r::testing
