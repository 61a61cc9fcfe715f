#include "plugin/entry.h"

#include <cstring>
#include <ctime>
#include <new>

#include "plugin/effect.h"

namespace vek {

EffectBase* CreateOrDescribe(char* description) {
  if (description != nullptr) {
    std::memcpy(description, kDescription, sizeof kDescription);
    return nullptr;
  }
  // The seed is the time in seconds truncated to 32 bits, as srand(time(0)) takes it.
  return CreateSeededEffect(static_cast<std::uint32_t>(std::time(nullptr)));
}

EffectBase* CreateSeededEffect(std::uint32_t seed) { return new (std::nothrow) FractalEffect(seed); }

}  // namespace vek

extern "C" std::int32_t _AVS_APE_RetrFunc(std::uint32_t /*ignored*/, const char** uniqueId,
                                          vek::EffectFactory* factory) {
  *uniqueId = vek::kUniqueId;
  *factory = &vek::CreateOrDescribe;
  return 1;
}
