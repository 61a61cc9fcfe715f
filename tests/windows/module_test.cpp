// The built vek.ape as a file the host loads: its export table, what it imports, that it has no
// entry point and no thread-local data, and its panel template read back field by field.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "tests/windows/pe_image.h"
#include "tests/windows/plugin_module.h"

namespace vek::wine {
namespace {

TEST(Module, ExportsOnlyTheEntryUnderTheLibraryNameVekApe) {
  PluginModule plugin;
  const ExportTable exports = ReadExports(plugin.Handle());
  EXPECT_EQ(exports.libraryName, "vek.ape");
  // This counts address slots, so an export by ordinal alone would show here though it has no
  // entry among the names.
  EXPECT_EQ(exports.functionCount, 1u);
  EXPECT_EQ(exports.names, std::vector<std::string>{"_AVS_APE_RetrFunc"});
}

TEST(Module, ImportsFromSystemLibrariesOnly) {
  PluginModule plugin;
  const std::set<std::string> system = {"kernel32.dll", "user32.dll", "gdi32.dll", "comdlg32.dll", "msvcrt.dll"};
  const std::vector<Import> imports = ReadImports(plugin.Handle());
  // Without this an empty import list would pass, since the loop would check nothing.
  EXPECT_FALSE(imports.empty());
  for (const Import& import : imports) {
    std::string library = import.library;
    // Library names keep the case they were linked with, so KERNEL32.dll becomes kernel32.dll
    // before the lookup. The unsigned char parameter matters because tolower is undefined for most
    // negative values.
    std::transform(library.begin(), library.end(), library.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    EXPECT_TRUE(system.count(library) == 1) << import.library << " " << import.function;
    EXPECT_FALSE(import.function.empty()) << import.library << " imported by ordinal";
  }
}

TEST(Module, RunsNoCodeOfItsOwnWhenLoadedOrUnloaded) {
  PluginModule plugin;
  EXPECT_EQ(EntryPointOffset(plugin.Handle()), 0u);        // no DllMain, no start-up code
  EXPECT_EQ(ThreadLocalStorageSize(plugin.Handle()), 0u);  // no TLS callbacks either
}

// A name or an ordinal, as dialog templates store classes, menus and texts.
struct NameOrOrdinal {
  bool isOrdinal = false;
  WORD ordinal = 0;
  std::wstring name;
  bool operator==(const NameOrOrdinal&) const = default;
};
void PrintTo(const NameOrOrdinal& item, std::ostream* out) {
  if (item.isOrdinal) {
    *out << "ordinal " << item.ordinal;
  } else {
    *out << '"' << std::string(item.name.begin(), item.name.end()) << '"';
  }
}
// The member not in use keeps its default, because the comparison covers all three: Ordinal(0) and
// Name(L"") differ by isOrdinal alone.
NameOrOrdinal Ordinal(WORD value) { return {true, value, {}}; }
NameOrOrdinal Name(const std::wstring& value) { return {false, 0, value}; }

// Reads a standard dialog template word by word, never past its end.
class TemplateReader {
 public:
  TemplateReader(const BYTE* data, std::size_t size) : data_(data), size_(size) {}
  bool Overrun() const { return overrun_; }
  std::size_t Position() const { return position_; }

  // Reads two bytes, low byte first: 40 00 gives 0x0040. With fewer than two bytes left it returns
  // 0, sets the overrun flag for good and leaves the position alone, so callers can read on and
  // test Overrun once at the end.
  WORD Word() {
    if (position_ + 2 > size_) {
      overrun_ = true;
      return 0;
    }
    const WORD value = static_cast<WORD>(data_[position_] | (data_[position_ + 1] << 8));
    position_ += 2;
    return value;
  }
  DWORD Dword() {
    // The low half needs its own statement, because the operands of | may be evaluated in either
    // order. Bytes 40 00 00 40 give 0x0040, then 0x4000, and so 0x40000040.
    const DWORD low = Word();
    return low | (static_cast<DWORD>(Word()) << 16);
  }
  short Short() { return static_cast<short>(Word()); }
  std::wstring Text() {
    std::wstring text;
    for (WORD c = Word(); c != 0 && !overrun_; c = Word()) text.push_back(static_cast<wchar_t>(c));
    return text;
  }
  NameOrOrdinal Item() {
    constexpr WORD kOrdinalMarker = 0xFFFF;
    const std::size_t start = position_;
    // The words 0xFFFF 0x0082 read as Ordinal(0x0082). Any other first word already belongs to the
    // text, so the position goes back before Text reads it again; a lone zero word thus gives
    // Name(L"").
    if (Word() == kOrdinalMarker) return Ordinal(Word());
    position_ = start;
    return Name(Text());
  }
  // Rounds up to a multiple of four from the start of the template, where each control record must
  // begin. The header checked below ends at byte 54, so (54 + 3) & ~3 gives 56; a multiple of four
  // stays as it is.
  void AlignToDword() { position_ = (position_ + 3) & ~std::size_t{3}; }

 private:
  const BYTE* data_;
  std::size_t size_;
  std::size_t position_ = 0;
  bool overrun_ = false;
};

// What one control should hold. The members are ordered for the table below, not as stored: the
// template puts the style first and the class and text after the id.
struct Control {
  NameOrOrdinal windowClass;
  WORD id;
  NameOrOrdinal text;
  short x, y, width, height;
  DWORD style;
};

constexpr WORD kButton = 0x0080;
constexpr WORD kEdit = 0x0081;
constexpr WORD kStatic = 0x0082;
constexpr WORD kNoId = 0xFFFF;
constexpr WORD kTemplateId = 109;
constexpr LANGID kEnglishUnitedStates = MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US);

// Returning TRUE keeps the enumeration going, so a template in a second language would also land
// in the list and fail the comparison.
BOOL CALLBACK CollectLanguage(HMODULE, LPCSTR, LPCSTR, WORD language, LONG_PTR languages) {
  reinterpret_cast<std::vector<WORD>*>(languages)->push_back(language);
  return TRUE;
}

TEST(PanelTemplate, IsDialog109InEnglishUnitedStatesOnly) {
  PluginModule plugin;
  std::vector<WORD> languages;
  EnumResourceLanguagesA(plugin.Handle(), MAKEINTRESOURCEA(5) /* RT_DIALOG */, MAKEINTRESOURCEA(kTemplateId),
                         &CollectLanguage, reinterpret_cast<LONG_PTR>(&languages));
  EXPECT_EQ(languages, std::vector<WORD>{kEnglishUnitedStates});
}

TEST(PanelTemplate, HoldsExactlyTheStyleFontAndControlsOfThePanel) {
  PluginModule plugin;
  HRSRC resource = FindResourceExA(plugin.Handle(), MAKEINTRESOURCEA(5) /* RT_DIALOG */, MAKEINTRESOURCEA(kTemplateId),
                                   kEnglishUnitedStates);
  ASSERT_NE(resource, nullptr);
  const auto* data = static_cast<const BYTE*>(LockResource(LoadResource(plugin.Handle(), resource)));
  ASSERT_NE(data, nullptr);
  TemplateReader in(data, SizeofResource(plugin.Handle(), resource));

  // The standard form: an extended template would start with version 1 and 0xFFFF.
  const DWORD style = in.Dword();
  EXPECT_NE(style, 0xFFFF0001u) << "an extended template";
  EXPECT_EQ(style, 0x40000040u);  // WS_CHILD | DS_SETFONT, and nothing else
  EXPECT_EQ(in.Dword(), 0u);      // extended style
  const WORD controlCount = in.Word();
  EXPECT_EQ(controlCount, 5);
  EXPECT_EQ(in.Short(), 0);  // x
  EXPECT_EQ(in.Short(), 0);  // y
  EXPECT_EQ(in.Short(), 137);
  EXPECT_EQ(in.Short(), 126);
  EXPECT_EQ(in.Item(), Name(L""));  // no menu
  EXPECT_EQ(in.Item(), Name(L""));  // the predefined dialog class
  EXPECT_EQ(in.Text(), L"");        // no caption
  EXPECT_EQ(in.Word(), 8);          // point size
  EXPECT_EQ(in.Text(), L"MS Sans Serif");

  const Control expected[] = {
      {Ordinal(kStatic), kNoId, Name(L"Color"), 60, 3, 17, 8, 0x50020000},
      {Ordinal(kButton), 1036, Name(L""), 42, 15, 53, 19, 0x5001000B},
      {Ordinal(kButton), 1000, Name(L"Enable VEK"), 43, 42, 51, 10, 0x50010003},
      {Ordinal(kStatic), kNoId, Name(L"Speed"), 25, 90, 22, 8, 0x50020000},
      {Ordinal(kEdit), 1001, Name(L""), 77, 87, 40, 14, 0x50810080},
  };
  // A wrong count has failed above without ending the test, so the smaller number bounds the loop:
  // a count of 7 still stops at the table's 5 rows.
  for (std::size_t i = 0; i < std::min<std::size_t>(controlCount, std::size(expected)); ++i) {
    const Control& want = expected[i];
    in.AlignToDword();
    EXPECT_EQ(in.Dword(), want.style) << "control " << i;
    EXPECT_EQ(in.Dword(), 0u) << "control " << i << " extended style";
    EXPECT_EQ(in.Short(), want.x) << "control " << i;
    EXPECT_EQ(in.Short(), want.y) << "control " << i;
    EXPECT_EQ(in.Short(), want.width) << "control " << i;
    EXPECT_EQ(in.Short(), want.height) << "control " << i;
    EXPECT_EQ(in.Word(), want.id) << "control " << i;
    EXPECT_EQ(in.Item(), want.windowClass) << "control " << i;
    EXPECT_EQ(in.Item(), want.text) << "control " << i;
    EXPECT_EQ(in.Word(), 0) << "control " << i << " creation data";
  }
  // Reads past the end return 0 and could pass for expected zeros, so this catches a template that
  // is cut short.
  EXPECT_FALSE(in.Overrun());
}

}  // namespace
}  // namespace vek::wine
