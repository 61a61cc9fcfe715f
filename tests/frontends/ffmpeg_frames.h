// The frames of ffmpeg's frei0r source with the built plugin, as 0x00RRGGBB words, for holding
// them against vek-preview's.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tests/frei0r/ffmpeg_run.h"

namespace vek::testing {

using Frame = std::vector<std::uint32_t>;  // 0x00RRGGBB, row-major

inline constexpr int kFrameWidth = 64;  // a multiple of 16, which ffmpeg does not pad
inline constexpr int kFrameHeight = 48;
inline constexpr char kFrameSize[] = "64x48";

// The first `count` frames of vek_source at `framerate` with `params` (ffmpeg's "a|b|c" list).
std::vector<Frame> FfmpegSourceFrames(const std::string& framerate, const std::string& params, std::int64_t count,
                                      frei0r::testing::ProgramResult& result);

}  // namespace vek::testing
