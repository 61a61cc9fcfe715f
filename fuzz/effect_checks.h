// The checked operations every fuzz target drives one effect through: the host's and the control
// surface's calls, each followed by checks of what it must have done. A failed check aborts, which
// the fuzzer reports as a finding. The targets differ in which operations they draw and how large
// the frames get, so that the cheap ones run thousands of inputs a second.
#pragma once

#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <span>

namespace vek::fuzzing {

enum class Operation {
  kLoadRawBlob,       // a settings blob of any length and content, negative lengths included
  kLoadSettingsBlob,  // a well-formed blob with any speed
  kRenderFrame,
  kSaveSettings,  // the blob, checked against its guard bytes and loaded back
  kEnterSpeed,    // what a user types into the speed box
  kChooseColor,
  kToggleEnable,
  kRecreate,  // a new effect with the next seed
  kDescribe,
};

enum class FrameSides {
  kSmall,  // 1..64 and the sides without pixels (0, negative): the frame cycle at its cheapest
  kAny,    // any 32-bit side, the edges of what the engine draws and frames up to 1024 wide
};

struct FuzzPlan {
  std::span<const Operation> operations;
  FrameSides sides;
  std::size_t maxOperations;
  // Each frame costs the same whatever its size (the engine plots a fixed number of points), far
  // more than any other operation: frames past this many are skipped.
  std::size_t maxFrames;
};

// Makes an effect from the input's first word and runs up to plan.maxOperations operations drawn
// from plan.operations on it.
void RunOperations(FuzzedDataProvider& input, const FuzzPlan& plan);

}  // namespace vek::fuzzing
