#include "tools/preview/cli/nearest_name.h"

#include <algorithm>
#include <vector>

namespace vek::preview {
namespace {

// The edits allowed grow with what was typed: none for one or two letters (too many names lie an
// edit or two from so few), one up to five, two beyond.
constexpr std::size_t kLettersForOneEdit = 3;
constexpr std::size_t kLettersForTwoEdits = 6;
constexpr std::size_t kShortestPrefix = 3;  // "--b" could mean too much
constexpr std::string_view kDashes = "-";

int EditsAllowed(std::size_t letters) {
  if (letters >= kLettersForTwoEdits) return 2;
  if (letters >= kLettersForOneEdit) return 1;
  return 0;
}

// The name without its leading dashes: what the user spelt.
std::string_view Letters(std::string_view name) {
  return name.substr(std::min(name.find_first_not_of(kDashes), name.size()));
}

}  // namespace

int EditDistance(std::string_view a, std::string_view b) {
  // Rows of the table of distances between prefixes: two rows back for swaps.
  const std::size_t columns = b.size() + 1;
  std::vector<int> before(columns), previous(columns), current(columns);
  for (std::size_t j = 0; j < columns; ++j) previous[j] = static_cast<int>(j);
  for (std::size_t i = 1; i <= a.size(); ++i) {
    current[0] = static_cast<int>(i);
    for (std::size_t j = 1; j < columns; ++j) {
      const int changed = a[i - 1] == b[j - 1] ? 0 : 1;
      current[j] = std::min({previous[j] + 1, current[j - 1] + 1, previous[j - 1] + changed});
      if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1]) {
        current[j] = std::min(current[j], before[j - 2] + 1);
      }
    }
    std::swap(before, previous);
    std::swap(previous, current);
  }
  return previous[b.size()];
}

std::optional<std::string_view> NearestName(std::string_view typed, std::span<const std::string_view> known) {
  const std::string_view letters = Letters(typed);
  if (letters.empty()) return std::nullopt;
  const int allowed = EditsAllowed(letters.size());
  std::optional<std::string_view> nearest;
  int nearestEdits = allowed + 1;
  for (const std::string_view name : known) {
    const int edits = EditDistance(letters, Letters(name));
    if (edits < nearestEdits) {
      nearest = name;
      nearestEdits = edits;
    }
  }
  if (nearest || letters.size() < kShortestPrefix) return nearest;
  std::optional<std::string_view> prefixed;
  for (const std::string_view name : known) {
    if (Letters(name).starts_with(letters)) {
      if (prefixed) return std::nullopt;  // more than one: no guess
      prefixed = name;
    }
  }
  return prefixed;
}

}  // namespace vek::preview
