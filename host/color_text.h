// Colours as people type them, for every front end: vek-preview's options, the page's URL and
// colour fields. One parser, so that a colour one front end takes, every other takes too, and
// the texts ffmpeg takes for a colour mean the same colour here.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "plugin/color.h"

namespace vek::host {

// Any of:
//   RRGGBB, #RRGGBB, 0xRRGGBB, 0XRRGGBB  six hex digits of either case
//   #RGB                                 three hex digits, each doubled (#F80 is #FF8800), as CSS has it
//   a colour name as ffmpeg takes them   "orange", "Navy", "darkslategray" (color_names.h), any case
// Nothing else: no space, sign, alpha or other length.
std::optional<Color> ParseColorText(std::string_view text);

// "#RRGGBB" in upper-case digits, the top byte ignored: what ParseColorText takes back.
std::string ColorText(Color color);

}  // namespace vek::host
