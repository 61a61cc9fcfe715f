// No exception leaves a callback of the module: what would throw gives the callback's fallback.
#include "tools/obs/guarded.h"

#include <new>
#include <stdexcept>

#include <gtest/gtest.h>

namespace vek::obs {
namespace {

TEST(Guarded, ACallThatThrowsGivesNothingAndAValueComesThrough) {
  EXPECT_EQ(Guarded("value", [] { return 7u; }), 7u);
  EXPECT_EQ(Guarded("memory", []() -> unsigned { throw std::bad_alloc(); }), 0u);
  EXPECT_EQ(Guarded("pointer", []() -> int* { throw std::runtime_error("no thread"); }), nullptr);
  EXPECT_NO_THROW(Guarded("void", [] { throw 1; }));
  bool ran = false;
  Guarded("void", [&] { ran = true; });
  EXPECT_TRUE(ran);
}

}  // namespace
}  // namespace vek::obs
