/*
 * Loads the plug-in from beside the test program and drives it by raw calls, checking the calling
 * convention on each one. PluginModule finds the export, gets the factory from it and has the
 * factory create an object; LoadedEffect owns the object handed to it, sends its operations
 * through one slot call and destroys it at the end. The module must outlive its effects, because
 * their code lies in it. The fixed time and the alignment counter are shared by the whole process.
 */
#include "tests/windows/plugin_module.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

#include "tests/windows/pe_image.h"
#include "tests/windows/raw_call.h"

namespace vek::wine {
namespace {

constexpr char kPluginFile[] = "vek.ape";
// Names another build of the plug-in beside the tests, to load instead (vek_sse2.ape).
constexpr char kPluginFileVariable[] = "VEK_APE";
constexpr char kEntryName[] = "_AVS_APE_RetrFunc";
constexpr std::size_t kSettingsSize = 12;

std::int32_t fixedTime = 0;

// Replaces msvcrt's 32-bit time() inside the plug-in.
extern "C" std::int32_t __cdecl FixedTime(std::int32_t* out) {
  if (out != nullptr) *out = fixedTime;
  return fixedTime;
}

std::string PluginPath() {
  std::array<char, MAX_PATH> path{};
  const DWORD length = GetModuleFileNameA(nullptr, path.data(), static_cast<DWORD>(path.size()));
  std::string directory(path.data(), length);
  directory.erase(directory.find_last_of("\\/") + 1);
  return directory + PluginModule::FileName();
}

// The next stack alignment, so that a run of calls meets every one the host may give.
std::uint32_t NextMisalignment() {
  static std::size_t next = 0;
  return kStackMisalignments[next++ % std::size(kStackMisalignments)];
}

void ExpectCdecl(const RawCallReport& report, const char* what) {
  EXPECT_EQ(report.popped, 0u) << what << " must leave its arguments to the caller (cdecl)";
  EXPECT_TRUE(report.preserved) << what << " changed a register the caller keeps";
}

std::uint32_t ReadLittleEndian(const unsigned char* bytes) {
  return static_cast<std::uint32_t>(bytes[0]) | (static_cast<std::uint32_t>(bytes[1]) << 8) |
         (static_cast<std::uint32_t>(bytes[2]) << 16) | (static_cast<std::uint32_t>(bytes[3]) << 24);
}

void WriteLittleEndian(unsigned char* bytes, std::uint32_t value) {
  for (std::size_t i = 0; i < 4; ++i) bytes[i] = static_cast<unsigned char>(value >> (8 * i));
}

}  // namespace

std::string PluginModule::FileName() {
  std::array<char, MAX_PATH> name{};
  const DWORD length = GetEnvironmentVariableA(kPluginFileVariable, name.data(), static_cast<DWORD>(name.size()));
  // The call returns 0 for an unset variable and the size it needs, which is above name.size(),
  // when the value does not fit; both cases fall back to vek.ape.
  return length > 0 && length < name.size() ? std::string(name.data(), length) : kPluginFile;
}

PluginModule::PluginModule() : module_(LoadLibraryA(PluginPath().c_str())) {
  if (module_ == nullptr) {
    ADD_FAILURE() << "LoadLibraryA(" << PluginPath() << ") failed with error " << GetLastError();
  }
}

PluginModule::~PluginModule() {
  if (module_ != nullptr) FreeLibrary(module_);
}

PluginModule::Entry PluginModule::CallEntry() const {
  Entry entry;
  const auto export_ = reinterpret_cast<const void*>(GetProcAddress(module_, kEntryName));
  if (export_ == nullptr) {
    ADD_FAILURE() << kEntryName << " is not exported";
    return entry;
  }
  const RawCallReport report =
      CallCdecl(export_, {kIgnoredWord, Word(&entry.uniqueId), Word(&entry.factory)}, NextMisalignment());
  ExpectCdecl(report, kEntryName);
  entry.result = static_cast<std::int32_t>(report.result);
  return entry;
}

void* PluginModule::Describe(char* buffer) const {
  // The factory is fetched anew each time, so one Describe or Create makes two checked calls, at
  // successive alignments.
  const RawCallReport report = CallCdecl(CallEntry().factory, {Word(buffer)}, NextMisalignment());
  ExpectCdecl(report, "the factory");
  return FromWord<void>(report.result);
}

// A null buffer is what puts the factory in create mode.
void* PluginModule::Create() const { return Describe(nullptr); }

void PluginModule::FixTime(std::int32_t seconds) {
  fixedTime = seconds;
  // The import needs redirecting once per module; later calls only change the value that FixedTime
  // returns. Call this before Create, since the seed is taken during construction.
  if (!timeRedirected_) {
    timeRedirected_ =
        RedirectImport(module_, "msvcrt.dll", "time", reinterpret_cast<const void*>(&FixedTime)) != nullptr;
    if (!timeRedirected_) ADD_FAILURE() << "vek.ape imports no time() from msvcrt.dll";
  }
}

LoadedEffect::~LoadedEffect() {
  // Destroy clears the pointer, so an effect that a test has already destroyed is not released a
  // second time.
  if (object_ != nullptr) Destroy();
}

std::uint32_t LoadedEffect::Call(Slot slot, std::initializer_list<std::uint32_t> args) {
  const RawCallReport report = CallSlot(object_, static_cast<int>(slot), args, NextMisalignment());
  // Under __thiscall the callee removes its stack arguments, while the object pointer travels in a
  // register and is not counted: RenderFrame must pop six words, GetDescription none.
  EXPECT_EQ(report.popped, kWordSize * args.size())
      << "slot " << static_cast<int>(slot) << " must pop its arguments (__thiscall)";
  EXPECT_TRUE(report.preserved) << "slot " << static_cast<int>(slot) << " changed a register the caller keeps";
  return report.result;
}

void* LoadedEffect::Destroy() {
  void* result = FromWord<void>(Call(Slot::kDestroy, {kFreeMemory}));
  object_ = nullptr;
  return result;
}

std::int32_t LoadedEffect::RenderFrame(std::uint32_t* frame, std::int32_t width, std::int32_t height) {
  return static_cast<std::int32_t>(
      Call(Slot::kRenderFrame, {kIgnoredWord, kIgnoredWord + 1, Word(frame), kIgnoredWord + 2,
                                static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(height)}));
}

HWND LoadedEffect::OpenConfig(HINSTANCE instance, HWND parent) {
  return FromWord<HWND__>(Call(Slot::kOpenConfig, {Word(instance), Word(parent)}));
}

const char* LoadedEffect::GetDescription() { return FromWord<const char>(Call(Slot::kGetDescription, {})); }

void LoadedEffect::LoadSettings(const unsigned char* data, std::int32_t length) {
  Call(Slot::kLoadSettings, {Word(data), static_cast<std::uint32_t>(length)});
}

std::int32_t LoadedEffect::SaveSettings(unsigned char* buffer) {
  return static_cast<std::int32_t>(Call(Slot::kSaveSettings, {Word(buffer)}));
}

LoadedEffect::Settings LoadedEffect::Saved() {
  std::array<unsigned char, kSettingsSize> blob{};
  // The plug-in must report 12 bytes: three 4-byte fields at offsets 0, 4 and 8.
  EXPECT_EQ(SaveSettings(blob.data()), static_cast<std::int32_t>(kSettingsSize));
  return {ReadLittleEndian(blob.data()), ReadLittleEndian(blob.data() + 4),
          static_cast<std::int32_t>(ReadLittleEndian(blob.data() + 8))};
}

// The settings {1, 0x00FF8000, 5} become 01 00 00 00, 00 80 FF 00, 05 00 00 00. Speed passes
// through an unsigned type, so a negative value keeps its bit pattern and Saved converts it back.
void LoadedEffect::Load(const Settings& settings) {
  std::array<unsigned char, kSettingsSize> blob{};
  WriteLittleEndian(blob.data(), settings.enabled);
  WriteLittleEndian(blob.data() + 4, settings.color);
  WriteLittleEndian(blob.data() + 8, static_cast<std::uint32_t>(settings.speed));
  LoadSettings(blob.data(), static_cast<std::int32_t>(blob.size()));
}

}  // namespace vek::wine
