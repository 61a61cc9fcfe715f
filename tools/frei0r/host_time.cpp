#include "tools/frei0r/host_time.h"

#include <dlfcn.h>

#include <string_view>

namespace vek::frei0r {
namespace {

constexpr double kMillisecondsPerSecond = 1000.0;

// ffmpeg's wrappers live in libavfilter, or in the ffmpeg and ffplay programs themselves when
// those are linked statically.
bool IsFfmpegCode(std::string_view file) {
  const std::string_view name = file.substr(file.find_last_of('/') + 1);
  return name.starts_with("libavfilter.so") || name == "ffmpeg" || name == "ffplay";
}

}  // namespace

double HostSeconds(double time, const void* caller) {
  Dl_info info{};
  if (dladdr(caller, &info) != 0 && info.dli_fname != nullptr && IsFfmpegCode(info.dli_fname)) {
    return time / kMillisecondsPerSecond;
  }
  return time;
}

}  // namespace vek::frei0r
