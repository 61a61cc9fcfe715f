// The window's keys as the user reads them: in --help and over the picture (the H key).
#pragma once

namespace vek::preview {

inline constexpr char kWindowKeysHelp[] =
    "  Space                 pause or go on\n"
    "  Right or .            one frame forward (pauses)\n"
    "  Up or +, Down or -    speed up or down, within 1..19\n"
    "  C                     next colour\n"
    "  E                     switch the effect off or on (the panel's check box)\n"
    "  F                     fade or clear old frames\n"
    "  R                     re-seed: a new effect with the next seed\n"
    "  S                     save the settings blob (to --save-settings, or vek-settings-N.bin)\n"
    "  P                     save the frame as a PNG (vek-frame-N.png)\n"
    "  H                     show or hide these keys over the picture\n"
    "  F11                   full screen or back\n"
    "  Q or Escape           quit\n";

}  // namespace vek::preview
