#include "tools/preview/output/standard_streams.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "tools/preview/base/program.h"

namespace vek::preview {
namespace {

// Whether `descriptor` was closed; if so it is open on /dev/null now.
bool FillIfClosed(int descriptor) {
  if (fcntl(descriptor, F_GETFD) != -1 || errno != EBADF) {
    return false;
  }
  // open returns the lowest free number, which is this one: the lower ones are open already.
  const int opened = open("/dev/null", O_RDWR);
  if (opened >= 0 && opened != descriptor) {
    dup2(opened, descriptor);
    close(opened);
  }
  return true;
}

}  // namespace

StandardStreams OpenClosedStandardStreams() {
  StandardStreams streams;
  streams.inputClosed = FillIfClosed(STDIN_FILENO);
  streams.outputClosed = FillIfClosed(STDOUT_FILENO);
  streams.errorClosed = FillIfClosed(STDERR_FILENO);
  return streams;
}

bool WriteToStandardOutput(std::string_view text, const StandardStreams& streams) {
  if (streams.outputClosed) {
    std::fprintf(stderr, "%s: cannot write to standard output: it is closed\n", kProgramName);
    return false;
  }
  const bool written = std::fwrite(text.data(), 1, text.size(), stdout) == text.size();
  const int writeError = errno;
  if (written && std::fflush(stdout) == 0) {
    return true;
  }
  std::fprintf(stderr, "%s: cannot write to standard output: %s\n", kProgramName,
               std::strerror(written ? errno : writeError));
  return false;
}

}  // namespace vek::preview
