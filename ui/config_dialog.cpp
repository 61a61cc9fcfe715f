// The configuration panel on the Windows dialog manager, the common colour chooser and GDI. Each
// control acts through the effect's control surface; this file carries the Windows calls.
#include "ui/config_dialog.h"

#include <commdlg.h>

#include <cstdint>

#include "plugin/effect.h"
#include "ui/config_dialog_ids.h"

namespace vek {

COLORREF customColors[kCustomColorCount] = {};

namespace {

// The chooser opens in its full form, custom colours included, with the effect's colour selected.
constexpr DWORD kChooserFlags = CC_RGBINIT | CC_FULLOPEN;
static_assert(sizeof(CHOOSECOLORA) == 36, "the chooser's structure as 32-bit Windows defines it");

void InitializeControls(HWND panel, const FractalEffect& effect) {
  if (effect.IsEnabled()) {
    CheckDlgButton(panel, IDC_ENABLE, BST_CHECKED);
  }
  // The speed widened with its sign, shown unsigned: a stored -1 reads 4294967295. Filling the box
  // makes it notify at once, which runs the speed box's action like typing does.
  SetDlgItemInt(panel, IDC_SPEED, static_cast<UINT>(std::int32_t{effect.GetSpeed()}), FALSE);
}

void ChooseSwatchColor(HWND panel, const FractalEffect& effect) {
  CHOOSECOLORA chooser{};
  chooser.lStructSize = sizeof chooser;
  chooser.hwndOwner = panel;
  chooser.hInstance = nullptr;
  chooser.rgbResult = effect.GetColor().WindowsOrder();
  chooser.lpCustColors = customColors;
  chooser.Flags = kChooserFlags;
  const bool confirmed = ChooseColorA(&chooser) != 0;
  // The chooser is modal and the host's messages go on meanwhile: the effect is taken afresh, and
  // nothing is written if it was destroyed while the chooser was open.
  if (dialogEffect == nullptr) {
    return;
  }
  // Confirmed or not, a built state takes the effect's colour.
  FractalEffect& current = *dialogEffect;
  current.SetColor(confirmed ? Color::FromWindowsOrder(chooser.rgbResult) : current.GetColor());
  InvalidateRect(GetDlgItem(panel, IDC_COLOR_SWATCH), nullptr, TRUE);
}

void PaintSwatch(const DRAWITEMSTRUCT& item, const FractalEffect& effect) {
  const LOGBRUSH solid{BS_SOLID, effect.GetColor().WindowsOrder(), 0};
  HBRUSH brush = CreateBrushIndirect(&solid);
  HGDIOBJ previous = SelectObject(item.hDC, brush);
  // Outlined with whatever pen the device context holds; the same picture in every item state.
  Rectangle(item.hDC, item.rcItem.left, item.rcItem.top, item.rcItem.right, item.rcItem.bottom);
  SelectObject(item.hDC, previous);
  DeleteObject(brush);
}

void RunControlAction(HWND panel, WORD controlId, FractalEffect& effect) {
  switch (controlId) {
    case IDC_ENABLE:
      effect.SetEnabled(IsDlgButtonChecked(panel, IDC_ENABLE) != 0);
      break;
    case IDC_COLOR_SWATCH:
      ChooseSwatchColor(panel, effect);
      break;
    case IDC_SPEED:
      // The box's unsigned number taken as signed, so that a typed minus sign or a huge value is
      // refused with the rest.
      effect.EnterSpeed(static_cast<std::int32_t>(GetDlgItemInt(panel, IDC_SPEED, nullptr, FALSE)));
      break;
    default:
      break;
  }
}

}  // namespace

INT_PTR CALLBACK ConfigDialogProc(HWND panel, UINT message, WPARAM wParam, LPARAM lParam) {
  FractalEffect* effect = dialogEffect;
  switch (message) {
    case WM_INITDIALOG:
      if (effect != nullptr) {
        InitializeControls(panel, *effect);
      }
      return TRUE;
    case WM_COMMAND:
      // Every notification of a control runs its action; the code in the high word is not read.
      if (effect != nullptr) {
        RunControlAction(panel, LOWORD(wParam), *effect);
      }
      return FALSE;
    case WM_DRAWITEM: {
      const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
      if (effect != nullptr && item != nullptr && item->CtlID == IDC_COLOR_SWATCH) {
        PaintSwatch(*item, *effect);
      }
      return FALSE;
    }
    default:
      return FALSE;
  }
}

namespace {

// The effect passes itself through dialogEffect, set before this call, and not through the initial
// parameter: the dialog manager sends WM_INITDIALOG before CreateDialogParamA returns.
HWND OpenPanel(HINSTANCE instance, HWND parent) {
  return CreateDialogParamA(instance, MAKEINTRESOURCEA(IDD_CONFIG), parent, &ConfigDialogProc, 0);
}

}  // namespace

void InstallConfigPanel() { panelOpener = &OpenPanel; }

}  // namespace vek
