// Drives the colour chooser that a panel opens, as a user would: a timer of this thread, which
// the chooser's modal loop dispatches, finds the chooser among the thread's windows, notes the
// colour it opened with, lets it settle on screen and saves a screenshot if asked, types a colour
// into its red, green and blue boxes, adds it to the custom colours if asked, and presses OK or
// Cancel.
#pragma once

#include <windows.h>

#include <optional>
#include <string>

namespace vek::wine {

struct ChooserScript {
  std::optional<COLORREF> colorToSet;  // Windows order 0x00BBGGRR
  bool confirm = true;                 // OK, else Cancel
  std::string screenshotPath;          // empty: none
  bool addToCustomColors = false;      // press "Add to Custom Colors" after setting the colour
};

struct ChooserSeen {
  bool opened = false;
  COLORREF initialColor = 0;                // as its red, green and blue boxes showed it on opening
  COLORREF firstCustomColor = CLR_INVALID;  // as the screen showed the first custom colour
  bool screenshotSaved = false;
};

class ChooserDriver {
 public:
  explicit ChooserDriver(ChooserScript script);
  ~ChooserDriver();
  ChooserDriver(const ChooserDriver&) = delete;
  ChooserDriver& operator=(const ChooserDriver&) = delete;

  const ChooserSeen& Seen() const { return seen_; }

 private:
  static void CALLBACK Tick(HWND, UINT, UINT_PTR, DWORD);
  void Open(HWND chooser);
  void Finish(HWND chooser);

  ChooserScript script_;
  ChooserSeen seen_;
  UINT_PTR timer_ = 0;
  int ticks_ = 0;
};

}  // namespace vek::wine
