#include "tools/preview/base/errors.h"

#include <cstring>

namespace vek::preview {

std::string DescribeSystemError(const std::string& path, int errorNumber) {
  return "'" + path + "': " + std::strerror(errorNumber);
}

}  // namespace vek::preview
