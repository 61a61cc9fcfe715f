// The configuration panel of the real vek.ape on Wine's dialog manager, colour chooser and GDI,
// in a host window under an X server: what the controls show when the panel opens, what clicks,
// typing and the chooser write into the effect and into its built state, the swatch's pixels, the
// panels of two effects, and a panel whose effect is gone. Screenshots of the panel and of the
// open chooser are saved as bitmaps beside the other artefacts.
#include <windows.h>

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "tests/ui/chooser_driver.h"
#include "tests/ui/screen_capture.h"
#include "tests/windows/plugin_module.h"
#include "ui/config_dialog_ids.h"

namespace vek::wine {
namespace {

constexpr char kHostClass[] = "VekTestHost";
constexpr int kHostWidth = 360;
constexpr int kHostHeight = 320;
constexpr std::int32_t kFrameWidth = 96;
constexpr std::int32_t kFrameHeight = 72;
constexpr std::int32_t kSeed = 7;

// 0x00RRGGBB to the Windows order and back.
constexpr std::uint32_t Swapped(std::uint32_t color) {
  return ((color & 0xFF) << 16) | (color & 0xFF00) | ((color >> 16) & 0xFF);
}

void Pump() {
  MSG message;
  while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&message);
    DispatchMessageA(&message);
  }
}

// Processes messages for a while, so that what was painted has reached the screen.
void Settle() {
  constexpr DWORD kSettleMilliseconds = 150;
  constexpr DWORD kStepMilliseconds = 10;
  for (DWORD waited = 0; waited < kSettleMilliseconds; waited += kStepMilliseconds) {
    Pump();
    Sleep(kStepMilliseconds);
  }
  Pump();
}

std::string SpeedText(HWND panel) {
  std::array<char, 32> text{};
  GetDlgItemTextA(panel, IDC_SPEED, text.data(), static_cast<int>(text.size()));
  return text.data();
}

void Click(HWND panel, int id) {
  SendMessageA(GetDlgItem(panel, id), BM_CLICK, 0, 0);
  Pump();
}

// Replaces the speed box's text at once, as pasting does.
void PasteSpeed(HWND panel, const char* text) { SetDlgItemTextA(panel, IDC_SPEED, text); }

// Empties the speed box, then types `text` one character at a time.
void TypeSpeed(HWND panel, const char* text) {
  HWND box = GetDlgItem(panel, IDC_SPEED);
  SendMessageA(box, EM_SETSEL, 0, -1);
  SendMessageA(box, WM_CLEAR, 0, 0);
  for (const char* c = text; *c != '\0'; ++c) SendMessageA(box, WM_CHAR, static_cast<WPARAM>(*c), 0);
}

// The colour in the middle of the swatch, as the screen shows it (Windows order).
COLORREF SwatchColor(HWND panel) {
  HWND swatch = GetDlgItem(panel, IDC_COLOR_SWATCH);
  InvalidateRect(swatch, nullptr, TRUE);
  UpdateWindow(swatch);
  Settle();
  const Capture capture = CaptureWindow(swatch);
  if (capture.pixels.empty()) return CLR_INVALID;
  return Swapped(capture.At(capture.width / 2, capture.height / 2));
}

class Panel : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    WNDCLASSA hostClass{};
    hostClass.lpfnWndProc = &DefWindowProcA;
    hostClass.hInstance = GetModuleHandleA(nullptr);
    hostClass.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
    hostClass.lpszClassName = kHostClass;
    RegisterClassA(&hostClass);
  }
  void SetUp() override {
    host_ = CreateWindowA(kHostClass, "vek host", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, kHostWidth, kHostHeight,
                          nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
    ASSERT_NE(host_, nullptr);
    Pump();
  }
  void TearDown() override {
    DestroyWindow(host_);
    Pump();
  }

  // The host's part: ask for the panel, then show it.
  HWND Open(LoadedEffect& effect) {
    HWND panel = effect.OpenConfig(plugin.Instance(), host_);
    EXPECT_NE(panel, nullptr);
    if (panel != nullptr) {
      ShowWindow(panel, SW_SHOW);
      UpdateWindow(panel);
      Pump();
    }
    return panel;
  }
  LoadedEffect* Make(const LoadedEffect::Settings& settings) {
    plugin.FixTime(kSeed);
    effects_.push_back(std::make_unique<LoadedEffect>(plugin.Create()));
    effects_.back()->Load(settings);
    return effects_.back().get();
  }
  std::vector<std::uint32_t> Render(LoadedEffect& effect) {
    std::vector<std::uint32_t> frame(static_cast<std::size_t>(kFrameWidth * kFrameHeight), 0);
    EXPECT_EQ(effect.RenderFrame(frame.data(), kFrameWidth, kFrameHeight), 0);
    return frame;
  }
  // The one colour that the frame's drawn pixels hold; 0 when nothing is drawn, 1 when mixed.
  static std::uint32_t DrawnColor(const std::vector<std::uint32_t>& frame) {
    std::uint32_t drawn = 0;
    for (const std::uint32_t pixel : frame) {
      if (pixel != 0 && drawn != 0 && pixel != drawn) return 1;
      if (pixel != 0) drawn = pixel;
    }
    return drawn;
  }

  PluginModule plugin;
  HWND host_ = nullptr;
  std::vector<std::unique_ptr<LoadedEffect>> effects_;
};

TEST_F(Panel, OpensHiddenAsAChildAtTheTopLeftOfTheHostWindow) {
  LoadedEffect& effect = *Make({1, 0x00FF8000, 6});
  HWND panel = effect.OpenConfig(plugin.Instance(), host_);
  ASSERT_NE(panel, nullptr);
  EXPECT_FALSE(IsWindowVisible(panel));
  EXPECT_EQ(GetParent(panel), host_);
  EXPECT_NE(GetWindowLongA(panel, GWL_STYLE) & WS_CHILD, 0);
  RECT rect{};
  GetWindowRect(panel, &rect);
  POINT origin{0, 0};
  ClientToScreen(host_, &origin);
  EXPECT_EQ(rect.left, origin.x);
  EXPECT_EQ(rect.top, origin.y);
  // The tab key visits the swatch, the check box and the speed box.
  HWND swatch = GetDlgItem(panel, IDC_COLOR_SWATCH);
  EXPECT_EQ(GetNextDlgTabItem(panel, swatch, FALSE), GetDlgItem(panel, IDC_ENABLE));
  EXPECT_EQ(GetNextDlgTabItem(panel, GetDlgItem(panel, IDC_ENABLE), FALSE), GetDlgItem(panel, IDC_SPEED));
  EXPECT_EQ(GetNextDlgTabItem(panel, GetDlgItem(panel, IDC_SPEED), FALSE), swatch);
}

TEST_F(Panel, ControlsShowTheEffectsSettingsWithoutWritingThemBack) {
  struct Case {
    std::uint32_t enabled;
    std::int32_t speed;
    bool checked;
    const char* speedText;
  };
  const Case cases[] = {
      {0, 6, false, "6"},
      {1, 0, true, "0"},
      {2, 25, true, "25"},
      {1, -1, true, "4294967295"},
  };
  for (const Case& c : cases) {
    LoadedEffect& effect = *Make({c.enabled, 0x00FF8000, c.speed});
    HWND panel = Open(effect);
    EXPECT_EQ(IsDlgButtonChecked(panel, IDC_ENABLE) == BST_CHECKED, c.checked) << c.enabled;
    EXPECT_EQ(SpeedText(panel), c.speedText);
    const LoadedEffect::Settings after = effect.Saved();
    EXPECT_EQ(after.enabled, c.enabled);
    EXPECT_EQ(after.speed, c.speed);
  }
}

TEST_F(Panel, CheckBoxClicksSwitchTheEffectOffThenOn) {
  LoadedEffect& effect = *Make({2, 0x00FF8000, 6});
  HWND panel = Open(effect);
  Click(panel, IDC_ENABLE);
  EXPECT_EQ(effect.Saved().enabled, 0u);
  Click(panel, IDC_ENABLE);
  EXPECT_EQ(effect.Saved().enabled, 1u);
}

TEST_F(Panel, SpeedBoxTakesOneToNineteenAndIgnoresEverythingElse) {
  LoadedEffect& effect = *Make({1, 0x00FF8000, 6});
  HWND panel = Open(effect);
  struct Case {
    bool typed;  // digit by digit, else the whole text at once
    const char* text;
    std::int32_t speedAfter;
  };
  const Case cases[] = {
      {false, "1", 1}, {false, "19", 19}, {false, "0", 19},   {false, "20", 19},
      {false, "", 19}, {false, "-3", 19}, {false, "abc", 19}, {false, "4294967297", 19},
      {true, "25", 2}, {true, "7", 7},    {true, "", 7},
  };
  for (const Case& c : cases) {
    if (c.typed) {
      TypeSpeed(panel, c.text);
    } else {
      PasteSpeed(panel, c.text);
    }
    EXPECT_EQ(effect.Saved().speed, c.speedAfter) << (c.typed ? "typed " : "pasted ") << '"' << c.text << '"';
    EXPECT_EQ(SpeedText(panel), c.text);  // never corrected
  }
}

TEST_F(Panel, ChooserOpensAtTheEffectsColourAndAConfirmedColourIsStoredSwapped) {
  LoadedEffect& effect = *Make({1, 0x00FF8000, 6});
  HWND panel = Open(effect);
  EXPECT_EQ(SwatchColor(panel), 0x000080FFu);
  Settle();
  ASSERT_TRUE(SaveBitmap(CaptureWindow(panel), "panel.bmp"));
  {
    ChooserDriver driver({0x00FF0000, true, "chooser.bmp"});
    Click(panel, IDC_COLOR_SWATCH);
    ASSERT_TRUE(driver.Seen().opened);
    EXPECT_EQ(driver.Seen().initialColor, 0x000080FFu);
    EXPECT_TRUE(driver.Seen().screenshotSaved);
  }
  EXPECT_EQ(effect.Saved().color, 0x000000FFu);
  Pump();
  EXPECT_EQ(SwatchColor(panel), 0x00FF0000u);  // repainted in the new colour
}

TEST_F(Panel, SwatchShowsTheColourAlikeWhenFocusedOrPressed) {
  LoadedEffect& effect = *Make({1, 0x00336699, 6});
  HWND panel = Open(effect);
  HWND swatch = GetDlgItem(panel, IDC_COLOR_SWATCH);
  SetFocus(swatch);
  EXPECT_EQ(SwatchColor(panel), Swapped(0x00336699));
  SendMessageA(swatch, BM_SETSTATE, TRUE, 0);
  EXPECT_EQ(SwatchColor(panel), Swapped(0x00336699));
  SendMessageA(swatch, BM_SETSTATE, FALSE, 0);
}

TEST_F(Panel, CustomColoursStartBlackAndCarryOverToTheNextEffectsChooser) {
  LoadedEffect& first = *Make({1, 0x00FF8000, 6});
  {
    ChooserDriver driver({0x00FF0000, true, "", true});
    Click(Open(first), IDC_COLOR_SWATCH);
    ASSERT_TRUE(driver.Seen().opened);
    EXPECT_EQ(driver.Seen().firstCustomColor, 0x00000000u);
  }
  LoadedEffect& second = *Make({1, 0x0000FF00, 6});
  ChooserDriver driver({std::nullopt, false, ""});
  Click(Open(second), IDC_COLOR_SWATCH);
  ASSERT_TRUE(driver.Seen().opened);
  EXPECT_EQ(driver.Seen().firstCustomColor, 0x00FF0000u);
  // Custom colours are no setting: the blobs hold only enabled, colour and speed.
  EXPECT_EQ(second.Saved().color, 0x0000FF00u);
}

TEST_F(Panel, CancelledChooserKeepsTheColourWithItsTopByteAndStillMirrorsIt) {
  LoadedEffect& effect = *Make({1, 0xAB123456, 6});
  EXPECT_EQ(DrawnColor(Render(effect)), 0xAB123456u);  // built
  HWND panel = Open(effect);
  EXPECT_EQ(SwatchColor(panel), 0x00563412u);  // top byte cleared for the swatch
  {
    ChooserDriver driver({0x0000FF00, false, ""});
    Click(panel, IDC_COLOR_SWATCH);
    ASSERT_TRUE(driver.Seen().opened);
    EXPECT_EQ(driver.Seen().initialColor, 0x00563412u);
  }
  EXPECT_EQ(effect.Saved().color, 0xAB123456u);
  EXPECT_EQ(DrawnColor(Render(effect)), 0xAB123456u);
}

TEST_F(Panel, BuiltStateDrawsAConfirmedColourAndMorphsAtAnAcceptedSpeedFromTheNextFrame) {
  constexpr int kFramesBefore = 10;
  LoadedEffect& effect = *Make({1, 0x00FF8000, 6});
  for (int i = 0; i < kFramesBefore; ++i) Render(effect);
  HWND panel = Open(effect);
  {
    ChooserDriver driver({0x00FF0000, true, ""});
    Click(panel, IDC_COLOR_SWATCH);
  }
  PasteSpeed(panel, "12");
  const std::vector<std::uint32_t> changed = Render(effect);
  EXPECT_EQ(DrawnColor(changed), 0x000000FFu);

  // An effect of the same seed built at speed 12 draws the same frame at the same frame count:
  // the panel changed the speed and kept the frame counter.
  LoadedEffect& reference = *Make({1, 0x000000FF, 12});
  std::vector<std::uint32_t> expected;
  for (int i = 0; i <= kFramesBefore; ++i) expected = Render(reference);
  EXPECT_EQ(changed, expected);
}

// The host restores a preset into a running effect: LoadSettings writes the effect's speed and not
// the built state's. Opening the panel fills the speed box, whose action then runs as for typing,
// so a loaded speed of 1 to 19 is drawn from the next frame on, with the frame counter kept; any
// other loaded speed leaves the state's as it was.
TEST_F(Panel, OpeningMirrorsALoadedSpeedFromOneToNineteenIntoTheBuiltState) {
  constexpr int kFramesBefore = 10;
  constexpr std::int32_t kBuiltSpeed = 6;
  struct Case {
    std::int32_t loaded;
    std::int32_t drawn;
  };
  const Case cases[] = {{12, 12}, {1, 1}, {19, 19}, {0, kBuiltSpeed}, {20, kBuiltSpeed}, {-1, kBuiltSpeed}};
  for (const Case& c : cases) {
    LoadedEffect& effect = *Make({1, 0x00FF8000, kBuiltSpeed});
    for (int i = 0; i < kFramesBefore; ++i) Render(effect);
    effect.Load({1, 0x00FF8000, c.loaded});
    Open(effect);
    const std::vector<std::uint32_t> next = Render(effect);

    LoadedEffect& reference = *Make({1, 0x00FF8000, c.drawn});
    std::vector<std::uint32_t> expected;
    for (int i = 0; i <= kFramesBefore; ++i) expected = Render(reference);
    EXPECT_TRUE(next == expected) << "loaded speed " << c.loaded << " should draw at speed " << c.drawn;
  }
}

TEST_F(Panel, BeforeTheFirstFrameOnlyTheEffectChangesAndTheBuildTakesItsColourAndSpeed) {
  LoadedEffect& effect = *Make({1, 0x00FF8000, 6});
  HWND panel = Open(effect);
  {
    ChooserDriver driver({0x0000FF00, true, ""});
    Click(panel, IDC_COLOR_SWATCH);
  }
  PasteSpeed(panel, "3");
  const std::vector<std::uint32_t> first = Render(effect);
  EXPECT_EQ(DrawnColor(first), 0x0000FF00u);
  std::vector<std::uint32_t> second = Render(effect);

  LoadedEffect& reference = *Make({1, 0x0000FF00, 3});
  EXPECT_EQ(Render(reference), first);
  EXPECT_EQ(Render(reference), second);
}

TEST_F(Panel, EveryOpenPanelActsOnTheEffectWhosePanelOpenedLast) {
  LoadedEffect& first = *Make({1, 0x00FF8000, 6});
  LoadedEffect& second = *Make({1, 0x000000FF, 9});
  HWND firstPanel = Open(first);
  HWND secondPanel = Open(second);
  Click(firstPanel, IDC_ENABLE);
  EXPECT_EQ(second.Saved().enabled, 0u);
  EXPECT_EQ(first.Saved().enabled, 1u);
  PasteSpeed(firstPanel, "4");
  EXPECT_EQ(second.Saved().speed, 4);
  EXPECT_EQ(first.Saved().speed, 6);
  EXPECT_EQ(SwatchColor(firstPanel), Swapped(0x000000FF));
  EXPECT_EQ(SwatchColor(secondPanel), Swapped(0x000000FF));
}

TEST_F(Panel, APanelWhoseEffectWasDestroyedDoesNothing) {
  LoadedEffect& kept = *Make({1, 0x00FF8000, 6});
  LoadedEffect* gone = Make({1, 0x000000FF, 9});
  HWND keptPanel = Open(kept);
  HWND gonePanel = Open(*gone);
  gone->Destroy();
  for (HWND panel : {keptPanel, gonePanel}) {
    Click(panel, IDC_ENABLE);
    PasteSpeed(panel, "11");
    ChooserDriver driver({0x0000FF00, true, ""});
    Click(panel, IDC_COLOR_SWATCH);
    EXPECT_FALSE(driver.Seen().opened);
    SwatchColor(panel);  // a repaint paints nothing and touches nothing
  }
  const LoadedEffect::Settings settings = kept.Saved();
  EXPECT_EQ(settings.enabled, 1u);
  EXPECT_EQ(settings.color, 0x00FF8000u);
  EXPECT_EQ(settings.speed, 6);
}

TEST_F(Panel, WithoutTheLibrarysTemplateNoPanelIsMade) {
  LoadedEffect& effect = *Make({1, 0x00FF8000, 6});
  EXPECT_EQ(effect.OpenConfig(GetModuleHandleA(nullptr), host_), nullptr);
}

}  // namespace
}  // namespace vek::wine
