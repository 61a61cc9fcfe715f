/*
 * Reads a 32-bit PE image as the loader has mapped it. The module handle is the image's base
 * address, so the offsets in its headers are added to it directly, with no translation through the
 * section table. The export, import and TLS queries start from the data directories. One import
 * walk serves both listing and redirecting, and only redirecting writes to the image.
 */
#include "tests/windows/pe_image.h"

#include <cstring>

namespace vek::wine {
namespace {

const unsigned char* Base(HMODULE module) { return reinterpret_cast<const unsigned char*>(module); }

const IMAGE_NT_HEADERS32& Headers(HMODULE module) {
  const auto& dos = *reinterpret_cast<const IMAGE_DOS_HEADER*>(Base(module));
  return *reinterpret_cast<const IMAGE_NT_HEADERS32*>(Base(module) + dos.e_lfanew);
}

const IMAGE_DATA_DIRECTORY& Directory(HMODULE module, int entry) {
  return Headers(module).OptionalHeader.DataDirectory[entry];
}

template <typename T>
T* At(HMODULE module, std::uint32_t offset) {
  return reinterpret_cast<T*>(const_cast<unsigned char*>(Base(module)) + offset);
}

// Calls visit(library, function, address slot) for every import by name.
template <typename Visit>
void ForEachImport(HMODULE module, Visit visit) {
  const IMAGE_DATA_DIRECTORY& directory = Directory(module, IMAGE_DIRECTORY_ENTRY_IMPORT);
  if (directory.VirtualAddress == 0) return;
  for (const auto* descriptor = At<const IMAGE_IMPORT_DESCRIPTOR>(module, directory.VirtualAddress);
       descriptor->Name != 0; ++descriptor) {
    const char* library = At<const char>(module, descriptor->Name);
    // The loader overwrites the FirstThunk array with resolved addresses, so names come from
    // OriginalFirstThunk; FirstThunk stands in when an image has no separate list. Entry i of both
    // arrays belongs to the same function.
    const auto* names = At<const IMAGE_THUNK_DATA32>(
        module, descriptor->OriginalFirstThunk != 0 ? descriptor->OriginalFirstThunk : descriptor->FirstThunk);
    auto* addresses = At<IMAGE_THUNK_DATA32>(module, descriptor->FirstThunk);
    for (std::size_t i = 0; names[i].u1.AddressOfData != 0; ++i) {
      // With the top bit set the entry holds an ordinal, not an offset, so it must not be followed
      // to a name.
      const bool byOrdinal = (names[i].u1.Ordinal & IMAGE_ORDINAL_FLAG32) != 0;
      const char* function = byOrdinal ? "" : At<const IMAGE_IMPORT_BY_NAME>(module, names[i].u1.AddressOfData)->Name;
      visit(library, function, addresses[i]);
    }
  }
}

}  // namespace

ExportTable ReadExports(HMODULE module) {
  ExportTable table;
  const IMAGE_DATA_DIRECTORY& directory = Directory(module, IMAGE_DIRECTORY_ENTRY_EXPORT);
  if (directory.VirtualAddress == 0) return table;
  const auto& exports = *At<const IMAGE_EXPORT_DIRECTORY>(module, directory.VirtualAddress);
  table.libraryName = At<const char>(module, exports.Name);
  table.functionCount = exports.NumberOfFunctions;
  const auto* names = At<const DWORD>(module, exports.AddressOfNames);
  for (DWORD i = 0; i < exports.NumberOfNames; ++i) {
    table.names.emplace_back(At<const char>(module, names[i]));
  }
  return table;
}

std::vector<Import> ReadImports(HMODULE module) {
  std::vector<Import> imports;
  ForEachImport(module, [&](const char* library, const char* function, IMAGE_THUNK_DATA32&) {
    imports.push_back({library, function});
  });
  return imports;
}

std::uint32_t EntryPointOffset(HMODULE module) { return Headers(module).OptionalHeader.AddressOfEntryPoint; }

std::uint32_t ThreadLocalStorageSize(HMODULE module) { return Directory(module, IMAGE_DIRECTORY_ENTRY_TLS).Size; }

const void* RedirectImport(HMODULE module, const char* library, const char* function, const void* replacement) {
  const void* replaced = nullptr;
  ForEachImport(module, [&](const char* importLibrary, const char* importFunction, IMAGE_THUNK_DATA32& address) {
    // Only the first match is changed. Library names compare without regard to case, function
    // names exactly.
    if (replaced != nullptr || _stricmp(importLibrary, library) != 0 || std::strcmp(importFunction, function) != 0) {
      return;
    }
    // The slot may lie in a read-only page, so it is made writable for the exchange and then given
    // its old protection back. The old address is saved before the new one overwrites it, because
    // the caller gets it as the result.
    DWORD protection = 0;
    VirtualProtect(&address, sizeof address, PAGE_READWRITE, &protection);
    replaced = reinterpret_cast<const void*>(static_cast<std::uintptr_t>(address.u1.Function));
    address.u1.Function = static_cast<DWORD>(reinterpret_cast<std::uintptr_t>(replacement));
    VirtualProtect(&address, sizeof address, protection, &protection);
  });
  return replaced;
}

}  // namespace vek::wine
