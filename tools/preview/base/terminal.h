// The terminal a stream goes to: whether there is one, and how wide it is.
#pragma once

#include <optional>

namespace vek::preview {

// The width in columns for text written to `fd`: COLUMNS when it holds a positive whole number
// (set by the user or an exporting shell), else the width of the terminal `fd` is, else none.
std::optional<int> TerminalColumns(int fd);

// The width to lay text out for when nothing says: a classic terminal's.
inline constexpr int kDefaultColumns = 80;

}  // namespace vek::preview
