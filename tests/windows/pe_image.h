// What a loaded module's PE headers say: its export table, its imports and its entry point, read
// from the image in memory, and the one change a test host makes to it (an import redirected).
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

namespace vek::wine {

struct ExportTable {
  std::string libraryName;  // the name the table gives the library
  std::uint32_t functionCount = 0;
  std::vector<std::string> names;
};

struct Import {
  std::string library;
  std::string function;  // empty for an import by ordinal
};

ExportTable ReadExports(HMODULE module);
std::vector<Import> ReadImports(HMODULE module);
std::uint32_t EntryPointOffset(HMODULE module);
std::uint32_t ThreadLocalStorageSize(HMODULE module);

// Points the module's import of `function` from `library` at `replacement`, as if the library
// exported it; returns the address it replaced, or null when the module imports no such function.
const void* RedirectImport(HMODULE module, const char* library, const char* function, const void* replacement);

}  // namespace vek::wine
