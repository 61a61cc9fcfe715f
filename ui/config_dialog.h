// The Windows configuration panel: template IDD_CONFIG in the library's resources, and the dialog
// procedure of every panel. All panels act on the effect whose panel was opened last.
#pragma once

#include <windows.h>

#include <cstddef>

namespace vek {

inline constexpr std::size_t kCustomColorCount = 16;

// The colour chooser's custom colours (Windows order 0x00BBGGRR), black at load, shared by every
// chooser of every effect for as long as the library is loaded; never stored in the settings.
extern COLORREF customColors[kCustomColorCount];

// Called by the dialog manager for every message of every panel. Acts on `dialogEffect` and does
// nothing while that is null. TRUE for WM_INITDIALOG, FALSE for every other message.
INT_PTR CALLBACK ConfigDialogProc(HWND panel, UINT message, WPARAM wParam, LPARAM lParam);

// Makes every effect's OpenConfig create this panel from template IDD_CONFIG; the library calls it
// before it hands out the factory, since nothing of the library runs when it is loaded.
void InstallConfigPanel();

}  // namespace vek
