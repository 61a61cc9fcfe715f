// Allocations that fail on demand: while a FailingAllocations is alive, every `new (std::nothrow)`
// on its thread returns null, as it does when memory is exhausted. A test binary that uses it
// replaces the nothrow operator new; under valgrind, run it with
// --soname-synonyms=somalloc=nouserintercepts so that the replacement stays in place.
#pragma once

namespace vek::testing {

class FailingAllocations {
 public:
  FailingAllocations();
  ~FailingAllocations();
  FailingAllocations(const FailingAllocations&) = delete;
  FailingAllocations& operator=(const FailingAllocations&) = delete;

 private:
  bool wasFailing_;
};

}  // namespace vek::testing
