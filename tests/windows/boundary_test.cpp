// The plug-in boundary through the real vek.ape: the export, the factory in both modes, every
// operation through its raw slot with the host compiler's conventions, the settings blob, and
// frames of every size drawn between guard words.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

#include "tests/support/settings_cases.h"
#include "tests/windows/plugin_module.h"
#include "tests/windows/raw_call.h"

namespace vek::wine {
namespace {

// CountOf takes a pixel with this value as untouched, so the colours drawn by the tests must
// differ from it.
constexpr std::uint32_t kBackground = 0x5A5A5A5A;
constexpr std::uint32_t kGuard = 0xDEADBEEF;
constexpr std::size_t kGuardWords = 64;
// Sixteen characters and a terminating zero make the 17 bytes that describe mode copies.
constexpr char kDescription[] = "Render APE / vek";

class Boundary : public ::testing::Test {
 protected:
  PluginModule plugin;
};

// A frame of width x height (no pixel when either is below 1) between two runs of guard words.
class GuardedFrame {
 public:
  // pixelCount_ is declared before words_ and so is set first, which sizing words_ relies on. A 3
  // x 2 frame takes 6 + 2 * 64 = 134 words, and everything starts as guard before the middle is
  // filled with background.
  GuardedFrame(std::int32_t width, std::int32_t height)
      : pixelCount_(width > 0 && height > 0 ? static_cast<std::size_t>(width) * static_cast<std::size_t>(height) : 0),
        words_(pixelCount_ + 2 * kGuardWords, kGuard) {
    std::fill_n(Pixels(), pixelCount_, kBackground);
  }
  // In a frame without pixels this is the first word of the trailing guards, so even a single
  // write there shows.
  std::uint32_t* Pixels() { return words_.data() + kGuardWords; }
  std::uint32_t At(std::size_t index) const { return words_[kGuardWords + index]; }
  bool GuardsIntact() const {
    return std::all_of(words_.begin(), words_.begin() + kGuardWords, [](std::uint32_t w) { return w == kGuard; }) &&
           std::all_of(words_.end() - kGuardWords, words_.end(), [](std::uint32_t w) { return w == kGuard; });
  }
  // How many pixels hold `color`; -1 when a pixel holds anything but the colour or the background.
  std::int64_t CountOf(std::uint32_t color) const {
    std::int64_t count = 0;
    // A third value ends the count with -1, so a result of 0 means that the whole frame is still
    // background.
    for (std::size_t i = 0; i < pixelCount_; ++i) {
      if (At(i) == color) {
        ++count;
      } else if (At(i) != kBackground) {
        return -1;
      }
    }
    return count;
  }

 private:
  std::size_t pixelCount_;
  std::vector<std::uint32_t> words_;
};

// The checks below mean something only if the raw call tells the conventions apart.
TEST(RawCall, TellsACalleeThatPopsFromOneThatDoesNot) {
  const char text[] = "four";
  // On 32-bit Windows lstrlenA is stdcall and removes its one pointer argument itself; strlen
  // below is cdecl and leaves that to the caller.
  const RawCallReport calleePops = CallCdecl(reinterpret_cast<const void*>(&lstrlenA), {Word(text)});
  EXPECT_EQ(calleePops.result, 4u);
  EXPECT_EQ(calleePops.popped, kWordSize);
  const RawCallReport callerPops = CallCdecl(reinterpret_cast<const void*>(&std::strlen), {Word(text)});
  EXPECT_EQ(callerPops.result, 4u);
  EXPECT_EQ(callerPops.popped, 0u);
  EXPECT_TRUE(callerPops.preserved);
}

TEST_F(Boundary, EntryHandsOutTheSameIdentifierAndFactoryEveryTime) {
  const PluginModule::Entry first = plugin.CallEntry();
  const PluginModule::Entry second = plugin.CallEntry();
  EXPECT_EQ(first.result, 1);
  EXPECT_EQ(second.result, 1);
  ASSERT_NE(first.uniqueId, nullptr);
  EXPECT_STREQ(first.uniqueId, "vek");
  // Pointers are compared here, not text: both calls must hand out the same string in memory.
  EXPECT_EQ(first.uniqueId, second.uniqueId);
  EXPECT_NE(first.factory, nullptr);
  EXPECT_EQ(first.factory, second.factory);
}

TEST_F(Boundary, DescribeModeCopiesExactly17BytesAndCreatesNothing) {
  std::array<char, 32> buffer;
  // A known filler makes an overrun visible: with 17 bytes copied, the remaining 15 must still be
  // '#'.
  buffer.fill('#');
  EXPECT_EQ(plugin.Describe(buffer.data()), nullptr);
  EXPECT_EQ(std::memcmp(buffer.data(), kDescription, kDescriptionSize), 0);
  EXPECT_TRUE(std::all_of(buffer.begin() + kDescriptionSize, buffer.end(), [](char c) { return c == '#'; }));
}

TEST_F(Boundary, CreateModeGivesAFreshEffectReleasedThroughSlotZero) {
  void* object = plugin.Create();
  ASSERT_NE(object, nullptr);
  LoadedEffect effect(object);
  EXPECT_STREQ(effect.GetDescription(), kDescription);
  EXPECT_EQ(effect.GetDescription(), effect.GetDescription());
  EXPECT_EQ(effect.Saved().speed, 6);
  // Without an instance that holds the panel's template no panel can be made.
  EXPECT_EQ(effect.OpenConfig(nullptr, nullptr), nullptr);
  EXPECT_EQ(effect.Destroy(), object);  // the deleting destructor hands back the object
}

TEST_F(Boundary, EveryOperationPopsItsArgumentsAndKeepsRegistersAtEveryAlignment) {
  std::array<unsigned char, 12> blob{};
  std::vector<std::uint32_t> pixels(16 * 16, kBackground);
  // Each alignment needs its own object, because the last case destroys it.
  for (const std::uint32_t misalign : kStackMisalignments) {
    void* object = plugin.Create();
    ASSERT_NE(object, nullptr);
    struct Case {
      Slot slot;
      std::initializer_list<std::uint32_t> args;
    };
    // The order matters: kLoadSettings reads the blob that kSaveSettings was given to fill, and
    // kDestroy comes last because no slot can be called on the object after it. The 16 x 16 size
    // matches the 256 words in pixels, and the null instance keeps kOpenConfig from making a
    // panel.
    const Case cases[] = {
        {Slot::kRenderFrame, {kIgnoredWord, kIgnoredWord, Word(pixels.data()), kIgnoredWord, 16, 16}},
        {Slot::kOpenConfig, {0, 0}},
        {Slot::kGetDescription, {}},
        {Slot::kSaveSettings, {Word(blob.data())}},
        {Slot::kLoadSettings, {Word(blob.data()), static_cast<std::uint32_t>(blob.size())}},
        {Slot::kDestroy, {kFreeMemory}},
    };
    for (const Case& c : cases) {
      const RawCallReport report = CallSlot(object, static_cast<int>(c.slot), c.args, misalign);
      // Only the listed arguments count, not the object: six words for kRenderFrame, none for
      // kGetDescription.
      EXPECT_EQ(report.popped, kWordSize * c.args.size())
          << "slot " << static_cast<int>(c.slot) << " misaligned by " << misalign;
      EXPECT_TRUE(report.preserved) << "slot " << static_cast<int>(c.slot) << " misaligned by " << misalign;
    }
  }
}

TEST_F(Boundary, SaveWritesTwelveLittleEndianBytes) {
  struct Case {
    LoadedEffect::Settings settings;
    std::array<unsigned char, 12> bytes;
  };
  // The colour's lowest byte comes first, so 0xAB123456 is stored as 56 34 12 AB. The speed fills
  // four bytes with its sign carried up: -2 becomes FE FF FF FF, while 32767 becomes FF 7F 00 00.
  const Case cases[] = {
      {{1, 0x00FF8000, 6}, {1, 0, 0, 0, 0x00, 0x80, 0xFF, 0, 6, 0, 0, 0}},
      {{0, 0xAB123456, -2}, {0, 0, 0, 0, 0x56, 0x34, 0x12, 0xAB, 0xFE, 0xFF, 0xFF, 0xFF}},
      {{2, 0, 32767}, {2, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0x7F, 0, 0}},
  };
  for (const Case& c : cases) {
    LoadedEffect effect(plugin.Create());
    effect.Load(c.settings);
    std::array<unsigned char, 16> buffer;
    buffer.fill(0xCC);
    EXPECT_EQ(effect.SaveSettings(buffer.data()), 12);
    EXPECT_TRUE(std::equal(c.bytes.begin(), c.bytes.end(), buffer.begin())) << c.settings.color;
    EXPECT_TRUE(std::all_of(buffer.begin() + 12, buffer.end(), [](unsigned char b) { return b == 0xCC; }));
  }
}

TEST_F(Boundary, LoadTakesEachFieldOnlyWhenAllItsBytesAreThere) {
  const testing::SettingsValues& before = testing::kBeforeLengthCase;
  for (const testing::LengthCase& c : testing::kLengthCases) {
    LoadedEffect effect(plugin.Create());
    // A whole load first puts the effect in a known state, so fields that the short load leaves
    // out can be recognised. At length 7 enabled becomes 2, while the colour has three of its four
    // bytes and stays 0x00FFFFFF.
    effect.Load({before.enabled, before.color, before.speed});
    effect.LoadSettings(testing::kLengthCaseBlob.data(), c.length);
    const LoadedEffect::Settings after = effect.Saved();
    EXPECT_EQ(after.enabled, c.after.enabled) << "length " << c.length;
    EXPECT_EQ(after.color, c.after.color) << "length " << c.length;
    EXPECT_EQ(after.speed, c.after.speed) << "length " << c.length;
  }
}

TEST_F(Boundary, ASavedBlobGivesAnotherEffectTheSameSettings) {
  // Enabled 7 must come back as 7 rather than as 1, and -32768 is the lowest speed that 16 bits
  // hold.
  for (const LoadedEffect::Settings settings :
       {LoadedEffect::Settings{0, 0xAB123456, -1}, LoadedEffect::Settings{7, 0x0000FF00, 19},
        LoadedEffect::Settings{1, 0, -32768}}) {
    LoadedEffect from(plugin.Create());
    LoadedEffect to(plugin.Create());
    from.Load(settings);
    std::array<unsigned char, 12> blob{};
    ASSERT_EQ(from.SaveSettings(blob.data()), 12);
    to.LoadSettings(blob.data(), 12);
    const LoadedEffect::Settings copied = to.Saved();
    EXPECT_EQ(copied.enabled, settings.enabled);
    EXPECT_EQ(copied.color, settings.color);
    EXPECT_EQ(copied.speed, settings.speed);
  }
}

TEST_F(Boundary, DisabledEffectLeavesEveryFrameAlone) {
  LoadedEffect effect(plugin.Create());
  effect.Load({0, 0x00FF0000, 6});
  GuardedFrame frame(64, 48);
  for (int i = 0; i < 20; ++i) {
    EXPECT_EQ(effect.RenderFrame(frame.Pixels(), 64, 48), 0);
  }
  EXPECT_EQ(frame.CountOf(0x00FF0000), 0);
  EXPECT_TRUE(frame.GuardsIntact());
}

struct FrameSize {
  std::int32_t width;
  std::int32_t height;
};

// Sizes that hold at least one pixel; the ones from 1 to 65536 on both sides are drawn.
const FrameSize kSizes[] = {
    {1, 1},  {2, 2},  {1, 300}, {300, 1}, {2, 1},       {3, 3},     {640, 480}, {0, 0},
    {0, 10}, {10, 0}, {-1, 5},  {5, -1},  {-640, -480}, {65537, 1}, {1, 65537}, {-2147483647 - 1, 1}};

// A side of 65537 is not drawn even though the frame has a buffer for it: 65537 x 1 must stay
// wholly background.
bool Drawable(const FrameSize& size) {
  return size.width >= 1 && size.width <= 65536 && size.height >= 1 && size.height <= 65536;
}

void ExpectDrawnInside(LoadedEffect& effect, const FrameSize& size, std::uint32_t color) {
  GuardedFrame frame(size.width, size.height);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(effect.RenderFrame(frame.Pixels(), size.width, size.height), 0);
  }
  EXPECT_TRUE(frame.GuardsIntact()) << size.width << " x " << size.height;
  const std::int64_t stored = frame.CountOf(color);
  if (Drawable(size)) {
    // Being above 0 also rules out the -1 that CountOf gives for a stray value.
    EXPECT_GT(stored, 0) << size.width << " x " << size.height;
  } else {
    EXPECT_EQ(stored, 0) << size.width << " x " << size.height;
  }
  // Smaller frames can consist of nothing but these edges: the single pixel of 1 x 1 lies on both
  // and must be drawn.
  if (size.width >= 3 && size.height >= 3) {
    // The top row and the last column are never written.
    for (std::int32_t column = 0; column < size.width; ++column)
      EXPECT_EQ(frame.At(static_cast<std::size_t>(column)), kBackground);
    for (std::int32_t row = 0; row < size.height; ++row) {
      EXPECT_EQ(frame.At(static_cast<std::size_t>(row) * static_cast<std::size_t>(size.width) +
                         static_cast<std::size_t>(size.width - 1)),
                kBackground);
    }
  }
}

TEST_F(Boundary, EachSizeOnAFreshEffectIsDrawnInsideItsBuffer) {
  constexpr std::uint32_t kColor = 0xAB123456;  // top byte from stored settings, stored as it is
  for (const FrameSize& size : kSizes) {
    // Seeding from the size gives each size the same seed on every run: 640 x 480 uses 864 and 1 x
    // 1 uses 0.
    plugin.FixTime(size.width ^ size.height);
    LoadedEffect effect(plugin.Create());
    effect.Load({1, kColor, 6});
    ExpectDrawnInside(effect, size, kColor);
  }
}

// One effect goes through the whole list without being made anew, growing, shrinking and meeting
// sizes it must not draw. Each size gets a new buffer of exactly that many pixels, so drawing by
// an earlier, larger size, such as 640 x 480 before 0 x 0, would hit the guards.
TEST_F(Boundary, OneEffectFollowsEverySizeChangeInsideItsBuffer) {
  constexpr std::uint32_t kColor = 0x0000FF00;
  for (const std::int32_t seed : {1, 2, 3, 4, 5, 6, 7, 8}) {  // styles of two to five transforms
    plugin.FixTime(seed);
    LoadedEffect effect(plugin.Create());
    effect.Load({1, kColor, 19});
    for (const FrameSize& size : kSizes) {
      ExpectDrawnInside(effect, size, kColor);
    }
  }
}

}  // namespace
}  // namespace vek::wine
