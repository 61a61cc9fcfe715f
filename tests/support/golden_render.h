// Renders a golden run through the host layer's hosted effect: the plug-in's own operations.
#pragma once

#include <cstdint>
#include <vector>

#include "tests/support/golden.h"

namespace vek::testing {

// The frame hashes of `frames` frames of the run's seed, size and settings.
std::vector<std::uint64_t> RenderGoldenRun(const GoldenRun& run, std::size_t frames);

}  // namespace vek::testing
