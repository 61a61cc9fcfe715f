#include "plugin/effect.h"

#include <new>

#include "engine/morph.h"
#include "engine/random.h"

namespace vek {

FractalState* AllocateState() { return new (std::nothrow) FractalState(); }

StateAllocator stateAllocator = &AllocateState;

FractalEffect::FractalEffect(std::uint32_t seed) { SeedRandom(seed); }

FractalEffect::~FractalEffect() {
  DetachPanels();
  delete state;
}

void* FractalEffect::Destroy(std::uint32_t flags) {
  this->~FractalEffect();
  if ((flags & kDestroyFreesMemory) != 0) {
    ::operator delete(this);
  }
  return this;
}

std::int32_t FractalEffect::RenderFrame(std::uint32_t /*ignored1*/, std::uint32_t /*ignored2*/, std::uint32_t* frame,
                                        std::uint32_t /*ignored4*/, std::int32_t width, std::int32_t height) {
  if (enabled == 0) {
    return 0;
  }
  if (built == 0) {
    BuildState(width, height);
    if (state == nullptr) {
      return 0;
    }
    lastWidth = width;
    lastHeight = height;
  }
  if (width != lastWidth || height != lastHeight) {
    ResizeState(width, height);
    lastWidth = width;
    lastHeight = height;
  }
  InterpolateDrawnSet(*state);
  pass.DrawFrame(*state, frame);
  AdvanceTimeline(*state);
  return 0;
}

const char* FractalEffect::GetDescription() { return kDescription; }

void FractalEffect::BuildState(std::int32_t width, std::int32_t height) {
  state = stateAllocator();
  if (state == nullptr) {
    enabled = 0;
    return;
  }
  FillState(*state, width, height, color, speed);
  built = 1;
}

void FractalEffect::ResizeState(std::int32_t width, std::int32_t height) { SetStateSize(*state, width, height); }

}  // namespace vek
