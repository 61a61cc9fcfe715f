#include "tests/support/failing_allocation.h"

#include <new>

namespace vek::testing {
namespace {

thread_local bool failing = false;

}  // namespace

FailingAllocations::FailingAllocations() : wasFailing_(failing) { failing = true; }

FailingAllocations::~FailingAllocations() { failing = wasFailing_; }

}  // namespace vek::testing

// As the library's own: the plain operator new, with exhaustion reported as null; and null at
// once while allocations are made to fail.
void* operator new(std::size_t size, const std::nothrow_t& /*tag*/) noexcept {
  if (vek::testing::failing) return nullptr;
  try {
    return ::operator new(size);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}
