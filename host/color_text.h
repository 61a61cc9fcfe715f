// Colours as people type them, for every front end: vek-preview's options, the page's URL and
// colour fields. One parser, so that a colour one front end takes, every other takes too.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "plugin/color.h"

namespace vek::host {

// Six hex digits RRGGBB of either case, alone or after "#", "0x" or "0X". Nothing else: no
// space, sign or other length.
std::optional<Color> ParseColorText(std::string_view text);

// "#RRGGBB" in upper-case digits, the top byte ignored: what ParseColorText takes back.
std::string ColorText(Color color);

}  // namespace vek::host
