// The built vek.ape's version resource, read back from the file as Windows' file properties read
// it: GetFileVersionInfoA for the block, VerQueryValueA for the fixed numbers, the translation and
// the strings of that translation.
#include <windows.h>

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <string>
#include <vector>

#include "tests/windows/plugin_module.h"

namespace vek::wine {
namespace {

// The version block of the file that the loaded plug-in came from.
std::vector<BYTE> ReadVersionBlock() {
  PluginModule plugin;
  std::array<char, MAX_PATH> path{};
  const DWORD length = GetModuleFileNameA(plugin.Handle(), path.data(), static_cast<DWORD>(path.size()));
  EXPECT_GT(length, 0u);
  DWORD ignored = 0;
  const DWORD size = GetFileVersionInfoSizeA(path.data(), &ignored);
  EXPECT_GT(size, 0u) << path.data() << " has no version resource (error " << GetLastError() << ")";
  std::vector<BYTE> block(size);
  if (size > 0) {
    EXPECT_TRUE(GetFileVersionInfoA(path.data(), 0, size, block.data())) << "error " << GetLastError();
  }
  return block;
}

// The value under `key` in the block, with its size in characters (strings) or bytes (binary
// values), or null when the block has no such value.
const void* Query(std::vector<BYTE>& block, const std::string& key, UINT* size) {
  void* value = nullptr;
  *size = 0;
  if (block.empty() || !VerQueryValueA(block.data(), key.c_str(), &value, size)) return nullptr;
  return value;
}

TEST(VersionResource, FixedPartGivesTheProjectsVersionForAReleasedDll) {
  std::vector<BYTE> block = ReadVersionBlock();
  UINT size = 0;
  const auto* fixed = static_cast<const VS_FIXEDFILEINFO*>(Query(block, "\\", &size));
  ASSERT_NE(fixed, nullptr);
  ASSERT_EQ(size, sizeof(VS_FIXEDFILEINFO));
  EXPECT_EQ(fixed->dwSignature, 0xFEEF04BDu);
  const DWORD versionHigh = MAKELONG(VEK_VERSION_MINOR, VEK_VERSION_MAJOR);
  const DWORD versionLow = MAKELONG(0, VEK_VERSION_PATCH);
  EXPECT_EQ(fixed->dwFileVersionMS, versionHigh);
  EXPECT_EQ(fixed->dwFileVersionLS, versionLow);
  EXPECT_EQ(fixed->dwProductVersionMS, versionHigh);
  EXPECT_EQ(fixed->dwProductVersionLS, versionLow);
  EXPECT_EQ(fixed->dwFileFlags & fixed->dwFileFlagsMask, 0u) << "marked debug, pre-release, patched or private";
  EXPECT_EQ(fixed->dwFileOS, static_cast<DWORD>(VOS_NT_WINDOWS32));
  EXPECT_EQ(fixed->dwFileType, static_cast<DWORD>(VFT_DLL));
}

struct Translation {
  WORD language;
  WORD codePage;
};

TEST(VersionResource, HasOneTranslationEnglishUnitedStatesInUnicode) {
  std::vector<BYTE> block = ReadVersionBlock();
  UINT size = 0;
  const auto* translations = static_cast<const Translation*>(Query(block, "\\VarFileInfo\\Translation", &size));
  ASSERT_NE(translations, nullptr);
  ASSERT_EQ(size, sizeof(Translation));
  EXPECT_EQ(translations[0].language, MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US));
  EXPECT_EQ(translations[0].codePage, 1200);  // UTF-16
}

TEST(VersionResource, StringsThatFilePropertiesShow) {
  std::vector<BYTE> block = ReadVersionBlock();
  UINT size = 0;
  const auto* translation = static_cast<const Translation*>(Query(block, "\\VarFileInfo\\Translation", &size));
  ASSERT_NE(translation, nullptr);
  // The strings of the file's own translation, found as Windows finds them.
  std::array<char, 64> table{};
  std::snprintf(table.data(), table.size(), "\\StringFileInfo\\%04x%04x\\", translation->language,
                translation->codePage);

  const struct {
    const char* name;
    std::string expected;
  } cases[] = {
      {"FileDescription", "vek, a morphing fractal effect for AVS"},
      {"FileVersion", VEK_VERSION},
      {"ProductName", "vek"},
      {"ProductVersion", VEK_VERSION},
      {"LegalCopyright", VEK_COPYRIGHT},
      {"OriginalFilename", "vek.ape"},
      {"InternalName", "vek"},
      {"CompanyName", VEK_COPYRIGHT_HOLDERS},
  };
  for (const auto& item : cases) {
    const auto* text = static_cast<const char*>(Query(block, table.data() + std::string(item.name), &size));
    ASSERT_NE(text, nullptr) << item.name << " is missing";
    // The size counts the terminating zero.
    EXPECT_EQ(std::string(text, size > 0 ? size - 1 : 0), item.expected) << item.name;
  }
}

}  // namespace
}  // namespace vek::wine
