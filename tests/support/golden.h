// Golden frames: for a seed, a frame size and a settings blob, the hash of every frame of a run,
// the buffer cleared to 0 before each. Stored as plain text, one line per frame, so that every
// build of the effect (native or Windows) can be checked against the same file.
//
//   seed 3
//   size 640 480
//   settings 01000000ffffff0006000000
//   0 cbf29ce484222325
//   1 ...
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include "plugin/settings.h"

namespace vek::testing {

struct GoldenRun {
  std::uint32_t seed = 0;
  std::int32_t width = 0;
  std::int32_t height = 0;
  SettingsBlob settings{};
  std::vector<std::uint64_t> frameHashes;
};

// 64-bit FNV-1a over the pixels' bytes, least significant byte of each pixel first.
std::uint64_t HashFrame(const std::uint32_t* pixels, std::size_t count);

// The golden files of `folder`, in name order.
std::vector<std::filesystem::path> GoldenFiles(const std::filesystem::path& folder);

// Parses a golden file; nothing when it is malformed.
std::optional<GoldenRun> ReadGoldenRun(std::istream& in);
void WriteGoldenRun(std::ostream& out, const GoldenRun& run);

// Renders `frames` frames of width x height with `renderFrame`, clearing the buffer before each,
// and returns their hashes.
std::vector<std::uint64_t> HashFrames(std::int32_t width, std::int32_t height, std::size_t frames,
                                      const std::function<void(std::uint32_t* pixels)>& renderFrame);

}  // namespace vek::testing
