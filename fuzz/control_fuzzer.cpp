// The control surface every host uses (enable, colour, speed entry) on a running effect: each change
// must reach the built state as the rules say, between small frames and stored settings.
#include "fuzz/effect_checks.h"

namespace {

using vek::fuzzing::Operation;

constexpr Operation kOperations[] = {Operation::kEnterSpeed,  Operation::kChooseColor,      Operation::kToggleEnable,
                                     Operation::kRenderFrame, Operation::kLoadSettingsBlob, Operation::kSaveSettings};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider input(data, size);
  vek::fuzzing::RunOperations(input, {kOperations, vek::fuzzing::FrameSides::kSmall, 64, 2});
  return 0;
}
