// Settings blobs of any length and content into an effect that draws nothing: loading, saving with
// guard bytes, loading back, the description, new effects. Thousands of inputs a second.
#include "fuzz/effect_checks.h"

namespace {

using vek::fuzzing::Operation;

constexpr Operation kOperations[] = {Operation::kLoadRawBlob, Operation::kLoadSettingsBlob, Operation::kSaveSettings,
                                     Operation::kDescribe,    Operation::kRecreate,         Operation::kToggleEnable};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider input(data, size);
  vek::fuzzing::RunOperations(input, {kOperations, vek::fuzzing::FrameSides::kSmall, 64, 0});
  return 0;
}
