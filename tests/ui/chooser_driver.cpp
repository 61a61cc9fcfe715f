/*
 * Polls this thread's windows from a timer and acts on a visible colour dialog once it finds one.
 * One tick records the opening colour, the next ones only count while the dialog paints, and the
 * tick that reaches kSettleTicks reads the screen, fills the boxes and presses a button. The
 * driver has to exist before the chooser is opened, because the modal dialog holds up the opener
 * until it closes.
 */
#include "tests/ui/chooser_driver.h"

#include <colordlg.h>

#include <array>

#include "tests/ui/screen_capture.h"

namespace vek::wine {
namespace {

constexpr UINT kTickMilliseconds = 50;
// Ticks between finding the chooser and acting on it, so that the screen shows it painted.
constexpr int kSettleTicks = 4;
// A chooser still open after this many ticks is cancelled, so that a failing test cannot hang.
constexpr int kGiveUpTicks = 200;

// A timer callback gets no pointer of the caller's, so Tick finds its driver here; that allows one
// driver at a time.
ChooserDriver* activeDriver = nullptr;

BOOL CALLBACK FindChooser(HWND window, LPARAM found) {
  std::array<char, 16> className{};
  GetClassNameA(window, className.data(), static_cast<int>(className.size()));
  // #32770 is the system's general dialog class, so the red box is what singles out the colour
  // chooser.
  if (IsWindowVisible(window) && std::string(className.data()) == "#32770" &&
      GetDlgItem(window, COLOR_RED) != nullptr) {
    *reinterpret_cast<HWND*>(found) = window;
    return FALSE;
  }
  return TRUE;
}

}  // namespace

ChooserDriver::ChooserDriver(ChooserScript script) : script_(std::move(script)) {
  activeDriver = this;
  timer_ = SetTimer(nullptr, 0, kTickMilliseconds, &ChooserDriver::Tick);
}

ChooserDriver::~ChooserDriver() {
  KillTimer(nullptr, timer_);
  activeDriver = nullptr;
}

void CALLBACK ChooserDriver::Tick(HWND, UINT, UINT_PTR, DWORD) {
  if (activeDriver == nullptr) return;
  HWND chooser = nullptr;
  EnumThreadWindows(GetCurrentThreadId(), &FindChooser, reinterpret_cast<LPARAM>(&chooser));
  if (chooser == nullptr) return;
  ChooserDriver& driver = *activeDriver;
  if (!driver.seen_.opened) {
    driver.Open(chooser);
  } else if (++driver.ticks_ == kSettleTicks) {
    // Equality makes this run once, about 200 ms after the dialog was found (4 ticks of 50 ms).
    driver.Finish(chooser);
  } else if (driver.ticks_ > kGiveUpTicks) {
    EndDialog(chooser, IDCANCEL);
  }
}

void ChooserDriver::Open(HWND chooser) {
  seen_.opened = true;
  const auto box = [&](int id) { return static_cast<BYTE>(GetDlgItemInt(chooser, id, nullptr, FALSE)); };
  seen_.initialColor = RGB(box(COLOR_RED), box(COLOR_GREEN), box(COLOR_BLUE));
}

// The middle of the first of the custom colours, which the chooser lays out in two rows of eight
// over the area of its custom-colour control.
POINT FirstCustomColorPoint(HWND chooser) {
  constexpr int kColumns = 8;
  constexpr int kRows = 2;
  RECT area{};
  HWND customColors = GetDlgItem(chooser, COLOR_CUSTOM1);
  GetClientRect(customColors, &area);
  // Half a cell in from the top left: a 160 x 40 area gives 10, 10.
  POINT point{area.right / kColumns / 2, area.bottom / kRows / 2};
  MapWindowPoints(customColors, nullptr, &point, 1);
  RECT window{};
  GetWindowRect(chooser, &window);
  // Relative to the window's corner, where the pixels of CaptureWindow start.
  return {point.x - window.left, point.y - window.top};
}

void ChooserDriver::Finish(HWND chooser) {
  // Captured before anything is typed, so the screenshot and the first custom colour show the
  // chooser as it opened.
  const Capture capture = CaptureWindow(chooser);
  const POINT custom = FirstCustomColorPoint(chooser);
  if (custom.x >= 0 && custom.x < capture.width && custom.y >= 0 && custom.y < capture.height) {
    const std::uint32_t shown = capture.At(custom.x, custom.y);
    seen_.firstCustomColor = RGB(shown >> 16, (shown >> 8) & 0xFF, shown & 0xFF);
  }
  if (!script_.screenshotPath.empty()) {
    seen_.screenshotSaved = SaveBitmap(capture, script_.screenshotPath.c_str());
  }
  if (script_.colorToSet.has_value()) {
    SetDlgItemInt(chooser, COLOR_RED, GetRValue(*script_.colorToSet), FALSE);
    SetDlgItemInt(chooser, COLOR_GREEN, GetGValue(*script_.colorToSet), FALSE);
    SetDlgItemInt(chooser, COLOR_BLUE, GetBValue(*script_.colorToSet), FALSE);
  }
  if (script_.addToCustomColors) {
    SendMessageA(GetDlgItem(chooser, COLOR_ADD), BM_CLICK, 0, 0);
  }
  SendMessageA(GetDlgItem(chooser, script_.confirm ? IDOK : IDCANCEL), BM_CLICK, 0, 0);
}

}  // namespace vek::wine
