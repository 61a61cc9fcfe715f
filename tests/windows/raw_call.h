// Calls into vek.ape exactly as a host built with Microsoft's 32-bit compiler does: arguments as
// 32-bit words on the stack, the object of a __thiscall in ECX, with the stack aligned only to 4
// bytes if asked, and a report of what the callee did to the stack and to the registers it must
// keep. Nothing here relies on the compiler's own idea of these conventions.
#pragma once

#include <cstdint>
#include <initializer_list>

namespace vek::wine {

struct RawCallReport {
  std::uint32_t result = 0;  // EAX
  std::uint32_t popped = 0;  // bytes of arguments the callee removed from the stack
  bool preserved = false;    // EBX, ESI, EDI and EBP came back unchanged
};

// ESP modulo 16 at the call instruction; Microsoft's compiler guarantees only a multiple of 4.
inline constexpr std::uint32_t kStackMisalignments[] = {0, 4, 8, 12};
inline constexpr std::uint32_t kWordSize = 4;

// A cdecl call: the callee must leave the arguments on the stack (popped 0).
RawCallReport CallCdecl(const void* function, std::initializer_list<std::uint32_t> args, std::uint32_t misalign = 0);

// A __thiscall through slot `slot` of the object's table: the callee must pop every argument.
RawCallReport CallSlot(void* object, int slot, std::initializer_list<std::uint32_t> args, std::uint32_t misalign = 0);

// Pointers and handles as the 32-bit words the host pushes.
template <typename T>
std::uint32_t Word(T* pointer) {
  return static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(pointer));
}
template <typename T>
T* FromWord(std::uint32_t word) {
  return reinterpret_cast<T*>(static_cast<std::uintptr_t>(word));
}

}  // namespace vek::wine
