// The whole frame cycle on small frames: every host and control-surface operation in any order, with
// frames up to 64 pixels a side and frames without pixels.
#include "fuzz/effect_checks.h"

namespace {

using vek::fuzzing::Operation;

constexpr Operation kOperations[] = {Operation::kLoadRawBlob,  Operation::kLoadSettingsBlob, Operation::kRenderFrame,
                                     Operation::kSaveSettings, Operation::kEnterSpeed,       Operation::kChooseColor,
                                     Operation::kToggleEnable, Operation::kRecreate,         Operation::kDescribe};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider input(data, size);
  vek::fuzzing::RunOperations(input, {kOperations, vek::fuzzing::FrameSides::kSmall, 48, 3});
  return 0;
}
