#include "plugin/effect.h"

#include <cstring>
#include <ctime>
#include <new>

#include "engine/frame_cycle.h"
#include "plugin/settings.h"

namespace vek {
namespace {

// The one random source of the host's process: reseeded by every effect the host creates and
// drawn from by every such effect's build and rollovers.
constinit RandomSource processRandom;

}  // namespace

std::int32_t sharedDepthBudget = 0;
FractalEffect* dialogEffect = nullptr;
PanelOpener panelOpener = nullptr;

FractalEffect::FractalEffect(std::uint32_t seed) : pass(sharedDepthBudget), random(&processRandom) {
  processRandom.Seed(seed);
}

FractalEffect::FractalEffect(RandomSource& ownRandom) : pass(ownBudget), random(&ownRandom) {}

FractalEffect::~FractalEffect() {
  if (dialogEffect == this) {
    dialogEffect = nullptr;
  }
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
  if (PrepareFrame(width, height)) {
    RunFrame(*state, pass, frame, *random);
  }
  return 0;
}

PixelBounds FractalEffect::RenderBoundedFrame(std::uint32_t* frame, std::int32_t width, std::int32_t height) {
  return PrepareFrame(width, height) ? RunBoundedFrame(*state, pass, frame, *random) : PixelBounds{};
}

bool FractalEffect::PrepareFrame(std::int32_t width, std::int32_t height) {
  if (enabled == 0) {
    return false;
  }
  if (built == 0) {
    BuildState(width, height);
    if (state == nullptr) {
      return false;
    }
    lastWidth = width;
    lastHeight = height;
  }
  if (width != lastWidth || height != lastHeight) {
    ResizeState(width, height);
    lastWidth = width;
    lastHeight = height;
  }
  return true;
}

HWND FractalEffect::OpenConfig(HINSTANCE instance, HWND parent) {
  // First, because the panel reads dialogEffect while it is being created.
  dialogEffect = this;
  return panelOpener != nullptr ? panelOpener(instance, parent) : nullptr;
}

const char* FractalEffect::GetDescription() { return kDescription; }

void FractalEffect::SetColor(Color newColor) {
  color = newColor.Rgb();
  if (built != 0) {
    state->color = color;
  }
}

bool FractalEffect::EnterSpeed(std::int32_t entered) {
  if (!IsAcceptedSpeed(entered)) {
    return false;
  }
  speed = static_cast<Speed>(entered);
  if (built != 0) {
    state->speed = speed;
  }
  return true;
}

std::int32_t FractalEffect::SaveSettings(unsigned char* buffer) {
  if (buffer == nullptr) {
    return 0;
  }
  const SettingsBlob blob = EncodeSettings(enabled, color, speed);
  std::memcpy(buffer, blob.data(), blob.size());
  return kSettingsSize;
}

// Touches only the effect's own fields: once the state is built, a loaded colour or speed reaches
// the drawing only through the panel.
void FractalEffect::LoadSettings(const unsigned char* data, std::int32_t length) {
  // Each field is taken only when all four of its bytes are there; a missing field keeps its value.
  // A null blob holds no bytes, whatever its length says.
  if (data == nullptr) {
    return;
  }
  std::int32_t position = 0;
  if (length - position >= kSettingsFieldSize) {
    enabled = ReadLittleEndian32(data + position);
    position += kSettingsFieldSize;
  }
  if (length - position >= kSettingsFieldSize) {
    color = ReadLittleEndian32(data + position);
    position += kSettingsFieldSize;
  }
  if (length - position >= kSettingsFieldSize) {
    // Only the low 16 bits count; bytes 10 and 11 are ignored.
    speed = static_cast<std::int16_t>(ReadLittleEndian32(data + position));
  }
}

void FractalEffect::BuildState(std::int32_t width, std::int32_t height) {
  state = new (std::nothrow) FractalState();
  if (state == nullptr) {
    enabled = 0;
    return;
  }
  FillState(*state, width, height, color, speed, *random);
  built = 1;
}

void FractalEffect::ResizeState(std::int32_t width, std::int32_t height) { SetStateSize(*state, width, height); }

EffectPtr MakeEffect(RandomSource& random) { return EffectPtr(new (std::nothrow) FractalEffect(random)); }

EffectBase* CreateOrDescribe(char* description) {
  if (description != nullptr) {
    std::memcpy(description, kDescription, sizeof kDescription);
    return nullptr;
  }
  // The seed is the time in seconds truncated to 32 bits, as srand(time(0)) takes it.
  return new (std::nothrow) FractalEffect(static_cast<std::uint32_t>(std::time(nullptr)));
}

}  // namespace vek
