/*
 * Words file errors alike for all callers: one text follows the caller's lead-in, the other is a
 * whole message.
 */
#include "tools/preview/base/errors.h"

#include <cstring>

namespace vek::preview {

std::string DescribeSystemError(const std::string& path, int errorNumber) {
  return "'" + path + "': " + std::strerror(errorNumber);
}

std::string NotAFileMessage(const std::string& path) {
  return "cannot write '" + path + "': it is not a regular file, and --force replaces only regular files";
}

}  // namespace vek::preview
