/*
 * Replays a fuzz input as a series of calls on one effect and checks the outcome of nearly all of
 * them. RunOperations holds the effect from Create to Release and hands it to one helper per step.
 * A helper draws its arguments from the input, notes what it will compare, makes the call and then
 * holds the result against the notes. Settings persist from step to step, so a speed loaded by one
 * helper is what a later frame runs on. The depth budget is shared more widely still: it belongs
 * to no effect and outlives each of them.
 */
#include "fuzz/effect_checks.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <limits>
#include <new>
#include <optional>
#include <vector>

#include "engine/rasteriser.h"
#include "fuzz/fuzz_checks.h"
#include "fuzz/guarded_frame.h"
#include "plugin/effect.h"
#include "plugin/settings.h"
#include "tests/support/stored_settings.h"

namespace vek::fuzzing {
namespace {

using vek::testing::SavedSettings;
using vek::testing::StoredSettings;

constexpr std::int32_t kInt32Min = std::numeric_limits<std::int32_t>::min();
constexpr std::int32_t kInt32Max = std::numeric_limits<std::int32_t>::max();

// Frame sides at the edges of what the effect draws, besides any 32-bit value.
constexpr std::array<std::int32_t, 16> kEdgeSides = {kInt32Min, -65536, -2,  -1,    0,     1,     2,       3,
                                                     16,        480,    640, 65535, 65536, 65537, 1 << 20, kInt32Max};
constexpr std::uint32_t kLargestPlainSide = 1024;
// Small frames: every side from 1 to this, and the sides without pixels.
constexpr std::uint32_t kLargestSmallSide = 64;
constexpr std::array<std::int32_t, 4> kEmptySides = {kInt32Min, -1, 0, 1};

// Speeds as stored settings can give them: the panel's range, 0, negative, and above 1000.
constexpr std::array<std::int16_t, 14> kEdgeSpeeds = {-32768, -1000, -1, 0,   1,    2,    6,
                                                      18,     19,    20, 500, 1000, 1001, 32767};
// What a user can type into the speed box, read as an unsigned number.
constexpr std::array<std::uint32_t, 8> kEdgeSpeedEntries = {0, 1, 6, 19, 20, 1000, 0x7FFFFFFF, 0xFFFFFFFF};

// Over three times a full blob's 12 bytes, so short, exact and oversized lengths all turn up.
constexpr std::size_t kMaxBlobBytes = 40;
constexpr std::size_t kGuardBytes = 16;
constexpr unsigned char kGuardByte = 0xA5;

// As the host's factory makes effects, on the process-wide random source.
FractalEffect* Create(std::uint32_t seed) {
  auto* effect = new (std::nothrow) FractalEffect(seed);
  Require(effect != nullptr, "no effect could be made");
  return effect;
}

// Counterpart of Create: the effect goes through its base class's Destroy with the freeing flag
// instead of a delete here. The pointer is dead afterwards, so the caller must drop or replace it.
void Release(FractalEffect* effect) { static_cast<vek::EffectBase*>(effect)->Destroy(vek::kDestroyFreesMemory); }

std::int32_t FrameSide(FuzzedDataProvider& input, FrameSides sides) {
  if (sides == FrameSides::kSmall) {
    return input.ConsumeBool()
               ? input.PickValueInArray(kEmptySides)
               : static_cast<std::int32_t>(input.ConsumeIntegralInRange<std::uint32_t>(1, kLargestSmallSide));
  }
  switch (input.ConsumeIntegralInRange<unsigned>(0, 2)) {
    case 0:
      return input.PickValueInArray(kEdgeSides);
    case 1:
      return static_cast<std::int32_t>(input.ConsumeIntegralInRange<std::uint32_t>(1, kLargestPlainSide));
    default:
      return ConsumeSigned<std::int32_t>(input);
  }
}

// A blob of any length; the length passed is its size or, now and then, a negative number.
void LoadRawBlob(FractalEffect& effect, FuzzedDataProvider& input) {
  const bool negative = input.ConsumeBool();
  constexpr std::uint32_t kSignBit = 0x80000000;
  // Setting the top bit makes any drawn word negative: 5 becomes 0x80000005, which is -2147483643.
  // The word is drawn even when it goes unused, so the flag does not shift how the rest of the
  // input is read.
  const auto negativeLength = static_cast<std::int32_t>(input.ConsumeIntegral<std::uint32_t>() | kSignBit);
  const std::vector<unsigned char> blob =
      input.ConsumeBytes<unsigned char>(input.ConsumeIntegralInRange<std::size_t>(0, kMaxBlobBytes));
  const StoredSettings before = SavedSettings(effect);
  effect.LoadSettings(blob.data(), negative ? negativeLength : static_cast<std::int32_t>(blob.size()));
  // Only blobs without room for one field have a known outcome here, that nothing changes. A
  // longer partial blob is loaded with no expectation about the result.
  if (negative || blob.size() < static_cast<std::size_t>(vek::kSettingsFieldSize)) {
    Require(SavedSettings(effect) == before, "a blob too short to hold a field changed the settings");
  }
}

// A well-formed blob whose speed is one of the edge speeds (or any 16-bit value).
void LoadSettingsBlob(FractalEffect& effect, FuzzedDataProvider& input) {
  const std::uint32_t enabled = input.ConsumeIntegral<std::uint32_t>();
  const std::uint32_t color = input.ConsumeIntegral<std::uint32_t>();
  const std::int16_t speed =
      input.ConsumeBool() ? input.PickValueInArray(kEdgeSpeeds) : ConsumeSigned<std::int16_t>(input);
  const vek::SettingsBlob blob = vek::EncodeSettings(enabled, color, speed);
  effect.LoadSettings(blob.data(), vek::kSettingsSize);
  // The speed must come back exactly as given, 0 and 1001 included: loading neither clamps nor
  // rejects it. Limits apply in EnterSpeed, and the ban on running at 0 is checked on the built
  // state in RenderFrame.
  Require(SavedSettings(effect) == StoredSettings{enabled, color, speed}, "a full blob was not taken");
}

void RenderFrame(FractalEffect& effect, FuzzedDataProvider& input, FrameSides sides) {
  const std::int32_t width = FrameSide(input, sides);
  const std::int32_t height = FrameSide(input, sides);
  // All of this is read before the call, because drawing may build the state or advance it. The
  // address is kept too, to tell a reused state from a rebuilt one.
  const vek::FractalState* built = effect.BuiltState();
  const bool wasBuilt = built != nullptr;
  const bool enabled = effect.IsEnabled();
  // A state that exists already has its own colour; one built by this frame must take the
  // effect's.
  const std::uint32_t expectedColor = wasBuilt ? built->color : effect.GetColor().Rgb();
  const std::int32_t frameBefore = wasBuilt ? built->frame : 0;
  // Earlier effects and inputs leave their value in this shared variable, so it is noted, not
  // assumed.
  const std::int32_t budgetBefore = vek::sharedDepthBudget;
  // The complement differs from the colour in every bit, so background and drawn pixels cannot be
  // confused: 0x00FF8000 is drawn over 0xFF007FFF.
  GuardedFrame frame(width, height, ~expectedColor);
  Require(effect.RenderFrame(0, 0, frame.Pixels(), 0, width, height) == 0, "RenderFrame returned nonzero");
  Require(frame.GuardsIntact(), "a store landed outside the frame buffer");
  // A disabled effect may have no state at all, so this branch must return before the checks below
  // dereference it.
  if (!enabled) {
    Require(frame.Untouched(), "a disabled effect drew");
    Require((effect.BuiltState() != nullptr) == wasBuilt, "a disabled frame built the state");
    return;
  }
  Require(effect.BuiltState() != nullptr, "an enabled frame left the effect unbuilt");
  Require(!wasBuilt || effect.BuiltState() == built, "the state was built again");
  const vek::FractalState& state = *effect.BuiltState();
  Require(state.color == expectedColor, "the frame changed the state's colour");
  Require(frame.OnlyBackgroundOr(state.color), "a stored pixel does not hold the state's colour");
  // Holds for frames without pixels too: a -1 by 0 frame still sets the state's size.
  Require(state.width == width && state.height == height, "the state's size does not follow the frame");
  Require(state.speed != 0, "the state runs at speed 0");
  Require(state.count >= 2 && state.count <= vek::kMaxTransforms, "the style's count changed");
  // A pass runs only for frames it can draw into; it leaves the budget at the style's depth.
  const bool drawn = frame.PixelCount() > 0 && vek::IsDrawableFrame(width, height);
  Require(vek::sharedDepthBudget == (drawn ? state.depth : budgetBefore), "the depth budget was not restored");
  // After frame 41 the counter may read 42 or start over at 0, but not 41 or 43. A state built by
  // this call has no earlier count to compare with.
  Require(state.frame == 0 || state.frame == frameBefore + 1 || !wasBuilt, "the frame counter skipped");
}

void SaveSettings(FractalEffect& effect) {
  // SaveSettings is given no buffer size, so an overrun shows only in the 16 known bytes behind
  // the blob.
  std::array<unsigned char, vek::kSettingsSize + kGuardBytes> buffer;
  buffer.fill(kGuardByte);
  Require(effect.SaveSettings(buffer.data()) == vek::kSettingsSize, "SaveSettings did not report 12 bytes");
  for (std::size_t i = vek::kSettingsSize; i < buffer.size(); ++i) {
    Require(buffer[i] == kGuardByte, "SaveSettings wrote past its 12 bytes");
  }
  // Loading into a second effect proves that the blob alone carries the settings, and leaves the
  // tested effect as it was.
  FractalEffect* copy = Create(0);
  copy->LoadSettings(buffer.data(), vek::kSettingsSize);
  Require(SavedSettings(*copy) == SavedSettings(effect), "a saved blob did not restore the same settings");
  Release(copy);
}

void EnterSpeed(FractalEffect& effect, FuzzedDataProvider& input) {
  const std::uint32_t entry =
      input.ConsumeBool() ? input.PickValueInArray(kEdgeSpeedEntries) : input.ConsumeIntegral<std::uint32_t>();
  // A refused entry must leave this value alone, even one outside 1..19 that came from a blob,
  // such as 1001.
  const std::int16_t speedBefore = effect.GetSpeed();
  // Entries from 0x80000000 up turn negative and must be refused: 0xFFFFFFFF is -1.
  const auto signedEntry = static_cast<std::int32_t>(entry);
  const bool taken = effect.EnterSpeed(signedEntry);
  Require(taken == (signedEntry >= vek::kMinSpeed && signedEntry <= vek::kMaxSpeed),
          "the speed box took a speed outside 1..19, or refused one inside");
  Require(effect.GetSpeed() == (taken ? signedEntry : speedBefore), "the speed box wrote the wrong speed");
  const vek::FractalState* state = effect.BuiltState();
  // Without a state there is nothing to update. After a refusal the two speeds may rightly differ,
  // since a stored 0 is not what the state runs at.
  Require(state == nullptr || !taken || state->speed == effect.GetSpeed(), "an accepted speed missed the state");
}

void ChooseColor(FractalEffect& effect, FuzzedDataProvider& input) {
  const bool confirmed = input.ConsumeBool();
  const std::uint32_t windowsColor = input.ConsumeIntegral<std::uint32_t>();
  // A cancelled dialog is played as setting the present colour again, which must change nothing.
  effect.SetColor(confirmed ? vek::Color::FromWindowsOrder(windowsColor) : effect.GetColor());
  const vek::FractalState* state = effect.BuiltState();
  // A built state must take the colour at once, not at the next frame; RenderFrame relies on this
  // when it expects the state's own colour.
  Require(state == nullptr || state->color == effect.GetColor().Rgb(), "the chosen colour missed the state");
}

// The description both ways, and the configuration panel of a build without one.
void Describe(FractalEffect& effect) {
  constexpr std::size_t kDescriptionBytes = sizeof vek::kDescription;
  std::array<char, kDescriptionBytes + kGuardBytes> buffer;
  buffer.fill(static_cast<char>(kGuardByte));
  // Passing a buffer selects describe mode: the text is copied into it and no effect is returned,
  // so nothing needs releasing.
  Require(vek::CreateOrDescribe(buffer.data()) == nullptr, "describe mode created an effect");
  Require(std::memcmp(buffer.data(), vek::kDescription, kDescriptionBytes) == 0, "describe mode copied another text");
  for (std::size_t i = kDescriptionBytes; i < buffer.size(); ++i) {
    Require(buffer[i] == static_cast<char>(kGuardByte), "describe mode wrote past the description");
  }
  Require(std::strcmp(effect.GetDescription(), vek::kDescription) == 0, "GetDescription differs");
  Require(effect.OpenConfig(nullptr, nullptr) == nullptr, "a build without a panel opened one");
}

}  // namespace

// The plan must list at least one operation, as the index range ends at size() - 1. An empty input
// still makes and releases one effect.
void RunOperations(FuzzedDataProvider& input, const FuzzPlan& plan) {
  FractalEffect* effect = Create(input.ConsumeIntegral<std::uint32_t>());
  std::size_t frames = 0;
  for (std::size_t step = 0; step < plan.maxOperations && input.remaining_bytes() > 0; ++step) {
    switch (plan.operations[input.ConsumeIntegralInRange<std::size_t>(0, plan.operations.size() - 1)]) {
      case Operation::kLoadRawBlob:
        LoadRawBlob(*effect, input);
        break;
      case Operation::kLoadSettingsBlob:
        LoadSettingsBlob(*effect, input);
        break;
      case Operation::kRenderFrame:
        // A skipped frame draws no sides from the input but still uses up a step. With maxFrames
        // 3, the fourth and later draws do nothing.
        if (frames++ < plan.maxFrames) {
          RenderFrame(*effect, input, plan.sides);
        }
        break;
      case Operation::kSaveSettings:
        SaveSettings(*effect);
        break;
      case Operation::kEnterSpeed:
        EnterSpeed(*effect, input);
        break;
      case Operation::kChooseColor:
        ChooseColor(*effect, input);
        break;
      case Operation::kToggleEnable:
        // Nothing is checked here; the next RenderFrame reads the flag and picks its expectations
        // by it.
        effect->SetEnabled(input.ConsumeBool());
        break;
      case Operation::kRecreate:
        // The old effect goes first, so the loop holds one at a time. The frame count carries on,
        // so a new effect gets no fresh allowance.
        Release(effect);
        effect = Create(input.ConsumeIntegral<std::uint32_t>());
        break;
      case Operation::kDescribe:
        Describe(*effect);
        break;
    }
  }
  Release(effect);
}

}  // namespace vek::fuzzing
