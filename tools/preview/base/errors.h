// A failure that ends the run with a message and an exit status (exit_status.h lists them).
#pragma once

#include <stdexcept>
#include <string>

namespace vek::preview {

class ExitError : public std::runtime_error {
 public:
  ExitError(int status, const std::string& message) : std::runtime_error(message), status_(status) {}
  int Status() const { return status_; }

 private:
  int status_;
};

// "'path': reason" for a failed system call, reason from errno.
std::string DescribeSystemError(const std::string& path, int errorNumber);

// For a target that --force would replace but is not a regular file (a link, a device, a socket).
std::string NotAFileMessage(const std::string& path);

}  // namespace vek::preview
