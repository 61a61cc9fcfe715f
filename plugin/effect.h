// The fractal effect: what the host creates through the factory and calls once per frame.
#pragma once

#include <cstdint>

#include "engine/fractal_state.h"
#include "engine/rasteriser.h"
#include "plugin/effect_base.h"

namespace vek {

inline constexpr char kDescription[] = "Render APE / vek";

// A new effect draws, in white, until stored settings or the panel say otherwise.
inline constexpr std::uint32_t kDefaultEnabled = 1;
inline constexpr std::uint32_t kDefaultColor = 0x00FFFFFF;

// Allocates a zeroed state without throwing; null when memory is exhausted. BuildState allocates
// through `stateAllocator`, which tests point at a failing allocator to drive that path.
FractalState* AllocateState();
using StateAllocator = FractalState* (*)();
extern StateAllocator stateAllocator;

class FractalEffect final : public EffectBase {
 public:
  // Restarts the process-wide random sequence at `seed`; the host's factory passes the time.
  explicit FractalEffect(std::uint32_t seed);

  void* VEK_THISCALL Destroy(std::uint32_t flags) override;
  std::int32_t VEK_THISCALL RenderFrame(std::uint32_t ignored1, std::uint32_t ignored2, std::uint32_t* frame,
                                        std::uint32_t ignored4, std::int32_t width, std::int32_t height) override;
  HWND VEK_THISCALL OpenConfig(HINSTANCE instance, HWND parent) override;
  const char* VEK_THISCALL GetDescription() override;
  void VEK_THISCALL LoadSettings(const unsigned char* data, std::int32_t length) override;
  std::int32_t VEK_THISCALL SaveSettings(unsigned char* buffer) override;

  FractalState* state = nullptr;  // owned; null until the first enabled frame builds it
  DrawPass pass;                  // drawState, halfX and halfY of the current drawing pass
  std::int32_t lastWidth = 0;     // the size the state's size fields were last set for
  std::int32_t lastHeight = 0;
  std::uint32_t enabled = kDefaultEnabled;  // nonzero: draw
  std::uint32_t built = 0;                  // 1 once the state is filled, for the rest of the effect's life
  std::uint32_t color = kDefaultColor;      // 0x00RRGGBB
  std::int16_t speed = kDefaultSpeed;

 private:
  ~FractalEffect();

  // Makes every open panel let go of this effect if it acts on it; defined with the panel (ui/),
  // so that the boundary needs nothing of the platform's user interface.
  void DetachPanels();

  // Allocates and fills the state for this frame, or switches the effect off when that fails.
  void BuildState(std::int32_t width, std::int32_t height);
  void ResizeState(std::int32_t width, std::int32_t height);
};

}  // namespace vek
