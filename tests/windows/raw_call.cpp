/*
 * Packs a target, an object pointer and argument words into a struct shared with an assembly
 * routine, runs it, and turns what it left there into a report.
 */
#include "tests/windows/raw_call.h"

#include <vector>

namespace {

// The layout that raw_call.S reads and writes.
struct RawCall {
  const void* target;
  void* thisValue;
  const std::uint32_t* args;
  std::uint32_t count;
  std::uint32_t misalign;
  std::uint32_t result;
  std::uint32_t popped;
  std::uint32_t preserved;
  std::uint32_t framePointer;
};

}  // namespace

extern "C" std::uint32_t vek_RawCall(RawCall* call);

namespace vek::wine {
namespace {

RawCallReport Call(const void* target, void* thisValue, std::initializer_list<std::uint32_t> args,
                   std::uint32_t misalign) {
  const std::vector<std::uint32_t> words(args);
  // Values go in by position, so reordering the struct's fields breaks this line as well as
  // raw_call.S.
  RawCall call{target, thisValue, words.data(), static_cast<std::uint32_t>(words.size()), misalign, 0, 0, 0, 0};
  vek_RawCall(&call);
  return {call.result, call.popped, call.preserved == 1};
}

}  // namespace

RawCallReport CallCdecl(const void* function, std::initializer_list<std::uint32_t> args, std::uint32_t misalign) {
  return Call(function, nullptr, args, misalign);
}

RawCallReport CallSlot(void* object, int slot, std::initializer_list<std::uint32_t> args, std::uint32_t misalign) {
  // The object's first word points to its table of function pointers; `slot` counts from 0 and
  // must lie within that table.
  const void* const* table = *static_cast<const void* const* const*>(object);
  return Call(table[slot], object, args, misalign);
}

}  // namespace vek::wine
