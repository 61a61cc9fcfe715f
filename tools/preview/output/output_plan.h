// Every target of a run, resolved and checked before anything is made or rendered: the video file
// or the frame folder and pattern, and the settings file. A target that cannot be written, would
// replace a file without --force, is not a regular file that --force could replace, or is named
// twice fails the run at once, naming the cause. A file named through links is the file they lead
// to; a FIFO or a character device is written in place.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "tools/preview/base/frame_name.h"
#include "tools/preview/base/output_kind.h"
#include "tools/preview/output/standard_streams.h"

namespace vek::preview {

// What a run is asked to write, as --out, --frames, --save-settings and --force give it.
struct OutputRequest {
  OutputKind kind = OutputKind::kWindow;
  std::string out;                          // the file, the frame-name pattern or "-"
  std::int64_t frames = 0;                  // how many frames a sequence holds
  std::optional<std::string> saveSettings;  // the settings file
  bool force = false;                       // files that exist may be replaced
};

struct FrameFolder {
  std::filesystem::path folder;  // "" for the current one
  FrameNamePattern names;        // without a folder part
};

struct OutputPlan {
  std::optional<std::filesystem::path> file;  // GIF or Y4M file, links resolved
  std::optional<FrameFolder> frames;          // PNG sequence
  std::optional<std::filesystem::path> settings;  // links resolved
};

// Throws ExitError (bad input) for the first target that fails a check.
OutputPlan PlanOutputs(const OutputRequest& request, const StandardStreams& streams);

}  // namespace vek::preview
