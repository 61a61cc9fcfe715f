// The modules of this build, loaded once per test program; their paths come from the program's
// build (VEK_SOURCE_MODULE and VEK_FILTER_MODULE).
#pragma once

#include "tests/frei0r/frei0r_host.h"

namespace vek::frei0r::testing {

inline const Module& SourceModule() {
  static const Module module(VEK_SOURCE_MODULE);
  return module;
}

inline const Module& FilterModule() {
  static const Module module(VEK_FILTER_MODULE);
  return module;
}

}  // namespace vek::frei0r::testing
