// The boundary with the host: what a host built with Microsoft's 32-bit compiler sees of an effect.
//
// The host calls every effect through a table of exactly six virtual slots, in this order, each a
// __thiscall member (object in ECX, arguments on the stack, popped by the callee). Slot 0 is that
// compiler's deleting destructor: one 32-bit flags argument whose bit 0 asks for the memory to be
// freed. GCC gives a virtual destructor two slots, so the base class declares no virtual
// destructor; slot 0 is the explicit Destroy(flags) and each effect destroys itself there.
#pragma once

#include <cstdint>

#include "plugin/win_types.h"

#if defined(_WIN32) && defined(__i386__)
#define VEK_THISCALL __attribute__((thiscall))
#define VEK_CDECL __attribute__((cdecl))
#else
#define VEK_THISCALL
#define VEK_CDECL
#endif

namespace vek {

// Bit 0 of Destroy's flags: free the object's memory after destroying it.
inline constexpr std::uint32_t kDestroyFreesMemory = 1;

class EffectBase {
 public:
  // Slot 0. Called by the host to release the effect; returns the object's address, as the
  // host's deleting destructor does. The default suits effects that own nothing beyond their
  // own memory.
  virtual void* VEK_THISCALL Destroy(std::uint32_t flags);

  // Slot 1. Called once per frame with the frame's 32-bit pixels, width x height, row-major.
  // The ignored arguments are one 32-bit word each. Returns 0.
  virtual std::int32_t VEK_THISCALL RenderFrame(std::uint32_t ignored1, std::uint32_t ignored2, std::uint32_t* frame,
                                                std::uint32_t ignored4, std::int32_t width, std::int32_t height) = 0;

  // Slot 2. Called when the host wants the configuration panel, as a child of `parent`; the host
  // shows, places and destroys it. Returns the panel, or null.
  virtual HWND VEK_THISCALL OpenConfig(HINSTANCE instance, HWND parent);

  // Slot 3. The effect's description, in static storage.
  virtual const char* VEK_THISCALL GetDescription() = 0;

  // Slot 4. Called with the settings blob the host stored; `length` may be anything.
  virtual void VEK_THISCALL LoadSettings(const unsigned char* data, std::int32_t length);

  // Slot 5. Called with a buffer of at least 12 bytes; returns the number of bytes written.
  virtual std::int32_t VEK_THISCALL SaveSettings(unsigned char* buffer);

 protected:
  EffectBase() = default;
  ~EffectBase() = default;
  EffectBase(const EffectBase&) = delete;
  EffectBase& operator=(const EffectBase&) = delete;
};

// The host sees nothing of an effect but its table pointer.
static_assert(sizeof(EffectBase) == sizeof(void*), "EffectBase must hold only the vtable pointer");

// The factory: with a buffer (of at least 17 bytes) it copies the description there and returns
// null; with null it creates an effect, or returns null when that fails.
using EffectFactory = EffectBase*(VEK_CDECL*)(char* description);

}  // namespace vek
