// Ids of the configuration panel's template and controls, shared by the resource script and the
// dialog procedure (plain macros, so that the resource compiler reads them too).
#pragma once

#define IDD_CONFIG 109
#define IDC_ENABLE 1000
#define IDC_SPEED 1001
#define IDC_COLOR_SWATCH 1036
