// Every target of a run, resolved and checked before anything is made or rendered: the video file
// or the frame folder and pattern, and the settings file. A target that cannot be written, would
// replace a file without --force, or is named twice fails the run at once, naming the cause.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>

#include "tools/preview/frame_name.h"
#include "tools/preview/options.h"
#include "tools/preview/standard_streams.h"

namespace vek::preview {

struct FrameFolder {
  std::filesystem::path folder;  // "" for the current one
  FrameNamePattern names;        // without a folder part
};

struct OutputPlan {
  std::optional<std::filesystem::path> file;  // GIF or Y4M file
  std::optional<FrameFolder> frames;          // PNG sequence
  std::optional<std::filesystem::path> settings;
};

// Throws ExitError (bad input) for the first target that fails a check.
OutputPlan PlanOutputs(const PreviewOptions& options, const StandardStreams& streams);

}  // namespace vek::preview
