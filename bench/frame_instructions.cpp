// Runs frames of one workload for an instruction counter: valgrind's callgrind counts only what
// runs inside MeasuredFrames (see instructions_per_store.sh), and the program prints the stores
// those frames made, so that instructions per stored pixel follow without any machine noise.
//
//   frame_instructions render|store-only|double STYLE WIDTH HEIGHT FRAMES [ISA]
//
// ISA (scalar, SSE2, AVX2 or AVX-512, as LaneIsaName spells them) limits the lanes of "render";
// without it the widest that the CPU runs plot.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <vector>

#include "bench/double_plotter.h"
#include "bench/store_list.h"
#include "bench/workload.h"
#include "engine/lane_isa.h"
#include "plugin/effect.h"
#include "tests/support/random_control.h"

namespace {

constexpr int kArguments = 6;
constexpr int kArgumentsWithIsa = 7;

// Limits the lanes to the instruction set named `name`; false if it is no name of one, or if this
// build or CPU does not run it.
bool LimitLanesTo(const char* name) {
  for (const vek::LaneIsa isa :
       {vek::LaneIsa::kScalar, vek::LaneIsa::kSse2, vek::LaneIsa::kAvx2, vek::LaneIsa::kAvx512}) {
    if (std::strcmp(name, vek::LaneIsaName(isa)) != 0) continue;
    vek::LimitLaneIsa(isa);
    return vek::ChosenLaneIsa() == isa;
  }
  return false;
}

// Everything callgrind counts; kept out of line so that its name can switch the counting on.
[[gnu::noinline]] std::size_t MeasuredFrames(const std::function<std::size_t(std::size_t)>& renderFrame,
                                             std::size_t frames) {
  std::size_t stores = 0;
  for (std::size_t frame = 0; frame < frames; ++frame) {
    stores += renderFrame(frame);
  }
  return stores;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != kArguments && argc != kArgumentsWithIsa) {
    std::fprintf(stderr, "usage: frame_instructions render|store-only|double STYLE WIDTH HEIGHT FRAMES [ISA]\n");
    return 2;
  }
  if (argc == kArgumentsWithIsa && !LimitLanesTo(argv[kArguments])) {
    std::fprintf(stderr, "frame_instructions: no %s lanes in this build or on this CPU\n", argv[kArguments]);
    return 2;
  }
  const char* mode = argv[1];
  const int style = std::atoi(argv[2]);
  const auto width = static_cast<std::int32_t>(std::atoi(argv[3]));
  const auto height = static_cast<std::int32_t>(std::atoi(argv[4]));
  const auto frames = static_cast<std::size_t>(std::atoi(argv[5]));
  if (style < 0 || style >= static_cast<int>(vek::kStyles.size()) || width < 1 || height < 1 || frames < 1) {
    std::fprintf(stderr, "frame_instructions: bad arguments\n");
    return 2;
  }
  const std::uint32_t seed = vek::testing::SeedForStyle(style);
  std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
  std::size_t stores = 0;
  if (std::strcmp(mode, "render") == 0) {
    vek::RandomSource random(seed);
    const vek::EffectPtr effect = vek::MakeEffect(random);
    effect->RenderFrame(0, 0, pixels.data(), 0, width, height);  // the build, outside the count
    MeasuredFrames([&](std::size_t) { return effect->RenderFrame(0, 0, pixels.data(), 0, width, height); }, frames);
    const auto counted = static_cast<std::int64_t>(frames);
    stores =
        vek::bench::CountStores(seed, width, height, counted + 1) - vek::bench::CountStores(seed, width, height, 1);
  } else if (std::strcmp(mode, "store-only") == 0) {
    const vek::bench::StoreList list(seed, width, height, frames);
    stores = MeasuredFrames([&](std::size_t k) { return list.StoreFrame(k, pixels.data(), vek::kDefaultColor.Rgb()); },
                            frames);
  } else if (std::strcmp(mode, "double") == 0) {
    vek::bench::DoublePlotter plotter(seed, width, height);
    stores = MeasuredFrames([&](std::size_t) { return plotter.RenderFrame(pixels.data()); }, frames);
  } else {
    std::fprintf(stderr, "frame_instructions: unknown mode %s\n", mode);
    return 2;
  }
  std::printf("stores %zu\n", stores);
  return 0;
}
