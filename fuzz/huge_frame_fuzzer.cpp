// Frames of any size: every 32-bit side, the edges of what the engine draws, and frames up to 1024
// pixels a side, checked for stores outside the buffer. Few operations per input: each frame is
// expensive.
#include "fuzz/effect_checks.h"

namespace {

using vek::fuzzing::Operation;

constexpr Operation kOperations[] = {Operation::kRenderFrame, Operation::kLoadSettingsBlob, Operation::kEnterSpeed,
                                     Operation::kToggleEnable};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider input(data, size);
  vek::fuzzing::RunOperations(input, {kOperations, vek::fuzzing::FrameSides::kAny, 8, 8});
  return 0;
}
