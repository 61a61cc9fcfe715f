// Small frame sequences for the encoder targets, in the shape the effect leaves them: 0x00RRGGBB
// pixels (any top byte, which the encoders ignore) of a few colours, each frame the one before
// with some rectangles painted over it. Written and read back through a folder of this process.
#pragma once

#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "tools/preview/base/frame_size.h"

namespace vek::fuzzing {

struct FrameSequenceLimits {
  std::int32_t largestSide;
  std::size_t largestColorCount;
  std::size_t largestFrameCount;
};

struct FrameSequence {
  preview::FrameSize size;
  std::vector<std::uint32_t> colors;  // what the frames hold (duplicates possible), the first frame's fill last
  std::vector<std::vector<std::uint32_t>> frames;
};

FrameSequence ConsumeFrameSequence(FuzzedDataProvider& input, const FrameSequenceLimits& limits);

// The pixels without their top bytes, as a decoder gives them back.
std::vector<std::uint32_t> RgbOnly(const std::vector<std::uint32_t>& pixels);

// A folder of this process's own, made at the first call and removed when the process exits.
const std::filesystem::path& ScratchFolder();

std::string ReadFileBytes(const std::filesystem::path& path);

}  // namespace vek::fuzzing
