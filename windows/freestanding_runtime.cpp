// The few pieces of the C++ runtime that the plug-in uses, on the system's C library (msvcrt).
//
// vek.ape links no C++ runtime, no start-up code and no exception machinery: a user has none of
// the compiler's DLLs, and the host must run none of the plug-in's code when it loads or unloads
// it. The plug-in allocates only with the non-throwing form of new. The throwing form needs the
// exception machinery, whose unwinder is not linked, so code that needs it fails to link.
#include <cstdlib>
#include <new>

void* operator new(std::size_t size, const std::nothrow_t& /*tag*/) noexcept { return std::malloc(size); }

void operator delete(void* memory) noexcept { std::free(memory); }

void operator delete(void* memory, std::size_t /*size*/) noexcept { std::free(memory); }

// A pure virtual operation reached through a half-built object; no effect ever does this.
extern "C" void __cxa_pure_virtual() { std::abort(); }
