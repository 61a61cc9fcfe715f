// What every fuzz target checks with: a failed check prints what did not hold and aborts, which
// the fuzzer reports as a finding (scripts/fuzz.sh counts the "fuzz check failed:" lines); and
// signed values drawn from the input without the provider's own conversions.
#pragma once

#include <fuzzer/FuzzedDataProvider.h>

#include <cstdio>
#include <cstdlib>
#include <type_traits>

namespace vek::fuzzing {

[[noreturn]] inline void Fail(const char* what) {
  std::fprintf(stderr, "fuzz check failed: %s\n", what);
  std::abort();
}

inline void Require(bool holds, const char* what) {
  if (!holds) Fail(what);
}

// Signed values are drawn as unsigned ones and converted explicitly: the provider's own signed
// conversions would trip the implicit-conversion sanitizer.
template <typename Signed>
Signed ConsumeSigned(FuzzedDataProvider& input) {
  return static_cast<Signed>(input.ConsumeIntegral<std::make_unsigned_t<Signed>>());
}

}  // namespace vek::fuzzing
