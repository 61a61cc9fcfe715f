// Runs the real ffmpeg, ffprobe and GStreamer's gst-launch-1.0, with FREI0R_PATH pointing at the
// built modules, and hands what they write to their standard output over frame by frame, so long
// runs need no storage.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace vek::frei0r::testing {

struct ProgramResult {
  bool exited = false;  // ended by exiting, not by a signal
  int exitCode = -1;
  std::string errors;             // its standard error
  std::string output;             // its standard output, when it is not split into frames
  std::size_t frames = 0;         // whole frames of standard output
  std::size_t leftoverBytes = 0;  // bytes after the last whole frame
};

using FrameHandler = std::function<void(std::size_t index, const unsigned char* frame)>;

// ffmpeg quiet but for errors, with `arguments`; its standard output split into frames of
// `frameBytes` bytes, each handed to `onFrame`.
ProgramResult RunFfmpeg(const std::vector<std::string>& arguments, std::size_t frameBytes, const FrameHandler& onFrame);

// ffprobe with `arguments`; its standard output kept whole.
ProgramResult RunFfprobe(const std::vector<std::string>& arguments);

// gst-launch-1.0, quiet, with the pipeline `elements` (one argument each, "!" between them), on
// a plugin registry of the build's own, so that the machine's cache is neither used nor changed.
ProgramResult RunGstLaunch(const std::vector<std::string>& elements, std::size_t frameBytes,
                           const FrameHandler& onFrame);

}  // namespace vek::frei0r::testing
