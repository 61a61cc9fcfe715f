/*
 * Answers a colour chooser from the message loop that runs while it is open, so that a test can
 * open one and get control back. A thread timer calls Tick, which looks for the dialog on this
 * thread: the first sighting records the colour shown, a later tick runs the script (picture, new
 * colour, button), and a chooser that stays open is cancelled. The file-level pointer leads the
 * static callback to its driver, so one driver may exist at a time.
 */
#include "tests/windows/chooser_driver.h"

#include <colordlg.h>

#include <array>

#include "tests/windows/screen_capture.h"

namespace vek::host {
namespace {

constexpr UINT kTickMilliseconds = 50;
// Ticks between finding the chooser and acting on it, so that the screen shows it painted.
constexpr int kSettleTicks = 4;
// A chooser still open after this many ticks is cancelled, so that a failing test cannot hang.
constexpr int kGiveUpTicks = 200;

ChooserDriver* activeDriver = nullptr;

BOOL CALLBACK FindChooser(HWND window, LPARAM found) {
  std::array<char, 16> className{};
  GetClassNameA(window, className.data(), static_cast<int>(className.size()));
  // Standard dialogs share the class #32770, so the red edit field tells the colour chooser from,
  // say, a message box.
  if (IsWindowVisible(window) && std::string(className.data()) == "#32770" && GetDlgItem(window, COLOR_RED) != nullptr) {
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
  // KillTimer leaves a WM_TIMER already in the queue, so a tick can still arrive after the driver
  // is gone.
  if (activeDriver == nullptr) return;
  HWND chooser = nullptr;
  EnumThreadWindows(GetCurrentThreadId(), &FindChooser, reinterpret_cast<LPARAM>(&chooser));
  if (chooser == nullptr) return;
  ChooserDriver& driver = *activeDriver;
  if (!driver.seen_.opened) {
    driver.Open(chooser);
  } else if (++driver.ticks_ == kSettleTicks) {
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

void ChooserDriver::Finish(HWND chooser) {
  // The picture comes before the edits, so it shows the colour the chooser opened with.
  if (!script_.screenshotPath.empty()) {
    seen_.screenshotSaved = SaveBitmap(CaptureWindow(chooser), script_.screenshotPath.c_str());
  }
  if (script_.colorToSet.has_value()) {
    SetDlgItemInt(chooser, COLOR_RED, GetRValue(*script_.colorToSet), FALSE);
    SetDlgItemInt(chooser, COLOR_GREEN, GetGValue(*script_.colorToSet), FALSE);
    SetDlgItemInt(chooser, COLOR_BLUE, GetBValue(*script_.colorToSet), FALSE);
  }
  SendMessageA(GetDlgItem(chooser, script_.confirm ? IDOK : IDCANCEL), BM_CLICK, 0, 0);
}

}  // namespace vek::host
