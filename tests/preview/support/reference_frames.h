// The frames the plug-in itself draws, played forward through the host layer's hosted effect with
// no preview code in between, to hold the tool's exports against.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "plugin/host_abi.h"

namespace vek::preview::testing {

struct ReferenceRun {
  std::uint32_t seed = 0;
  std::int32_t width = 0;
  std::int32_t height = 0;
  SettingsBlob settings{};       // loaded before the first frame
  std::uint32_t background = 0;  // each frame starts cleared to it
};

// `frames` frames, 0x00RRGGBB (top bytes cleared).
std::vector<std::vector<std::uint32_t>> ReferenceFrames(const ReferenceRun& run, int frames);

// The settings blob for enabled 1, `color` and `speed`, as the host stores it.
SettingsBlob SettingsBlobFor(std::uint32_t color, std::int16_t speed);
// A blob's bytes as a settings file holds them.
std::string BlobBytes(const SettingsBlob& blob);

}  // namespace vek::preview::testing
