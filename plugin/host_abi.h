// Everything the host sees of the plug-in: the one export, the factory it hands out, the effect's
// table of six operations and their calling convention, the texts, and the settings blob's layout.
// A host built with Microsoft's 32-bit compiler is on the other side, so every size and offset it
// relies on is pinned here by a static assertion.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#ifdef _WIN32
#include <windows.h>
#else
// Opaque handles, declared the way the Windows headers declare them.
struct HWND__;
using HWND = HWND__*;
struct HINSTANCE__;
using HINSTANCE = HINSTANCE__*;
#endif

// The host's conventions: effect operations are __thiscall (object in ECX, arguments on the stack,
// popped by the callee); the export and the factory are cdecl (the caller pops).
#if defined(_WIN32) && defined(__i386__)
#define VEK_THISCALL __attribute__((thiscall))
#define VEK_CDECL __attribute__((cdecl))
#else
#define VEK_THISCALL
#define VEK_CDECL
#endif

namespace vek {

// The texts the host reads, in static storage for the library's whole life.
inline constexpr char kUniqueId[] = "vek";
inline constexpr char kDescription[] = "Render APE / vek";
static_assert(sizeof kUniqueId == 4, "the identifier with its zero");
static_assert(sizeof kDescription == 17, "the factory copies exactly 17 bytes into the host's buffer");

// The table the host calls an effect through: exactly six slots, in this order.
enum class EffectSlot : int {
  kDestroy = 0,
  kRenderFrame = 1,
  kOpenConfig = 2,
  kGetDescription = 3,
  kLoadSettings = 4,
  kSaveSettings = 5,
};

// Bit 0 of Destroy's flags: free the object's memory after destroying it.
inline constexpr std::uint32_t kDestroyFreesMemory = 1;

// Slot 0 is the host compiler's deleting destructor: one 32-bit flags argument. GCC gives a
// virtual destructor two slots, so this class declares no virtual destructor; slot 0 is the
// explicit Destroy(flags) and each effect destroys itself there. The virtual operations are
// declared in EffectSlot's order, which the Wine tests check through the raw table.
class EffectBase {
 public:
  // Slot 0, by the host, to release the effect; returns the object's address, as the host's
  // deleting destructor does. The default suits effects that own nothing beyond their memory.
  virtual void* VEK_THISCALL Destroy(std::uint32_t flags);

  // Slot 1, by the host, once per frame with the frame's 32-bit pixels, width x height,
  // row-major. The three ignored arguments are one 32-bit word each. Returns 0.
  virtual std::int32_t VEK_THISCALL RenderFrame(std::uint32_t ignored1, std::uint32_t ignored2, std::uint32_t* frame,
                                                std::uint32_t ignored4, std::int32_t width, std::int32_t height) = 0;

  // Slot 2, by the host, when it wants the configuration panel as a child of `parent`; the host
  // shows, places and destroys it. Returns the panel, or null.
  virtual HWND VEK_THISCALL OpenConfig(HINSTANCE instance, HWND parent);

  // Slot 3, by the host: the description, in static storage.
  virtual const char* VEK_THISCALL GetDescription() = 0;

  // Slot 4, by the host, with the settings blob it stored; `length` may be anything.
  virtual void VEK_THISCALL LoadSettings(const unsigned char* data, std::int32_t length);

  // Slot 5, by the host, with a buffer of at least kSettingsSize bytes; returns the bytes written.
  virtual std::int32_t VEK_THISCALL SaveSettings(unsigned char* buffer);

 protected:
  EffectBase() = default;
  ~EffectBase() = default;
  EffectBase(const EffectBase&) = delete;
  EffectBase& operator=(const EffectBase&) = delete;
};

// The host sees nothing of an effect but its table pointer.
static_assert(sizeof(EffectBase) == sizeof(void*), "EffectBase must hold only the table pointer");

// The factory, cdecl: with a buffer (of at least 17 bytes) it copies the description there and
// returns null; with null it creates an effect, or returns null when that fails.
using EffectFactory = EffectBase*(VEK_CDECL*)(char* description);

// The settings blob the host keeps for an effect: three fields of four bytes, each least
// significant byte first whatever the machine's byte order. No header, no version, no length.
inline constexpr std::int32_t kSettingsFieldSize = 4;
inline constexpr std::int32_t kSettingsEnabledOffset = 0;
inline constexpr std::int32_t kSettingsColorOffset = 4;  // 0x00RRGGBB
inline constexpr std::int32_t kSettingsSpeedOffset = 8;  // the 16-bit speed widened with its sign
inline constexpr std::int32_t kSettingsSize = 12;
static_assert(kSettingsColorOffset == kSettingsEnabledOffset + kSettingsFieldSize);
static_assert(kSettingsSpeedOffset == kSettingsColorOffset + kSettingsFieldSize);
static_assert(kSettingsSize == kSettingsSpeedOffset + kSettingsFieldSize, "the host stores exactly 12 bytes");

using SettingsBlob = std::array<unsigned char, kSettingsSize>;
static_assert(sizeof(SettingsBlob) == static_cast<std::size_t>(kSettingsSize));

}  // namespace vek

// The library's one export, cdecl, by this name: stores the unique identifier and the factory and
// returns 1. Allocates nothing; every call does the same.
extern "C" std::int32_t VEK_CDECL _AVS_APE_RetrFunc(std::uint32_t ignored, const char** uniqueId,
                                                    vek::EffectFactory* factory);
