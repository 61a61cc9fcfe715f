/*
 * Looks the width up anew on every call, so a resized terminal counts the next time unless COLUMNS
 * decides.
 */
#include "tools/preview/base/terminal.h"

#include <sys/ioctl.h>

#include <charconv>
#include <cstdlib>
#include <string_view>

namespace vek::preview {

std::optional<int> TerminalColumns(int fd) {
  if (const char* variable = std::getenv("COLUMNS")) {
    const std::string_view text = variable;
    int columns = 0;
    const auto [stop, error] = std::from_chars(text.data(), text.data() + text.size(), columns);
    // The number must fill the whole text: "80x" stops early and "0" is not positive, so both
    // leave the choice to the terminal.
    if (error == std::errc{} && stop == text.data() + text.size() && columns > 0) {
      return columns;
    }
  }
  winsize size{};
  if (ioctl(fd, TIOCGWINSZ, &size) == 0 && size.ws_col > 0) {
    return size.ws_col;
  }
  return std::nullopt;
}

}  // namespace vek::preview
