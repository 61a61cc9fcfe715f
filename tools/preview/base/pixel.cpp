/*
 * Writes a colour as '#' and six uppercase hex digits, zero-padded, so 0xFF80 reads #00FF80.
 */
#include "tools/preview/base/pixel.h"

#include <iomanip>
#include <sstream>

namespace vek::preview {

std::string HexColor(std::uint32_t color) {
  std::ostringstream text;
  text << '#' << std::hex << std::uppercase << std::setw(6) << std::setfill('0') << (color & kRgbMask);
  return text.str();
}

}  // namespace vek::preview
