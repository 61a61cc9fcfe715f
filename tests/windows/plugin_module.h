// vek.ape as a host built with Microsoft's compiler uses it: loaded with LoadLibraryA, its export
// found with GetProcAddress, and every call made through raw_call with that compiler's
// conventions, which each call checks (cdecl leaves its arguments, __thiscall pops them all, the
// kept registers come back). The calls cycle through every stack alignment the host may give.
#pragma once

#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>

#include "plugin/host_abi.h"

namespace vek::wine {

// The host's table of effect operations, as the plug-in's ABI header orders it; these tests check
// that order in the built file, call by call.
using Slot = vek::EffectSlot;
inline constexpr std::uint32_t kFreeMemory = vek::kDestroyFreesMemory;

// The words the host passes in the arguments the plug-in ignores.
inline constexpr std::uint32_t kIgnoredWord = 0xC0FFEE00;

inline constexpr std::size_t kDescriptionSize = sizeof vek::kDescription;

class PluginModule {
 public:
  // Loads vek.ape, or the build of it that the environment variable VEK_APE names (vek_sse2.ape),
  // from the directory of the running program; the test fails when that fails.
  PluginModule();
  ~PluginModule();
  PluginModule(const PluginModule&) = delete;
  PluginModule& operator=(const PluginModule&) = delete;

  // The file loaded: vek.ape or the one VEK_APE names.
  static std::string FileName();

  HMODULE Handle() const { return module_; }
  HINSTANCE Instance() const { return reinterpret_cast<HINSTANCE>(module_); }

  struct Entry {
    std::int32_t result = 0;
    const char* uniqueId = nullptr;
    const void* factory = nullptr;
  };
  // _AVS_APE_RetrFunc, found by name.
  Entry CallEntry() const;

  // The factory in describe mode (buffer given) and in create mode; each returns what it returned.
  void* Describe(char* buffer) const;
  void* Create() const;

  // From now on the plug-in's calls of time() answer `seconds`: its import is redirected, so that
  // construction seeds the random sequence with a chosen value.
  void FixTime(std::int32_t seconds);

 private:
  HMODULE module_ = nullptr;
  bool timeRedirected_ = false;
};

// One effect created by the factory, released through slot 0 with flags 1 unless a test did.
class LoadedEffect {
 public:
  explicit LoadedEffect(void* object) : object_(object) {}
  ~LoadedEffect();
  LoadedEffect(const LoadedEffect&) = delete;
  LoadedEffect& operator=(const LoadedEffect&) = delete;

  void* Object() const { return object_; }

  void* Destroy();
  std::int32_t RenderFrame(std::uint32_t* frame, std::int32_t width, std::int32_t height);
  HWND OpenConfig(HINSTANCE instance, HWND parent);
  const char* GetDescription();
  void LoadSettings(const unsigned char* data, std::int32_t length);
  std::int32_t SaveSettings(unsigned char* buffer);

  // The three settings as SaveSettings reports them.
  struct Settings {
    std::uint32_t enabled;
    std::uint32_t color;
    std::int32_t speed;
  };
  Settings Saved();
  // Loads a 12-byte blob holding these values.
  void Load(const Settings& settings);

 private:
  std::uint32_t Call(Slot slot, std::initializer_list<std::uint32_t> args);
  void* object_;
};

}  // namespace vek::wine
