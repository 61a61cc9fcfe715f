// The fractal effect: what the host creates through the factory and calls once per frame, and the
// control surface through which the panel and every other front end change it.
#pragma once

#include <cstdint>
#include <memory>

#include "engine/fractal_state.h"
#include "engine/random.h"
#include "engine/rasteriser.h"
#include "engine/speed.h"
#include "plugin/color.h"
#include "plugin/host_abi.h"

namespace vek {

// A new effect draws, in white, until stored settings or the panel say otherwise.
inline constexpr std::uint32_t kDefaultEnabled = 1;
inline constexpr Color kDefaultColor = Color::FromRgb(0x00FFFFFF);

// The recursion budget that every effect the host creates shares with the others, as they all
// draw on the host's one rendering thread: set to the style's depth at the start of every pass of
// any of them, and back at it after. Effects on a caller's own random source have their own.
extern std::int32_t sharedDepthBudget;

class FractalEffect final : public EffectBase {
 public:
  // Restarts the process-wide random source at `seed` and draws from it, with the shared budget,
  // as every effect the host creates does (the factory passes the time). [host thread]
  explicit FractalEffect(std::uint32_t seed);
  // Draws from the caller's own source, which must outlive the effect, with a budget of its own:
  // effects made so may run on different threads at once. [one thread per effect]
  explicit FractalEffect(RandomSource& ownRandom);
  FractalEffect(const FractalEffect&) = delete;
  FractalEffect& operator=(const FractalEffect&) = delete;

  void* VEK_THISCALL Destroy(std::uint32_t flags) override;
  std::int32_t VEK_THISCALL RenderFrame(std::uint32_t ignored1, std::uint32_t ignored2, std::uint32_t* frame,
                                        std::uint32_t ignored4, std::int32_t width, std::int32_t height) override;
  HWND VEK_THISCALL OpenConfig(HINSTANCE instance, HWND parent) override;
  const char* VEK_THISCALL GetDescription() override;
  void VEK_THISCALL LoadSettings(const unsigned char* data, std::int32_t length) override;
  std::int32_t VEK_THISCALL SaveSettings(unsigned char* buffer) override;

  // RenderFrame's frame, for the hosts of the host layer, with the rectangle of every pixel it
  // stored (empty when it drew nothing), so that they need not look for what changed.
  PixelBounds RenderBoundedFrame(std::uint32_t* frame, std::int32_t width, std::int32_t height);

  // The control surface, as the panel's controls act. Each write is one store of a whole field;
  // once the state is built, colour and speed are mirrored into it so the next frame follows.
  bool IsEnabled() const { return enabled != 0; }
  void SetEnabled(bool on) { enabled = on ? 1 : 0; }
  Color GetColor() const { return Color::FromRgb(color); }
  // The effect's colour and, once built, the state's.
  void SetColor(Color newColor);
  Speed GetSpeed() const { return speed; }
  // An entered speed: 1 to 19 becomes the effect's speed and, once built, the state's; anything
  // else is ignored. Returns whether it was taken.
  bool EnterSpeed(std::int32_t entered);

  // The fractal state the next frame draws and morphs, read only; null until the first enabled
  // frame builds it (it is then built for the rest of the effect's life).
  const FractalState* BuiltState() const { return state; }

 private:
  ~FractalEffect();

  // Whether a frame of this size is drawn, the state built or resized for it first.
  bool PrepareFrame(std::int32_t width, std::int32_t height);
  // Allocates and fills the state for this frame, or switches the effect off when that fails.
  void BuildState(std::int32_t width, std::int32_t height);
  void ResizeState(std::int32_t width, std::int32_t height);

  // The host sees only the table pointer of EffectBase: the order of these fields is free.
  FractalState* state = nullptr;  // owned; null until the first enabled frame builds it
  std::int32_t ownBudget = 0;     // the budget of an effect on its own random source
  DrawPass pass;                  // drawState, halfX and halfY of the current drawing pass
  std::int32_t lastWidth = 0;     // the size the state's size fields were last set for
  std::int32_t lastHeight = 0;
  std::uint32_t enabled = kDefaultEnabled;    // nonzero: draw
  std::uint32_t built = 0;                    // 1 once the state is filled, for the rest of the effect's life
  std::uint32_t color = kDefaultColor.Rgb();  // 0x00RRGGBB
  Speed speed = kDefaultSpeed;
  RandomSource* random;  // what the build and the morph's rollovers draw from; never owned
};

// The effect every open panel acts on: the one whose panel was opened last. Null at load, set by
// every OpenConfig, and cleared when that effect is destroyed; panels do nothing while it is null.
extern FractalEffect* dialogEffect;

// What OpenConfig calls to create the panel once it has set dialogEffect; null where the build has
// no panel, and OpenConfig then returns null. The panel installs itself here, so that the effect
// needs nothing of the platform's user interface.
using PanelOpener = HWND (*)(HINSTANCE instance, HWND parent);
extern PanelOpener panelOpener;

// An effect for tools and tests, released through Destroy as the host releases it.
struct EffectDestroyer {
  void operator()(FractalEffect* effect) const { effect->Destroy(kDestroyFreesMemory); }
};
using EffectPtr = std::unique_ptr<FractalEffect, EffectDestroyer>;
// Null when memory is short. `random` must outlive the effect.
EffectPtr MakeEffect(RandomSource& random);

// The factory the export hands out, cdecl. Describe mode (buffer given): copies the description,
// 17 bytes with its zero, and returns null. Create mode (null): a new effect on the process-wide
// random source, seeded with the calendar time in seconds, or null.
EffectBase* VEK_CDECL CreateOrDescribe(char* description);

}  // namespace vek
