// OBS's module API, for every file of the module. OBS's headers make the SSE intrinsics' names
// aliases of SIMDe's functions (SIMDE_ENABLE_NATIVE_ALIASES), after which the compiler's own
// intrinsics header, which the engine's headers include, no longer compiles; so it comes first.
#pragma once

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

#include <obs-module.h>
