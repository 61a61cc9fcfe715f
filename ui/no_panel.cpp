// Builds without the Windows dialog manager have no configuration panel.
#include "plugin/effect.h"

namespace vek {

HWND FractalEffect::OpenConfig(HINSTANCE /*instance*/, HWND /*parent*/) { return nullptr; }

}  // namespace vek
