#include "tools/preview/interrupt.h"

#include <csignal>

namespace vek::preview {
namespace {

volatile std::sig_atomic_t interruptRequested = 0;

extern "C" void RequestInterrupt(int /*signal*/) { interruptRequested = 1; }

}  // namespace

void CatchInterrupts() {
  std::signal(SIGINT, RequestInterrupt);
  std::signal(SIGTERM, RequestInterrupt);
  // A reader that goes away (| head) shows as a failed write, reported like any other.
  std::signal(SIGPIPE, SIG_IGN);
}

bool InterruptRequested() { return interruptRequested != 0; }

}  // namespace vek::preview
