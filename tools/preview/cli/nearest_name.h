// The known name a mistyped one most likely meant, for "did you mean --seed?".
#pragma once

#include <optional>
#include <span>
#include <string_view>

namespace vek::preview {

// The name of `known` nearest `typed`, leading dashes aside: the one the fewest edits away (a
// character added, left out, changed, or two neighbours swapped), with no edit for one or two
// letters typed, one for three to five and two for more; or else the one name that begins with
// what was typed (three letters or more). Ties go to the earlier name. None when no name is near.
std::optional<std::string_view> NearestName(std::string_view typed, std::span<const std::string_view> known);

// The edits between two texts, as NearestName counts them (optimal string alignment).
int EditDistance(std::string_view a, std::string_view b);

}  // namespace vek::preview
