// What the host calls first: the library's one export, and the factory it hands out.
#pragma once

#include <cstdint>

#include "plugin/effect_base.h"

namespace vek {

inline constexpr char kUniqueId[] = "vek";

// Describe mode (buffer given): copies the description, 17 bytes with its zero, and returns null.
// Create mode (null): a new effect seeded with the calendar time in seconds, or null.
EffectBase* VEK_CDECL CreateOrDescribe(char* description);

// A new effect whose random sequence starts at `seed`, for tools and tests that must reproduce a
// drawing; null when it cannot be allocated.
EffectBase* CreateSeededEffect(std::uint32_t seed);

}  // namespace vek

// The export: stores the unique identifier and the factory, returns 1. Allocates nothing.
extern "C" std::int32_t VEK_CDECL _AVS_APE_RetrFunc(std::uint32_t ignored, const char** uniqueId,
                                                    vek::EffectFactory* factory);
