// What a front end's "next colour" key steps through: white, then a few clear hues, the same on
// every front end that has such a key (vek-preview's window, the page).
#pragma once

#include "plugin/color.h"

namespace vek::host {

// The colour after `current` in the cycle (the top byte ignored); the first one after the last,
// or after a colour that is not in the cycle.
Color NextColor(Color current);

}  // namespace vek::host
