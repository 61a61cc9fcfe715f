// The window's keys as the user reads them: in --help, in the manual page and over the picture
// (the H key), laid out for each (text_layout.h).
#pragma once

#include "tools/preview/cli/text_layout.h"

namespace vek::preview {

inline constexpr TermText kWindowKeys[] = {
    {"Space", "pause or go on"},
    {"Right or .", "one frame forward (pauses)"},
    {"Up or +, Down or -", "speed up or down, within 1..19"},
    {"C", "next colour"},
    {"E", "switch the effect off or on (the panel's check box)"},
    {"F", "fade or clear old frames"},
    {"R", "re-seed: a new effect with the next seed"},
    {"S", "save the settings blob (to --save-settings, or the first free vek-settings-N.bin)"},
    {"P", "save the frame as a PNG (the first free vek-frame-N.png)"},
    {"H", "show or hide these keys over the picture"},
    {"F11", "full screen or back"},
    {"Q or Escape", "quit"},
};

}  // namespace vek::preview
