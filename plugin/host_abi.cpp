/*
 * Default answers for the four table slots an effect may leave alone: no panel, no settings, and a
 * release that runs no destructor.
 */
#include "plugin/host_abi.h"

#include <new>

namespace vek {

void* EffectBase::Destroy(std::uint32_t flags) {
  if ((flags & kDestroyFreesMemory) != 0) {
    ::operator delete(this);
  }
  return this;
}

HWND EffectBase::OpenConfig(HINSTANCE /*instance*/, HWND /*parent*/) { return nullptr; }

void EffectBase::LoadSettings(const unsigned char* /*data*/, std::int32_t /*length*/) {}

std::int32_t EffectBase::SaveSettings(unsigned char* /*buffer*/) { return 0; }

}  // namespace vek
